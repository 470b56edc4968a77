// Hero soul fragments ("dat/charfrag.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"

class CCharacterFragmentData : public DataRecordBase {
  public:
    unsigned m_id = 0;
    unsigned m_heroId = 0;  // the hero the fragments recruit
    std::string m_name;
    unsigned m_sellPrice = 0;
    std::string m_desc;  // two parts joined by ';'
    unsigned m_u16Value = 0;
    unsigned m_u32Value = 0;
    unsigned m_pieceCount = 0;  // pieces needed to summon
    unsigned m_extraValue = 0;
    int m_values[4] = {-1, -1, -1, -1};

    static bool load(const std::string& name);
    static const DataList<CCharacterFragmentData>& getDatas();
    // Null (logged) when absent.
    static CCharacterFragmentData* getData(unsigned id);
    static CCharacterFragmentData* getDataByCharacterId(unsigned heroId);
};
