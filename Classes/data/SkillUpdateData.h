// Skill upgrade costs by skill level ("dat/skill_update.dat").
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"

class SkillUpdateData : public DataRecordBase {
  public:
    unsigned m_level = 0;
    unsigned m_values[4] = {};  // not read by the client
    unsigned m_costs[4] = {};   // cost of upgrading slot 0-3 from this level

    static bool load(const std::string& name);
    static const DataList<SkillUpdateData>& getDatas();
    static SkillUpdateData* getData(unsigned key);
};
