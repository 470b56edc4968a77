// The stars of a won campaign stage: each of the stage's pass conditions (up to three), evaluated
// over side 0 at the end of the battle, gives one star and marks its slot.
#pragma once

#include <vector>

#include "Classes/battle/controller/FightRecord.h"
#include "Classes/battle/model/BattleTeam.h"
#include "Classes/data/SectionPass.h"

// SectionPass::m_type. "The line" is side 0's line; "with the assist" also counts its assist fighter.
enum PassConditionType : unsigned {
    PassHeroes = 0,          // each non-zero hero id of p1 and p2 fought (line or assist)
    PassStyle1Count = 1,     // at least p1 fighters of style 1, with the assist
    PassStyle2Count = 2,     // at least p1 fighters of style 2, with the assist
    PassJob2Count = 3,       // at least p1 fighters of job class 2, with the assist
    PassJob1Count = 4,       // at least p1 fighters of job class 1, with the assist
    PassJob3Count = 5,       // at least p1 fighters of job class 3, with the assist
    PassAtMostFighters = 6,  // at most p1 fighters, the assist counting one
    PassAtMostCards = 7,     // at most p1 cards used
    PassOwnCardAtLeast = 8,  // side 0 played card p1 at least p2 times
    PassOwnCardAtMost = 9,
    PassEnemyCardAtLeast = 10,  // side 1 played card p1 at least p2 times
    PassEnemyCardAtMost = 11,
    PassSingleHit = 12,       // some fighter (with the assist) dealt one hit of at least p1
    PassTeamDamage = 13,      // the damage of the line and the assist adds up to at least p1
    PassFighterDamage = 14,   // some fighter (with the assist) dealt at least p1 in total
    PassEveryoneDamage = 15,  // every line fighter dealt more than p1 in total
    PassAlways = 16,
    PassKills = 17,            // some fighter (with the assist) killed at least p1
    PassNoneDied = 18,         // no line fighter died
    PassFirstKill = 19,        // the first enemy side 0 killed was hero p1
    PassEveryoneHpAbove = 20,  // every line fighter keeps more than p1 percent of its hit points
};

struct StarConditions {
    struct Battle {
        const __CBattleTeam* own;  // side 0
        const UseCardData* cardUse;
        int cardsUsed;  // deck count - cards remaining
        int firstEnemyKilled;
    };
    static bool isMet(const SectionPass& condition, const Battle& battle);
    // Stars of the conditions in slot order (null entries are not met); flags[i] marks slot i.
    static int getStar(const std::vector<const SectionPass*>& conditions, const Battle& battle,
                       bool flags[3]);
};
