#include "Classes/battle/model/ActionCardDeck.h"

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/model/SpareVectors.h"
#include "framework/core/Log.h"

namespace {

struct Slot {
    unsigned cardId;
    int32_t sum;
};

// The card of one position; `slots` is scratch space the caller keeps across positions, so that
// a whole deck allocates it once.
int drawCard(int position, const std::vector<CSingleDestinyCard>& entries, std::vector<Slot>& slots) {
    if (entries.empty()) return 0;
    BattleRandom& rnd = BattleRandom::shared();
    uint32_t sum = 0;
    slots.clear();
    for (const CSingleDestinyCard& e : entries) {
        if (static_cast<unsigned>(position) < e.m_first || static_cast<unsigned>(position) > e.m_last)
            continue;
        sum += e.m_weight;
        slots.push_back(Slot{e.m_cardId, static_cast<int32_t>(sum)});
    }
    if (!slots.empty() && sum != 0) {
        int r = rnd.getRand(static_cast<int32_t>(sum));
        for (const Slot& s : slots)
            if (s.sum > r) return static_cast<int>(s.cardId);
        // Only reachable when the weights overflow 32 bits: the last covering card.
        return static_cast<int>(slots.back().cardId);
    }
    int r = rnd.getRand(static_cast<int>(entries.size()));
    return static_cast<int>(entries[static_cast<size_t>(r)].m_cardId);
}

}  // namespace

int ActionCardDeck::getActionCardProId(int position, const std::vector<CSingleDestinyCard>& entries) {
    std::vector<Slot> slots;
    return drawCard(position, entries, slots);
}

int ActionCardDeck::initActionCard(std::vector<int>& deck, const std::vector<CSingleDestinyCard>& entries,
                                   int count) {
    deck.clear();
    if (entries.empty() || count <= 0) return 0;
    if (count > kMaxDeckSize) {
        tw::Log("ActionCardDeck: deck of %d cut to %d", count, kMaxDeckSize);
        count = kMaxDeckSize;
    }
    deck.reserve(static_cast<size_t>(count));
    // Every battle draws a deck: the scratch list keeps its storage for the next.
    std::vector<Slot> slots;
    SpareVectors<Slot>::reserve(slots, entries.size());
    for (int p = 0; p < count; ++p) deck.push_back(drawCard(p, entries, slots));
    SpareVectors<Slot>::give(slots);
    return count;
}

int ActionCardDeck::initActionCardByMap(std::vector<int>& deck, int groupId, int count) {
    const CDestinyCardGroup* group = BattleTables::get().getGroupCardByGroupId(groupId);
    if (!group || group->m_cards.empty()) {
        deck.clear();
        tw::Log("ActionCardDeck: card group %d is unknown or empty", groupId);
        return 0;
    }
    return initActionCard(deck, group->m_cards, count);
}

int ActionCardDeck::initActionCardByGroup(std::vector<int>& deck, const std::vector<ServerCardEntry>& group,
                                          unsigned count) {
    std::vector<CSingleDestinyCard> entries;
    entries.reserve(group.size());
    for (const ServerCardEntry& e : group) {
        CSingleDestinyCard c;
        c.m_cardId = e.m_cardId;
        c.m_first = e.m_positions & 0xFFFFu;
        c.m_last = e.m_positions >> 16;
        c.m_weight = e.m_weight;
        entries.push_back(c);
    }
    if (entries.empty()) {
        deck.clear();
        tw::Log("ActionCardDeck: the server's card group is empty");
        return 0;
    }
    return initActionCard(
        deck, entries, count > static_cast<unsigned>(kMaxDeckSize) ? kMaxDeckSize : static_cast<int>(count));
}
