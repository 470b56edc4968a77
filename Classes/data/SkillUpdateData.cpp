/*
 * Keeps one process-wide list of rows, replaced by load() only after a complete read, and looks
 * rows up by level.
 */
#include "Classes/data/SkillUpdateData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<SkillUpdateData> s_datas;
}

bool SkillUpdateData::load(const std::string& name) {
    // 36 is the size of one row: 4 bytes of level plus four pairs of 8.
    return loadList(name, s_datas, 36, [](TableReader& r, SkillUpdateData& d) {
        d.m_level = r.u32();
        for (int k = 0; k < 4; ++k) {  // interleaved: value k, cost k
            d.m_values[k] = r.u32();
            d.m_costs[k] = r.u32();
        }
    });
}

const DataList<SkillUpdateData>& SkillUpdateData::getDatas() { return s_datas; }

SkillUpdateData* SkillUpdateData::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const SkillUpdateData& d) { return d.m_level == key; });
}
