/*
 * Fills a list with the fighters a skill's target type reaches, walking each side's line in
 * position order. Sides are taken relative to the given fighter, except for the types that reach
 * both sides, which start from the battle's current side. With a random source the random types
 * pick by drawing from it; without one they preview, listing every candidate and drawing nothing.
 * Since the draws come from a shared sequence, their number and order are part of the result. A
 * type that finds nobody leaves the list empty.
 */
#include "Classes/battle/model/TargetSelector.h"

#include <algorithm>

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/SpareVectors.h"
#include "Classes/data/SkillKinds.h"

namespace {

using Line = std::vector<CCharacterData*>;

bool alive(const CCharacterData* f) { return !f->isDead(); }
bool listed(const Line& out, const CCharacterData* f) {
    return std::find(out.begin(), out.end(), f) != out.end();
}

// With several living mocks, the earliest position wins.
CCharacterData* firstMock(const Line& line) {
    for (CCharacterData* f : line)
        if (alive(f) && f->isMock()) return f;
    return nullptr;
}

// The first living fighter from position `start` on, cyclic.
CCharacterData* firstLivingFrom(const Line& line, size_t start) {
    // An empty line skips the loop, so the modulo never divides by zero.
    for (size_t i = 0; i < line.size(); ++i) {
        CCharacterData* f = line[(start + i) % line.size()];
        if (alive(f)) return f;
    }
    return nullptr;
}

// Living fighters not listed yet, from position `start` on (cyclic), until `wanted` are added.
void addLivingFrom(const Line& line, size_t start, int wanted, Line& out) {
    // In a line of 5 with start 3 the order is 3, 4, 0, 1, 2. A `wanted` of zero or less adds
    // nobody.
    for (size_t i = 0; i < line.size() && wanted > 0; ++i) {
        CCharacterData* f = line[(start + i) % line.size()];
        if (!alive(f) || listed(out, f)) continue;
        out.push_back(f);
        --wanted;
    }
}

template <class Pred>
void addLiving(const Line& line, Line& out, Pred pred) {
    for (CCharacterData* f : line)
        if (alive(f) && pred(f)) out.push_back(f);
}

// The strict comparison gives a tie to the earlier position; null when nobody is alive.
CCharacterData* weakest(const Line& line) {
    CCharacterData* best = nullptr;
    for (CCharacterData* f : line)
        if (alive(f) && (!best || f->getCurHp() < best->getCurHp())) best = f;
    return best;
}

// One draw from the sequence, or (preview) none.
int draw(BattleRandom* rnd, int n) { return rnd ? rnd->getRand(n) : 0; }

}  // namespace

