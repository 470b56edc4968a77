/*
 * Loads equipment rows into a private table and returns the table's own record for an id, so a
 * change made through the pointer is seen by later lookups.
 */
#include "Classes/data/CEquipItemData.h"

#include "Classes/data/TableReader.h"
#include "framework/core/Log.h"

namespace {
DataList<CEquipItemData> s_datas;
}

bool CEquipItemData::load(const std::string& name) {
    return loadList(name, s_datas, 4 * 38 + 2 * 3 + 2, [](TableReader& r, CEquipItemData& d) {
        d.readHead(r);
        d.m_quality = r.u32();
        d.m_extraValue = r.u32();
        r.u32s(d.m_baseAttrs);
        d.m_needLevel = r.u32();
        r.u32s(d.m_growAttrs);
        r.str(d.m_icon);
        d.m_expValue = r.u32();
        r.u32s(d.m_sources);
        d.m_spare = r.u32();
        d.m_godSkillId = r.u32();
    });
}

const DataList<CEquipItemData>& CEquipItemData::getDatas() { return s_datas; }

CEquipItemData* CEquipItemData::getEquipItemData(int id) {
    // Rejecting these ids first also keeps the unsigned cast below exact: without it -1 would be
    // compared as 4294967295.
    if (id <= 0) return nullptr;
    CEquipItemData* d = findFirstRecord(
        s_datas, [&](const CEquipItemData& e) { return e.m_id == static_cast<unsigned>(id); });
    if (!d) tw::Log("CEquipItemData::getEquipItemData(%d) no exist!", id);
    return d;
}
