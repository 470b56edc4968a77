/*
 * Loads roles with their level rows into a private table and answers by role id, or by role id and
 * level, where the level is simply the row's position.
 */
#include "Classes/data/CRoleData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<CRoleData> s_roles;
}

bool CRoleData::loadRoleData(const std::string& name) {
    return loadList(name, s_roles, 8, [](TableReader& r, CRoleData& d) {
        d.m_roleId = r.u32();
        uint32_t n = r.count32(4 * 14);
        d.m_levels.reserve(r.reservable(n));
        for (uint32_t k = 0; k < n && r.ok(); ++k) {
            tw::Ref<CRoleLevelData> row(newRecord<CRoleLevelData>());
            r.u32s(row->m_attrs);
            row->m_exp = r.u32();
            if (r.ok()) d.m_levels.push_back(std::move(row));
        }
    });
}

const DataList<CRoleData>& CRoleData::getDatas() { return s_roles; }

CRoleData* CRoleData::getRoleData(unsigned roleId) {
    return findFirstRecord(s_roles, [&](const CRoleData& d) { return d.m_roleId == roleId; });
}

CRoleLevelData* CRoleData::getRoleLevelData(unsigned roleId, int level) {
    CRoleData* d = getRoleData(roleId);
    // The sign test comes first so that a negative level is never cast to a huge size_t. With 3
    // rows, levels 0 to 2 answer and 3 gives null.
    if (!d || level < 0 || static_cast<size_t>(level) >= d->m_levels.size()) return nullptr;
    return d->m_levels[static_cast<size_t>(level)].Get();
}
