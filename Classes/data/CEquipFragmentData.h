// Equipment fragments ("dat/equipfrag.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/ItemRowHead.h"

class CEquipFragmentData : public ItemRowHead {
  public:
    unsigned m_equipId = 0;    // the equipment it composes into
    unsigned m_needCount = 0;  // fragments that compose one equipment
    unsigned m_extraValue = 0;
    unsigned m_quality = 0;  // not in the file: icons take the target equipment's quality
    unsigned m_expValue = 0;
    unsigned m_sources[4] = {};

    static bool load(const std::string& name);
    static const DataList<CEquipFragmentData>& getDatas();
    static CEquipFragmentData* getEquipFragmentData(int id);
};
