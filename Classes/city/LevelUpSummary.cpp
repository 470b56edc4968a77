/*
 * Works out what a team level-up shows, from the level table and the feature table. Both methods
 * take the stored level already reached and the number of levels gained, and look back from there.
 * They read only static tables and keep no state, so they can be called in either order.
 */
#include "Classes/city/LevelUpSummary.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/ViewOpenData.h"

LevelUpSummary::Numbers LevelUpSummary::summarize(unsigned level, unsigned levels, unsigned energy) {
    if (levels > level) levels = level;
    // The clamp above keeps this unsigned subtraction from wrapping. With level 5 and 2 levels
    // gained, the loop adds the gains of rows 4 and 3, the levels left behind, and the shown level
    // goes from 4 to 6.
    const PlayerLevelData* before = PlayerLevelData::getData(level - levels);
    const PlayerLevelData* after = PlayerLevelData::getData(level);
    unsigned gained = 0;
    for (unsigned row = level; row > level - levels; --row)
        if (const PlayerLevelData* r = PlayerLevelData::getData(row - 1)) gained += r->m_energyGain;
    Numbers n{};
    n.levelBefore = level + 1 - levels;
    n.levelAfter = level + 1;
    n.energyBefore = energy > gained ? energy - gained : 0;
    n.energyAfter = energy;
    n.energyMaxBefore = before ? before->m_energyMax : 0;
    n.energyMaxAfter = after ? after->m_energyMax : 0;
    n.capBefore = (before ? before->m_heroLevelCap : 0) + 1;
    n.capAfter = (after ? after->m_heroLevelCap : 0) + 1;
    return n;
}

std::vector<unsigned> LevelUpSummary::unlockedViews(unsigned level, unsigned levels) {
    std::vector<unsigned> views;
    if (levels == 0) return views;
    // Levels reached: level - levels + 1 ... level (none below 0).
    const unsigned lowest = levels > level ? 0 : level - levels + 1;
    for (const auto& entry : ViewOpenData::getDatas()) {
        const ViewOpenData& row = entry.second;
        if (row.m_viewId >= kFirstUntrackedView || row.m_viewId == PlayerDatas::ViewEliteCampaign) continue;
        if (row.m_openLevel >= lowest && row.m_openLevel <= level) views.push_back(row.m_viewId);
    }
    return views;
}
