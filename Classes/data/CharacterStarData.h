// Hero stars ("dat/star.dat").
#pragma once

#include <cstdint>
#include <string>

#include "Classes/data/DataRecord.h"

class CharacterStarData : public DataRecordBase {
  public:
    unsigned m_star = 0;
    unsigned m_growth = 0;     // percent applied to attribute growth
    unsigned m_fragments = 0;  // fragments to summon at this star or reach the next
    unsigned m_cost = 0;       // cost of the next star

    static bool load(const std::string& name);
    static const DataList<CharacterStarData>& getDatas();
    static CharacterStarData* getData(unsigned key);
};
