// Roles with their level rows ("dat/role.dat"): row k is level k.
#pragma once

#include <string>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"

class CRoleData : public DataRecordBase {
  public:
    unsigned m_roleId = 0;
    RowList<CRoleLevelData> m_levels;

    static bool loadRoleData(const std::string& name);
    static const DataList<CRoleData>& getDatas();
    static CRoleData* getRoleData(unsigned roleId);
    // Null when the role is absent or the level is not below its number of rows.
    static CRoleLevelData* getRoleLevelData(unsigned roleId, int level);
};
