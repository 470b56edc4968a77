#include "Classes/battle/model/ActionCardDeck.h"

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "framework/core/Log.h"

namespace {

// The card of one position. Two walks over the entries instead of a list of running sums: the
// first sums the covering weights, the second finds the drawn one.
int drawCard(int position, const std::vector<CSingleDestinyCard>& entries) {
    if (entries.empty()) return 0;
    BattleRandom& rnd = BattleRandom::shared();
    const unsigned p = static_cast<unsigned>(position);
    auto covers = [p](const CSingleDestinyCard& e) { return p >= e.m_first && p <= e.m_last; };
    uint32_t sum = 0;
    bool covered = false;
    for (const CSingleDestinyCard& e : entries) {
        if (!covers(e)) continue;
        sum += e.m_weight;
        covered = true;
    }
    if (covered && sum != 0) {
        int r = rnd.getRand(static_cast<int32_t>(sum));
        uint32_t running = 0;
        unsigned last = 0;
        for (const CSingleDestinyCard& e : entries) {
            if (!covers(e)) continue;
            running += e.m_weight;
            if (static_cast<int32_t>(running) > r) return static_cast<int>(e.m_cardId);
            last = e.m_cardId;
        }
        // Only reachable when the weights overflow 32 bits: the last covering card.
        return static_cast<int>(last);
    }
    int r = rnd.getRand(static_cast<int>(entries.size()));
    return static_cast<int>(entries[static_cast<size_t>(r)].m_cardId);
}

}  // namespace

int ActionCardDeck::getActionCardProId(int position, const std::vector<CSingleDestinyCard>& entries) {
    return drawCard(position, entries);
}

int ActionCardDeck::initActionCard(std::vector<int>& deck, const std::vector<CSingleDestinyCard>& entries,
                                   int count) {
    deck.clear();
    if (entries.empty() || count <= 0) return 0;
    if (count > kMaxDeckSize) {
        tw::Log("ActionCardDeck: deck of %d cut to %d", count, kMaxDeckSize);
        count = kMaxDeckSize;
    }
    deck.resize(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p) deck[static_cast<size_t>(p)] = drawCard(p, entries);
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
