// Player levels ("dat/plevel.dat"); the number of rows is the maximum player level.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"

class PlayerLevelData : public DataRecordBase {
  public:
    unsigned m_level = 0;
    uint64_t m_exp = 0;           // experience of this level
    unsigned m_heroLevelCap = 0;  // highest hero level at this player level
    unsigned m_energyGain = 0;    // granted when levelling up from this level
    unsigned m_energyMax = 0;

    static bool load(const std::string& name);
    static const DataList<PlayerLevelData>& getDatas();
    static PlayerLevelData* getData(unsigned key);
};
