/*
 * Fills one file-wide list from a table and answers both the whole list and lookups by id from it.
 */
#include "Classes/data/RelationShip.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<RelationShip> s_datas;
}

bool RelationShip::loadData(const std::string& name) {
    // 21 is the sum of the reads below: five u32 of 4 bytes and one u8.
    return loadList(name, s_datas, 21, [](TableReader& r, RelationShip& d) {
        d.m_id = r.u32();
        d.m_kind = r.u8();
        d.m_param1 = r.u32();
        d.m_param2 = r.u32();
        d.m_param3 = r.u32();
        d.m_skillId = r.u32();
    });
}

const DataList<RelationShip>& RelationShip::getDatas() { return s_datas; }

RelationShip* RelationShip::getRelationShipData(unsigned id) {
    return findFirstRecord(s_datas, [&](const RelationShip& d) { return d.m_id == id; });
}
