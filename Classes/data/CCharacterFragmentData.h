// Hero soul fragments ("dat/charfrag.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/ItemRowHead.h"

// Its file has the shared fields in another order (see load); m_desc holds two parts joined by ';'.
class CCharacterFragmentData : public ItemRowHead {
  public:
    unsigned m_heroId = 0;      // the hero the fragments recruit
    unsigned m_pieceCount = 0;  // pieces needed to summon
    unsigned m_extraValue = 0;
    int m_values[4] = {-1, -1, -1, -1};

    static bool load(const std::string& name);
    static const DataList<CCharacterFragmentData>& getDatas();
    // Null (logged) when absent.
    static CCharacterFragmentData* getData(unsigned id);
    static CCharacterFragmentData* getDataByCharacterId(unsigned heroId);
};
