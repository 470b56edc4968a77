// Whom a skill reaches: the fighters a target type picks from the two lines. The choice draws
// from the battle sequence for the random types only (3, 4, 8 with a dead ally, 18), in a fixed
// order. A preview (the card strip's target marks) passes no sequence: it draws nothing and lists
// every fighter a random type could pick, so that a swipe nobody records changes no later draw.
#pragma once

#include <vector>

#include "Classes/battle/model/BattleTeam.h"

class BattleRandom;
class CCharacterData;

struct TargetSelector {
    struct Battle {
        const __CBattleTeam* teams;  // indexed by side
        int currentSide;
        CCharacterData* currentActor;
    };
    // Clears `out` and fills it with the targets of `type` for `fighter`. A null `rnd` previews.
    static void getTargets(const Battle& battle, const CCharacterData* fighter, unsigned type,
                           std::vector<CCharacterData*>& out, BattleRandom* rnd);
};
