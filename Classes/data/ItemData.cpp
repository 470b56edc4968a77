/*
 * Loads the item rows, the shared head first and then the item's own fields, and finds them by id
 * with a linear search.
 */
#include "Classes/data/ItemData.h"

#include "Classes/data/TableReader.h"
#include "framework/core/Log.h"

namespace {
DataList<ItemData> s_datas;
}

bool ItemData::load(const std::string& name) {
    // Six words, one u16 and 2 bytes for each of three strings: 24 + 2 + 6 = 32.
    return loadList(name, s_datas, 4 * 6 + 2 + 2 * 3, [](TableReader& r, ItemData& d) {
        d.readHead(r);
        d.m_quality = r.u32();
        d.m_subType = r.u32();
        d.m_expValue = r.u32();
        r.str(d.m_icon);
    });
}

const DataList<ItemData>& ItemData::getDatas() { return s_datas; }

ItemData* ItemData::getData(int id) {
    // A negative id is compared as its unsigned value, -1 as 4294967295.
    ItemData* d =
        findFirstRecord(s_datas, [&](const ItemData& e) { return e.m_id == static_cast<unsigned>(id); });
    if (!d) tw::Log("ItemData::getData(%d) no exist!", id);
    return d;
}
