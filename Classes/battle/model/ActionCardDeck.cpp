#include "Classes/battle/model/ActionCardDeck.h"

#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "framework/core/Log.h"

namespace {

bool covers(const CSingleDestinyCard& e, int position) {
    const unsigned p = static_cast<unsigned>(position);
    return p >= e.m_first && p <= e.m_last;
}

// The draw of a position: among the entries covering it, the first whose running weight sum
// exceeds getRand(sum); with no cover or only zero weights, entry getRand(size). Every battle
// draws a deck from the same few groups, so a deck's positions (their covering entries with the
// running sums) are worked out once for a list of entries and kept while the next deck's entries
// are the same.
class PositionDraws {
  public:
    // Positions 0 to count - 1 of the entries (not empty), made again unless they are kept.
    void prepare(const std::vector<CSingleDestinyCard>& entries, int count) {
        if (m_deckPositions >= count && sameEntries(entries)) return;
        start(entries);
        for (int p = 0; p < count; ++p) add(p);
        m_deckPositions = count;
    }
    // One position of the entries (not empty), at index 0.
    void prepareOne(const std::vector<CSingleDestinyCard>& entries, int position) {
        start(entries);
        add(position);
    }
    // The card of the prepared position at `index`: one draw.
    int draw(size_t index) const {
        BattleRandom& rnd = BattleRandom::shared();
        const Position& at = m_positions[index];
        if (at.count != 0 && at.sum != 0) {
            int r = rnd.getRand(static_cast<int32_t>(at.sum));
            const Slot* first = m_slots.data() + at.begin;
            const Slot* last = first + at.count - 1;
            for (const Slot* s = first; s < last; ++s)
                if (s->sum > r) return static_cast<int>(s->cardId);
            // The last covering card also when the weights overflow 32 bits.
            return static_cast<int>(last->cardId);
        }
        int r = rnd.getRand(static_cast<int>(m_entries.size()));
        return static_cast<int>(m_entries[static_cast<size_t>(r)].m_cardId);
    }

  private:
    struct Slot {
        unsigned cardId;
        int32_t sum;
    };
    struct Position {
        uint32_t begin = 0;  // first slot
        uint32_t count = 0;  // covering entries
        uint32_t sum = 0;    // their weights
    };

    void start(const std::vector<CSingleDestinyCard>& entries) {
        m_entries = entries;
        m_positions.clear();
        m_slots.clear();
        m_deckPositions = 0;
    }
    void add(int position) {
        Position at;
        at.begin = static_cast<uint32_t>(m_slots.size());
        for (const CSingleDestinyCard& e : m_entries) {
            if (!covers(e, position)) continue;
            at.sum += e.m_weight;
            ++at.count;
            m_slots.push_back(Slot{e.m_cardId, static_cast<int32_t>(at.sum)});
        }
        m_positions.push_back(at);
    }
    bool sameEntries(const std::vector<CSingleDestinyCard>& entries) const {
        if (entries.size() != m_entries.size()) return false;
        for (size_t i = 0; i < entries.size(); ++i) {
            const CSingleDestinyCard& a = entries[i];
            const CSingleDestinyCard& b = m_entries[i];
            if (a.m_cardId != b.m_cardId || a.m_first != b.m_first || a.m_last != b.m_last ||
                a.m_weight != b.m_weight)
                return false;
        }
        return true;
    }

    std::vector<CSingleDestinyCard> m_entries;
    std::vector<Position> m_positions;
    std::vector<Slot> m_slots;
    int m_deckPositions = 0;  // positions 0 to this - 1 are prepared
};

}  // namespace

int ActionCardDeck::getActionCardProId(int position, const std::vector<CSingleDestinyCard>& entries) {
    if (entries.empty()) return 0;
    PositionDraws one;
    one.prepareOne(entries, position);
    return one.draw(0);
}

int ActionCardDeck::initActionCard(std::vector<int>& deck, const std::vector<CSingleDestinyCard>& entries,
                                   int count) {
    deck.clear();
    if (entries.empty() || count <= 0) return 0;
    if (count > kMaxDeckSize) {
        tw::Log("ActionCardDeck: deck of %d cut to %d", count, kMaxDeckSize);
        count = kMaxDeckSize;
    }
    thread_local PositionDraws kept;
    kept.prepare(entries, count);
    deck.resize(static_cast<size_t>(count));
    for (size_t p = 0; p < deck.size(); ++p) deck[p] = kept.draw(p);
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
