/*
 * Loads the player levels and finds one by its level, searching from the front; a level no row has
 * gives null.
 */
#include "Classes/data/PlayerLevelData.h"

#include "Classes/data/TableReader.h"

namespace {
DataList<PlayerLevelData> s_datas;
}

bool PlayerLevelData::load(const std::string& name) {
    // 24 is four 4-byte words and the 8-byte experience.
    return loadList(name, s_datas, 24, [](TableReader& r, PlayerLevelData& d) {
        d.m_level = r.u32();
        d.m_exp = r.u64();
        d.m_heroLevelCap = r.u32();
        d.m_energyGain = r.u32();
        d.m_energyMax = r.u32();
    });
}

const DataList<PlayerLevelData>& PlayerLevelData::getDatas() { return s_datas; }

PlayerLevelData* PlayerLevelData::getData(unsigned key) {
    return findFirstRecord(s_datas, [&](const PlayerLevelData& d) { return d.m_level == key; });
}
