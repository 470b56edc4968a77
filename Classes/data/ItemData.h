// Ordinary items ("dat/item.dat").
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"
#include "Classes/data/ItemRowHead.h"
#include "Classes/data/TableText.h"

class ItemData : public ItemRowHead {
  public:
    unsigned m_quality = 0;
    unsigned m_subType = 0;  // 0 gives hero experience; 8, 9, 10 can only be used
    unsigned m_expValue = 0;
    TableText m_icon;  // without extension: "icon/item/" + name + ".png"

    static bool load(const std::string& name);
    static const DataList<ItemData>& getDatas();
    // Null (logged) when no row has the id.
    static ItemData* getData(int id);
};
