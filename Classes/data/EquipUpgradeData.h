// Equipment upgrade grades ("dat/equip_grade.dat"): one record per grade, one row per level step.
#pragma once

#include <string>
#include <vector>

#include "Classes/data/DataRecord.h"
#include "Classes/data/RowList.h"
#include "Classes/data/TableText.h"

class EquipUpgradeData : public DataRecordBase {
  public:
    unsigned m_gradeId = 0;
    unsigned m_maxLevel = 0;
    TableText m_name;
    RowVector<unsigned> m_exps;   // experience of each upgrade step
    RowVector<unsigned> m_costs;  // cost of each step, parallel to m_exps

    static bool load(const std::string& name);
    static const DataList<EquipUpgradeData>& getDatas();
    static EquipUpgradeData* getData(unsigned grade);
    static unsigned getEquipUpgradeExp(unsigned grade, unsigned step);
    static unsigned getEquipUpgradeCost(unsigned grade, unsigned step);
    // 0 for an unknown grade or one that cannot be upgraded.
    static unsigned getEquipUpgradeMaxLevel(unsigned grade);
};
