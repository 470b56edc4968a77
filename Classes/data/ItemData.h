// Ordinary items ("dat/item.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"

class ItemData : public DataRecordBase {
  public:
    unsigned m_id = 0;
    std::string m_name;
    unsigned m_sellPrice = 0;
    std::string m_desc;
    unsigned m_u16Value = 0;
    unsigned m_u32Value = 0;
    unsigned m_quality = 0;
    unsigned m_subType = 0;  // 0 gives hero experience; 8, 9, 10 can only be used
    unsigned m_expValue = 0;
    std::string m_icon;  // without extension: "icon/item/" + name + ".png"

    static bool load(const std::string& name);
    static const DataList<ItemData>& getDatas();
    // Null (logged) when no row has the id.
    static ItemData* getData(int id);
};
