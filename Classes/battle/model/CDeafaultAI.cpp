/*
 * Picks the offset of the card a fighter plays: each competing card gets a base weight by id, plus
 * an adjustment read from the battle, less a penalty for distance, and the largest result wins.
 * doAI bounds its vector and hands over to chooseCard, which scores plain ids. CCardWeight and
 * adjustByCondition offer the same helpers as separate steps on a card object. To match
 * chooseCard, adjustByCondition has to run before adjustByPostion, because the penalty clamps the
 * sum.
 */
#include "Classes/battle/model/CDeafaultAI.h"

#include <algorithm>
#include <cstdint>

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleTeam.h"
#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Log.h"

using battlemath::mulDiv;

namespace {

// Base weights by card id from kFirstCard on: one row of ids per weight, built at compile time so
// the AI's look-up on every card it weighs is one load.
constexpr int kFirstCard = 3000, kCardSpan = 64;
constexpr int kWeight1[] = {3001, 3004, 3016, 3018, 3022, 3025, 3032,
                            3034, 3036, 3043, 3045, 3046, 3047, 3048};
constexpr int kWeight2[] = {3002, 3005, 3008, 3012, 3013, 3020, 3023, 3024, 3026,
                            3030, 3033, 3037, 3040, 3041, 3050, 3051, 3052};
constexpr int kWeight3[] = {3003, 3006, 3010, 3014, 3019, 3027, 3029, 3042, 3044, 3049, 3053};
constexpr int kWeight4[] = {3009, 3017, 3021, 3028, 3031, 3038};
constexpr int kWeight5[] = {3007, 3011, 3015, 3035, 3039};

struct WeightTable {
    int8_t byId[kCardSpan] = {};
    // Only a zero entry is written, so an id listed in two rows keeps the weight of the row filled
    // first. An id outside 3000 to 3063 would index past byId, which stops the build because
    // kWeights is constexpr.
    template <size_t N>
    constexpr void fill(const int (&ids)[N], int weight) {
        for (int id : ids)
            if (byId[id - kFirstCard] == 0) byId[id - kFirstCard] = static_cast<int8_t>(weight);
    }
    constexpr WeightTable() {
        fill(kWeight1, 1);
        fill(kWeight2, 2);
        fill(kWeight3, 3);
        fill(kWeight4, 4);
        fill(kWeight5, 5);
    }
};
constexpr WeightTable kWeights{};

// An id weighs 0 both outside the span (3064) and inside it when no row lists it (3000).
int baseWeight(int cardId) {
    return cardId >= kFirstCard && cardId < kFirstCard + kCardSpan ? kWeights.byId[cardId - kFirstCard] : 0;
}

// Distance penalty on a weight above 1: minus min(index, 5), never below 1.
int positioned(int weight, int index) {
    // Weights of 1 or less pass unchanged, so a card adjusted down to 0 still loses to one clamped
    // at 1. Weight 4 gives 2 at index 2 and 1 at index 5.
    if (weight <= 1) return weight;
    weight -= std::min(index, 5);
    return weight < 2 ? 1 : weight;
}

int hpPercent(const CCharacterData* c) { return mulDiv(c->getCurHp(), 100, c->m_maxHp); }

// -b below 3, 0 at 3, +b above.
int buffRoundRule(int b) { return b < 3 ? -b : (b == 3 ? 0 : b); }

// What the rules read of the battle, the same for every card of one choice: read once a choice,
// and the living counts only when a card's rule asks (most cards' rules do not).
class Situation {
  public:
    // Any side other than 1 is taken as side 0. Only references into teams are kept, so the array
    // must outlive this object.
    Situation(const CCharacterData* f, const __CBattleTeam* teams)
        : fighter(f), own(teams[f->m_side == 1 ? 1 : 0]), enemy(teams[f->m_side == 1 ? 0 : 1]) {}
    int ownAlive() const { return counted(m_ownAlive, own); }
    int enemyAlive() const { return counted(m_enemyAlive, enemy); }

    const CCharacterData* fighter;
    const __CBattleTeam& own;
    const __CBattleTeam& enemy;

