/*
 * Builds reward groups, each owning its list of rewards, in a private table that is searched by
 * group id.
 */
#include "Classes/data/CRewardGroup.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<CRewardGroup> s_groups;
}

bool CRewardGroup::loadRewardGroups(const std::string& name) {
    return loadList(name, s_groups, 10, [](TableReader& r, CRewardGroup& g) {
        g.m_id = r.u32();
        r.skipStr();
        g.m_rewardCount = r.count32(12);
        g.m_rewards.reserve(r.reservable(g.m_rewardCount));
        for (uint32_t i = 0; i < g.m_rewardCount && r.ok(); ++i) {
            tw::Ref<CReward> w(newRecord<CReward>());
            w->m_kind = r.u8();
            w->m_id = r.u32();
            w->m_count = r.u32();
            w->m_value = r.u8();
            // Read and dropped: the two bytes complete the 12-byte entry (1 + 4 + 4 + 1 + 2), and
            // without this read the next reward would start two bytes early.
            r.u16();
            if (r.ok()) g.m_rewards.push_back(std::move(w));
        }
    });
}

const DataList<CRewardGroup>& CRewardGroup::getDatas() { return s_groups; }

CRewardGroup* CRewardGroup::getRewardGroup(unsigned id) {
    return findFirstRecord(s_groups, [&](const CRewardGroup& g) { return g.m_id == id; });
}
