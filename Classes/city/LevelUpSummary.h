// What the level-up popup and the feature list show after a team level-up: the old and new level,
// energy, energy maximum and hero level cap from the level table, and the features whose open
// level was just reached. Levels are stored from 0 and shown plus one. No engine types.
#pragma once

#include <vector>

class LevelUpSummary {
  public:
    struct Numbers {
        unsigned levelBefore;  // shown
        unsigned levelAfter;
        unsigned energyBefore;  // never below 0
        unsigned energyAfter;
        unsigned energyMaxBefore;
        unsigned energyMaxAfter;
        unsigned capBefore;  // shown
        unsigned capAfter;
    };
    // The player at stored level `level` with `energy`, having gained `levels` levels. Rows the
    // table lacks count as zeros; more levels than the player has stop at level 0.
    static Numbers summarize(unsigned level, unsigned levels, unsigned energy);

    // The view ids below 50, but the elite campaign, whose open level is one of level - levels + 1
    // ... level, in ascending id order; none when no level was gained.
    static std::vector<unsigned> unlockedViews(unsigned level, unsigned levels);
    static constexpr unsigned kFirstUntrackedView = 50;
};
