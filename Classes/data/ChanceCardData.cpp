/*
 * Loads chance card rows into a private table and finds them by id; before a load a lookup gives
 * null.
 */
#include "Classes/data/ChanceCardData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<ChanceCardData> s_datas;
}

bool ChanceCardData::load(const std::string& name) {
    // Three 32-bit values and two strings at 2 bytes each give the 16.
    return loadList(name, s_datas, 16, [](TableReader& r, ChanceCardData& d) {
        d.m_id = r.u32();
        d.m_type = r.u32();
        r.str(d.m_name);
        r.str(d.m_desc);
        d.m_value = r.u32();
    });
}

const DataList<ChanceCardData>& ChanceCardData::getDatas() { return s_datas; }

ChanceCardData* ChanceCardData::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const ChanceCardData& d) { return d.m_id == key; });
}