void TargetSelector::getTargets(const Battle& battle, const CCharacterData* fighter, unsigned type, Line& out,
                                BattleRandom* rnd) {
    out.clear();
    // The list is already cleared, so an early return can't leave targets from an earlier call.
    if (!fighter || !battle.teams) return;
    // Sized for both lines at once: a fighter's list keeps its storage from action to action, and
    // takes that of a fighter of an earlier battle first.
    const size_t both = battle.teams[0].m_roles.size() + battle.teams[1].m_roles.size();
    if (out.capacity() < both) SpareVectors<CCharacterData*>::reserve(out, both);
    // The mask keeps the index at 0 or 1, within the two teams.
    int side = fighter->m_side & 1;
    const Line& enemies = battle.teams[1 - side].m_roles;
    const Line& allies = battle.teams[side].m_roles;
    // The acting side first: for the two types that reach everyone.
    auto current = [&battle]() -> const Line& { return battle.teams[battle.currentSide & 1].m_roles; };
    auto other = [&battle]() -> const Line& { return battle.teams[1 - (battle.currentSide & 1)].m_roles; };
    auto push = [&out](CCharacterData* f) {
        if (f) out.push_back(f);
    };
    switch (type) {
        case TargetActor:
            // This is the battle's current actor, which need not be `fighter`, and it is added
            // without a check that it is alive.
            push(battle.currentActor);
            break;
        case TargetOneEnemy: {
            CCharacterData* t = firstMock(enemies);
            size_t seat = static_cast<size_t>(fighter->m_seat);
            // A living mock comes first, then the enemy in the same seat, then the first living
            // one. A fighter in seat 2 facing a dead seat 2 falls back to the search from position
            // 0.
            if (!t && fighter->m_seat >= 0 && seat < enemies.size() && alive(enemies[seat]))
                t = enemies[seat];
            push(t ? t : firstLivingFrom(enemies, 0));
            break;
        }
        case TargetAllEnemies:
            addLiving(enemies, out, [](CCharacterData*) { return true; });
            break;
        case TargetRandomEnemy: {
            // Drawn before the mocks are looked at, so the sequence moves on by one whether or not
            // a mock takes the hit.
            int r = draw(rnd, static_cast<int>(enemies.size()));
            int wanted = 1;
            // Each living mock is listed. One already brings `wanted` to 0, so the drawn position
            // counts only when there is none.
            for (CCharacterData* f : enemies) {
                if (!alive(f) || !f->isMock()) continue;
                out.push_back(f);
                --wanted;
            }
            // A preview passes the line's size instead, which adds the remaining living enemies
            // after the mocks.
            addLivingFrom(enemies, static_cast<size_t>(r), rnd ? wanted : static_cast<int>(enemies.size()),
                          out);
            break;
        }
        case TargetTwoEnemies: {
            int r = draw(rnd, static_cast<int>(enemies.size()));
            // One draw sets the start and the second target is the next living one: with 5 living
            // enemies and a draw of 4, positions 4 and 0. A sole survivor is listed once.
            addLivingFrom(enemies, static_cast<size_t>(r), rnd ? 2 : static_cast<int>(enemies.size()), out);
            break;
        }
        case TargetEnemyFrom0:
        case TargetEnemyFrom1:
        case TargetEnemyFrom2: {
            CCharacterData* t = firstMock(enemies);
            // The type's distance from the first constant is the start position, so the three must
            // stay consecutive. In a line of two, start 2 wraps to position 0.
            push(t ? t : firstLivingFrom(enemies, type - TargetEnemyFrom0));
            break;
        }
        case TargetDeadAlly: {
            Line dead;
            for (CCharacterData* f : allies)
                if (!alive(f)) dead.push_back(f);
            // Leaving before the draw keeps the sequence unmoved when no ally is dead.
            if (dead.empty()) break;
            if (!rnd) {
                out = dead;
                break;
            }
            out.push_back(dead[static_cast<size_t>(rnd->getRand(static_cast<int>(dead.size())))]);
            break;
        }
        case TargetAllAllies:
            addLiving(allies, out, [](CCharacterData*) { return true; });
            break;
        case TargetWeakestEnemy:
            push(weakest(enemies));
            break;
        case TargetWeakestAlly:
            push(weakest(allies));
            break;
        case TargetEnemiesStyle2:
        case TargetEnemiesStyle1: {
            unsigned style = type == TargetEnemiesStyle2 ? 2 : 1;
            addLiving(enemies, out, [style](CCharacterData* f) { return f->m_style == style; });
            break;
        }
        case TargetEnemiesJob1:
        case TargetEnemiesJob2:
        case TargetEnemiesJob3: {
            // Job numbers start at 1 and rely on consecutive constants: the second gives job 2.
            unsigned job = type - TargetEnemiesJob1 + 1;
            addLiving(enemies, out, [job](CCharacterData* f) { return f->m_jobClass == job; });
            break;
        }
        case TargetEveryone:
            addLiving(current(), out, [](CCharacterData*) { return true; });
            addLiving(other(), out, [](CCharacterData*) { return true; });
            break;
        case TargetRandomFighter: {
            Line all;
            addLiving(current(), all, [](CCharacterData*) { return true; });
            addLiving(other(), all, [](CCharacterData*) { return true; });
            if (!rnd) {
                out = all;
                break;
            }
            // The draw indexes the living fighters alone, acting side first, so changing that
            // order would change who a given draw hits.
            int k = rnd->getRand(static_cast<int>(all.size()));
            // A draw outside the list, as when nobody lives, picks no one.
            if (k >= 0 && static_cast<size_t>(k) < all.size()) out.push_back(all[static_cast<size_t>(k)]);
            break;
        }
        default:
            break;
    }
}
