// Equipment definitions ("dat/equip.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/ItemRowHead.h"
#include "Classes/data/TableText.h"

class CEquipItemData : public ItemRowHead {
  public:
    static const int kAttrCount = 13;  // in the order of the hero attribute kinds

    unsigned m_quality = 0;  // also the upgrade grade
    TableText m_icon;        // file name under "icon/item/", extension included
    unsigned m_needLevel = 0;
    unsigned m_extraValue = 0;
    unsigned m_baseAttrs[kAttrCount] = {};
    unsigned m_growAttrs[kAttrCount] = {};  // added once per upgrade level
    unsigned m_expValue = 0;
    unsigned m_spare = 0;
    unsigned m_godSkillId = 0;
    unsigned m_sources[4] = {};

    static bool load(const std::string& name);
    static const DataList<CEquipItemData>& getDatas();
    // Null for id 0 or negative (silently) and for an id no row has (logged).
    static CEquipItemData* getEquipItemData(int id);
};