  private:
    static constexpr int kUncounted = -1;
    // Writes through the mutable members, so a count is taken at the first request and then stays,
    // even if the team changes. A Situation must therefore not be reused for a later choice.
    static int counted(int& kept, const __CBattleTeam& t) {
        if (kept == kUncounted) kept = t.getTeamAlivedCount();
        return kept;
    }
    mutable int m_ownAlive = kUncounted;
    mutable int m_enemyAlive = kUncounted;
};

// The situational adjustment of card cardId at offset index; idAt(i) names the card at offset i
// (count of them), for the rules that look further along the strip.
template <class IdAt>
int conditionAdjust(const Situation& s, int cardId, int index, size_t count, IdAt idAt) {
    const __CBattleTeam& own = s.own;
    const __CBattleTeam& enemy = s.enemy;
    const CCharacterData* fighter = s.fighter;
    const int ownPower = own.m_actionPower;
    const int ownMax = own.m_maxActionPower;
    const int enemyPower = enemy.m_actionPower;
    // Looks strictly behind the card and stops at the end of the strip: index 1 with span 2 checks
    // offsets 2 and 3.
    auto amongNext = [&](int span, int id) {
        for (int i = index + 1; i <= index + span && static_cast<size_t>(i) < count; ++i)
            if (idAt(static_cast<size_t>(i)) == id) return true;
        return false;
    };
    int adj = 0;
    switch (cardId) {
        case 3006:
            if (s.enemyAlive() == 1) adj = -2;
            break;
        case 3007:
            if (s.enemyAlive() == 2)
                adj = -2;
            else if (s.enemyAlive() == 1)
                adj = -4;
            break;
        case 3010:
        case 3020:
        case 3023:
        case 3024:
            if (s.ownAlive() == 2)
                adj = -1;
            else if (s.ownAlive() == 1)
                adj = -2;
            break;
        case 3011:
        case 3039:
            if (s.ownAlive() == 2)
                adj = -2;
            else if (s.ownAlive() == 1)
                adj = -4;
            break;
        case 3014:
            // The adjustment cancels the base weight, 3 - 3 here and 5 - 5 for 3015, so with three
            // alive either card loses to any that still weighs 1 or more.
            if (s.ownAlive() == 3) adj = -3;
            break;
        case 3015:
            if (s.ownAlive() == 3) adj = -5;
            break;
        case 3017:
        case 3021:
            if (s.ownAlive() == 2)
                adj = -1;
            else if (s.ownAlive() == 1)
                adj = -3;
            break;
        case 3012:
            // From base weight 2, a result of 2 gives 2 - 2 = 0, 3 leaves 2, and 4 gives 2 + 4 =
            // 6.
            adj = buffRoundRule(own.getBuffRound(BuffBad));
            break;
        case 3013:
            adj = buffRoundRule(enemy.getBuffRound(BuffGood));
            break;
        case 3025:
            if (ownPower > ownMax - 500) adj = -1;
            break;
        case 3026:
            if (ownPower > ownMax - 500)
                adj = -2;
            else if (ownPower > ownMax - 1500)
                adj = -1;
            break;
        case 3027:
            // The tests run from the highest threshold down, since a power above the first also
            // passes the others. With a maximum of 3000, power 2600 gives -3, 1600 gives -2, 600
            // gives -1 and 500 gives 0.
            if (ownPower > ownMax - 500)
                adj = -3;
            else if (ownPower > ownMax - 1500)
                adj = -2;
            else if (ownPower > ownMax - 2500)
                adj = -1;
            break;
        case 3032:
            // The 9 lifts this card over the 3035 behind it: at offset 0 it weighs 1 + 9 = 10,
            // while 3035 at offset 1 weighs 5 - 1 = 4.
            if (amongNext(2, 3035)) adj = 9;
            break;
        case 3033:
            if (amongNext(5, 3035)) adj = 9;
            break;
        case 3034:
            if (s.ownAlive() < s.enemyAlive()) adj = 2;
            break;
        case 3035:
            if (s.enemyAlive() == 1) {
                adj = 1;
            } else {
                const CCharacterData* most = nullptr;
                // The role is picked by absolute hit points, and the percentage is then taken of
                // that role alone. An empty list leaves most null and the weight unadjusted.
                for (CCharacterData* r : own.m_roles)
                    if (!most || r->getCurHp() > most->getCurHp()) most = r;
                if (most && hpPercent(most) < 20) adj = -2;
            }
            break;
        case 3037:
            if (enemyPower < 500) adj = -1;
            break;
        case 3038:
            if (enemyPower < 500)
                adj = -2;
            else if (enemyPower < 1500)
                adj = -1;
            break;
        case 3041:
            if (hpPercent(fighter) < 10) adj = -1;
            break;
        case 3043:
            // Equal values also take the 9, giving 1 + 9 = 10; only a strictly lower own value
            // drops the card to 0.
            adj = own.getSubHp() < enemy.getSubHp() ? -1 : 9;
            break;
        case 3044:
            if (enemyPower >= enemy.m_maxActionPower) adj = 1;
            break;
        case 3049: {
            // Base weight 3 falls to 0 here, or to 1 when some role has more hit points than the
            // fighter; a fighter with the most, ties included, keeps 3.
            if (own.isLineHpMin(fighter->m_seat)) {
                adj = -3;
            } else {
                for (CCharacterData* r : own.m_roles)
                    if (r->getCurHp() > fighter->getCurHp()) adj = -2;
            }
            break;
        }
        case 3050:
        case 3051:
        case 3052:
            // The three ids map to arguments 0, 1 and 2, so they must stay consecutive.
            if (enemy.isLineHpMin(cardId - 3050)) adj = 1;
            break;
        case 3053:
            if (ownPower < 500) adj = -1;
            break;
        default:
            break;
    }
    return adj;
}

}  // namespace

