#include "Classes/battle/model/CDeafaultAI.h"

#include <algorithm>

#include "Classes/battle/model/BattleMath.h"
#include "Classes/battle/model/BattleTeam.h"
#include "Classes/battle/model/CCharacterData.h"
#include "framework/core/Log.h"

using battlemath::mulDiv;

namespace {

struct WeightRow {
    int weight;
    std::vector<int> ids;
};

const WeightRow kBaseWeights[] = {
    {1, {3001, 3004, 3016, 3018, 3022, 3025, 3032, 3034, 3036, 3043, 3045, 3046, 3047, 3048}},
    {2,
     {3002, 3005, 3008, 3012, 3013, 3020, 3023, 3024, 3026, 3030, 3033, 3037, 3040, 3041, 3050, 3051, 3052}},
    {3, {3003, 3006, 3010, 3014, 3019, 3027, 3029, 3042, 3044, 3049, 3053}},
    {4, {3009, 3017, 3021, 3028, 3031, 3038}},
    {5, {3007, 3011, 3015, 3035, 3039}},
};

int hpPercent(const CCharacterData* c) { return mulDiv(c->getCurHp(), 100, c->m_maxHp); }

// -b below 3, 0 at 3, +b above.
int buffRoundRule(int b) { return b < 3 ? -b : (b == 3 ? 0 : b); }

bool idAmongNext(const std::vector<tw::Ref<CCardWeight>>& all, int index, int span, int cardId) {
    for (int i = index + 1; i <= index + span && static_cast<size_t>(i) < all.size(); ++i)
        if (all[static_cast<size_t>(i)]->m_cardId == cardId) return true;
    return false;
}

}  // namespace

CCardWeight::CCardWeight(int index, int cardId)
    : m_index(index), m_weight(getBaseWeight(cardId)), m_cardId(cardId) {}

int CCardWeight::getBaseWeight(int cardId) {
    // The rows by card id, first row first, built once: the AI asks for every card it weighs.
    constexpr int kFirst = 3000, kCount = 64;
    static const std::vector<int> byId = [] {
        std::vector<int> w(kCount, -1);
        for (const WeightRow& row : kBaseWeights)
            for (int id : row.ids)
                if (id >= kFirst && id < kFirst + kCount && w[static_cast<size_t>(id - kFirst)] < 0)
                    w[static_cast<size_t>(id - kFirst)] = row.weight;
        return w;
    }();
    if (cardId >= kFirst && cardId < kFirst + kCount) {
        int w = byId[static_cast<size_t>(cardId - kFirst)];
        if (w >= 0) return w;
    }
    for (const WeightRow& row : kBaseWeights)  // ids outside the indexed range
        if (std::find(row.ids.begin(), row.ids.end(), cardId) != row.ids.end()) return row.weight;
    return 0;
}

void CCardWeight::adjustByPostion() {
    if (m_weight <= 1) return;
    m_weight -= std::min(m_index, 5);
    if (m_weight < 2) m_weight = 1;
}

int CDeafaultAI::doAI(const CCharacterData* fighter, const std::vector<int>* cardIds, int count,
                      int affordable, const __CBattleTeam* teams) {
    if (!cardIds || cardIds->empty() || count <= 0) return 0;
    int n = std::min(count, static_cast<int>(cardIds->size()));
    // The weights of earlier calls are filled afresh: an AI kept across turns allocates once.
    m_pool.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int id = (*cardIds)[static_cast<size_t>(i)];
        if (static_cast<size_t>(i) < m_pool.size()) {
            CCardWeight& c = *m_pool[static_cast<size_t>(i)];
            c.m_index = i;
            c.m_cardId = id;
            c.m_weight = CCardWeight::getBaseWeight(id);
        } else {
            m_pool.push_back(tw::Ref<CCardWeight>(new CCardWeight(i, id)));
        }
    }
    // This call's weights are the first n of the pool, and the last call's were a prefix of it
    // too: only the difference changes hands.
    std::vector<tw::Ref<CCardWeight>>& all = m_weights;
    const size_t wanted = static_cast<size_t>(n);
    if (all.size() > wanted) all.resize(wanted);
    for (size_t i = all.size(); i < wanted; ++i) all.push_back(m_pool[i]);
    // Only the affordable cards compete: the weights of the others never count (the rules read
    // the cards further on by id alone).
    int competing = std::max(1, std::min(n, affordable));
    for (int i = 0; i < competing; ++i) {
        adjustByCondition(fighter, all[static_cast<size_t>(i)].Get(), teams, all);
        all[static_cast<size_t>(i)]->adjustByPostion();
    }
    const CCardWeight* best = all[0].Get();
    for (int i = 1; i < competing; ++i)
        if (all[static_cast<size_t>(i)]->m_weight > best->m_weight) best = all[static_cast<size_t>(i)].Get();
    tw::Log("CDeafaultAI::doAI return = %d", best->m_index);
    return best->m_index;
}

void CDeafaultAI::adjustByCondition(const CCharacterData* fighter, CCardWeight* card,
                                    const __CBattleTeam* teams,
                                    const std::vector<tw::Ref<CCardWeight>>& all) {
    if (!fighter || !card || !teams) return;
    int side = fighter->m_side == 1 ? 1 : 0;
    const __CBattleTeam& own = teams[side];
    const __CBattleTeam& enemy = teams[1 - side];
    int ownAlive = own.getTeamAlivedCount();
    int enemyAlive = enemy.getTeamAlivedCount();
    int ownPower = own.m_actionPower;
    int ownMax = own.m_maxActionPower;
    int enemyPower = enemy.m_actionPower;
    int adj = 0;
    switch (card->m_cardId) {
        case 3006:
            if (enemyAlive == 1) adj = -2;
            break;
        case 3007:
            if (enemyAlive == 2)
                adj = -2;
            else if (enemyAlive == 1)
                adj = -4;
            break;
        case 3010:
        case 3020:
        case 3023:
        case 3024:
            if (ownAlive == 2)
                adj = -1;
            else if (ownAlive == 1)
                adj = -2;
            break;
        case 3011:
        case 3039:
            if (ownAlive == 2)
                adj = -2;
            else if (ownAlive == 1)
                adj = -4;
            break;
        case 3014:
            if (ownAlive == 3) adj = -3;
            break;
        case 3015:
            if (ownAlive == 3) adj = -5;
            break;
        case 3017:
        case 3021:
            if (ownAlive == 2)
                adj = -1;
            else if (ownAlive == 1)
                adj = -3;
            break;
        case 3012:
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
            if (ownPower > ownMax - 500)
                adj = -3;
            else if (ownPower > ownMax - 1500)
                adj = -2;
            else if (ownPower > ownMax - 2500)
                adj = -1;
            break;
        case 3032:
            if (idAmongNext(all, card->m_index, 2, 3035)) adj = 9;
            break;
        case 3033:
            if (idAmongNext(all, card->m_index, 5, 3035)) adj = 9;
            break;
        case 3034:
            if (ownAlive < enemyAlive) adj = 2;
            break;
        case 3035:
            if (enemyAlive == 1) {
                adj = 1;
            } else {
                const CCharacterData* most = nullptr;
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
            adj = own.getSubHp() < enemy.getSubHp() ? -1 : 9;
            break;
        case 3044:
            if (enemyPower >= enemy.m_maxActionPower) adj = 1;
            break;
        case 3049: {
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
            if (enemy.isLineHpMin(card->m_cardId - 3050)) adj = 1;
            break;
        case 3053:
            if (ownPower < 500) adj = -1;
            break;
        default:
            break;
    }
    card->m_weight += adj;
}
