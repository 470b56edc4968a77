/*
 * Turns the state of a battle into stars by testing a stage's pass conditions one by one. getStar
 * walks the condition slots and asks isMet about each; isMet picks a test by the condition's type
 * and reads the fighters' totals, the card counts or the first kill. The fighter tests share small
 * walkers over the line, which take the assist fighter in or leave it out. The battle is only read
 * here, so its totals must be complete before the call.
 */
#include "Classes/battle/controller/StarConditions.h"

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Log.h"

namespace {

// The line, then the assist fighter when `withAssist` and there is one.
template <class Fn>
void forFighters(const __CBattleTeam& team, bool withAssist, Fn fn) {
    for (CCharacterData* f : team.m_roles) fn(f);
    if (withAssist && team.m_assist) fn(team.m_assist);
}

// The assist fighter is always counted here; anyOf leaves that choice to its caller.
template <class Pred>
int countOf(const __CBattleTeam& team, Pred pred) {
    int n = 0;
    forFighters(team, true, [&](CCharacterData* f) { n += pred(f) ? 1 : 0; });
    return n;
}

template <class Pred>
bool anyOf(const __CBattleTeam& team, bool withAssist, Pred pred) {
    bool any = false;
    // Once a fighter matches, the predicate is no longer called, though the walk goes on to the
    // end.
    forFighters(team, withAssist, [&](CCharacterData* f) { any = any || pred(f); });
    return any;
}

}  // namespace

bool StarConditions::isMet(const SectionPass& c, const Battle& b) {
    // Without a side to look at nothing is met, not even PassAlways.
    if (!b.own) return false;
    const __CBattleTeam& own = *b.own;
    int p1 = static_cast<int>(c.m_param1);
    int p2 = static_cast<int>(c.m_param2);
    // Without card records every count is 0: an "at least 1" condition fails and an "at most" one
    // passes.
    auto played = [&b](int card, int side) {
        return b.cardUse ? b.cardUse->getUseCardCount(static_cast<unsigned>(card), side) : 0;
    };
    auto ofStyle = [&own, p1](unsigned style) {
        return countOf(own, [style](CCharacterData* f) { return f->m_style == style; }) >= p1;
    };
    auto ofJob = [&own, p1](unsigned job) {
        return countOf(own, [job](CCharacterData* f) { return f->m_jobClass == job; }) >= p1;
    };
    switch (c.m_type) {
        case PassHeroes:
            // A zero id asks for nothing, so two zeros are met by any team.
            for (unsigned id : {c.m_param1, c.m_param2})
                if (id != 0 && !anyOf(own, true, [id](CCharacterData* f) { return f->m_heroId == id; }))
                    return false;
            return true;
        case PassStyle1Count:
            return ofStyle(1);
        case PassStyle2Count:
            return ofStyle(2);
        case PassJob2Count:
            return ofJob(2);
        case PassJob1Count:
            return ofJob(1);
        case PassJob3Count:
            return ofJob(3);
        case PassAtMostFighters:
            return countOf(own, [](CCharacterData*) { return true; }) <= p1;
        case PassAtMostCards:
            return b.cardsUsed <= p1;
        case PassOwnCardAtLeast:
            return played(p1, 0) >= p2;
        case PassOwnCardAtMost:
            return played(p1, 0) <= p2;
        case PassEnemyCardAtLeast:
            return played(p1, 1) >= p2;
        case PassEnemyCardAtMost:
            return played(p1, 1) <= p2;
        case PassSingleHit:
            return anyOf(own, true, [p1](CCharacterData* f) { return f->m_maxHit >= p1; });
        case PassTeamDamage: {
            int sum = 0;
            forFighters(own, true,
                        [&sum](CCharacterData* f) { sum = battlemath::add(sum, f->m_totalDamage); });
            return sum >= p1;
        }
        case PassFighterDamage:
            return anyOf(own, true, [p1](CCharacterData* f) { return f->m_totalDamage >= p1; });
        // Asked in reverse, as "nobody at or below p1": with p1 = 100, a fighter at exactly 100
        // fails it and an empty line passes.
        case PassEveryoneDamage:
            return !anyOf(own, false, [p1](CCharacterData* f) { return f->m_totalDamage <= p1; });
        case PassAlways:
            return true;
        case PassKills:
            return anyOf(own, true, [p1](CCharacterData* f) { return f->m_kills >= p1; });
        case PassNoneDied:
            return !anyOf(own, false, [](CCharacterData* f) { return f->isDead(); });
        case PassFirstKill:
            return b.firstEnemyKilled == p1;
        case PassEveryoneHpAbove:
            // The bound itself fails: with p1 = 50, a fighter at 100 of 200 hit points gives 50
            // and loses the star.
            return !anyOf(own, false, [p1](CCharacterData* f) {
                return battlemath::mulDiv(f->getCurHp(), 100, f->m_maxHp) <= p1;
            });
        default:
            return false;
    }
}

// All three flags are written even for a shorter list, so the caller's array needs three places. A
// slot keeps its index when others fail: met, null, met gives flags 1, 0, 1 and 2 stars.
int StarConditions::getStar(const std::vector<const SectionPass*>& conditions, const Battle& battle,
                            bool flags[3]) {
    int stars = 0;
    for (int i = 0; i < 3; ++i) flags[i] = false;
    for (size_t i = 0; i < conditions.size() && i < 3; ++i) {
        if (!conditions[i] || !isMet(*conditions[i], battle)) continue;
        flags[i] = true;
        ++stars;
    }
    tw::Log("==== getStar ==== %d", stars);
    return stars;
}
