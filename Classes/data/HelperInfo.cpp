/*
 * Loads help rows in file order and searches them from the front, giving null for a key no row
 * has.
 */
#include "Classes/data/HelperInfo.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<HelperInfo> s_datas;
}

bool HelperInfo::load(const std::string& name) {
    // 12 is two 4-byte words plus 2 for each string, whatever its text length.
    return loadList(name, s_datas, 12, [](TableReader& r, HelperInfo& d) {
        d.m_id = r.u32();
        d.m_key = r.u32();
        r.str(d.m_title);
        r.str(d.m_text);
    });
}

const DataList<HelperInfo>& HelperInfo::getDatas() { return s_datas; }

HelperInfo* HelperInfo::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const HelperInfo& d) { return d.m_key == key; });
}