CCardWeight::CCardWeight(int index, int cardId)
    : m_index(index), m_weight(baseWeight(cardId)), m_cardId(cardId) {}

int CCardWeight::getBaseWeight(int cardId) { return baseWeight(cardId); }

// Each call subtracts again, so it should run once per card: weight 4 at index 1 becomes 3, then
// 2.
void CCardWeight::adjustByPostion() { m_weight = positioned(m_weight, m_index); }

int CDeafaultAI::doAI(const CCharacterData* fighter, const std::vector<int>* cardIds, int count,
                      int affordable, const __CBattleTeam* teams) {
    if (!cardIds || cardIds->empty() || count <= 0) return 0;
    // The smaller of count and the vector's size keeps chooseCard from reading past the end.
    return chooseCard(fighter, cardIds->data(), std::min(count, static_cast<int>(cardIds->size())),
                      affordable, teams);
}

int CDeafaultAI::chooseCard(const CCharacterData* fighter, const int* cardIds, int count, int affordable,
                            const __CBattleTeam* teams) {
    // 0 is also the offset of the first card, so the result alone does not tell a caller that
    // there was nothing to choose.
    if (!cardIds || count <= 0) return 0;
    // Only the affordable cards compete: the weights of the others never count (the rules read
    // the cards further on by id alone). The weights live on the stack: a choice allocates nothing.
    const int competing = std::max(1, std::min(count, affordable));
    auto bestOf = [&](auto adjust) {
        int best = 0;
        int bestWeight = 0;
        for (int i = 0; i < competing; ++i) {
            const int id = cardIds[i];
            const int w = positioned(baseWeight(id) + adjust(id, i), i);
            // The first card seeds the result whatever its weight. The strict comparison gives
            // ties to the nearer card: base weights 2 and 3 at offsets 0 and 1 both end at 2, and
            // offset 0 stays.
            if (i == 0 || w > bestWeight) {
                best = i;
                bestWeight = w;
            }
        }
        return best;
    };
    int best;
    // An affordable of 0 or less also lands here, as competing is at least 1.
    if (competing == 1) {
        best = 0;  // the one card in reach: its weight compares with none (the rules only read)
    } else if (fighter && teams) {
        const Situation situation(fighter, teams);
        auto idAt = [cardIds](size_t i) { return cardIds[i]; };
        best = bestOf([&](int id, int i) {
            return conditionAdjust(situation, id, i, static_cast<size_t>(count), idAt);
        });
    } else {
        // Without a fighter or teams, base weight and distance alone decide.
        best = bestOf([](int, int) { return 0; });
    }
    // Every choice logs: its arguments are not even passed while the log drops the line.
    if (tw::LogEnabled(tw::LogPriorityError)) tw::Log("CDeafaultAI::doAI return = %d", best);
    return best;
}

void CDeafaultAI::adjustByCondition(const CCharacterData* fighter, CCardWeight* card,
                                    const __CBattleTeam* teams,
                                    const std::vector<tw::Ref<CCardWeight>>& all) {
    if (!fighter || !card || !teams) return;
    auto idAt = [&all](size_t i) { return all[i]->m_cardId; };
    // The card's m_index must be its offset in all, or the look-ahead rules start from the wrong
    // place. The Situation lasts for this one call, so living counts are taken afresh for each
    // card.
    card->m_weight +=
        conditionAdjust(Situation(fighter, teams), card->m_cardId, card->m_index, all.size(), idAt);
}
