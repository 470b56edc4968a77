#include "Classes/battle/controller/FightRecord.h"

#include <cstddef>

#include "Classes/battle/model/SpareVectors.h"

namespace {
// Different cards one side plays in a battle, as a rule: the list is sized once, not grown card by card.
constexpr std::size_t kUsualCards = 16;
}  // namespace

UseCardData::~UseCardData() {
    for (std::vector<Entry>& cards : m_sides) SpareVectors<Entry>::give(cards);
}

void UseCardData::pushCard(unsigned cardId, int side) {
    std::vector<Entry>& cards = m_sides[side & 1];
    for (Entry& e : cards) {
        if (e.cardId == cardId) {
            ++e.count;
            return;
        }
    }
    if (cards.capacity() == 0) SpareVectors<Entry>::reserve(cards, kUsualCards);
    cards.push_back(Entry{cardId, 1});
}

int UseCardData::getUseCardCount(unsigned cardId, int side) const {
    for (const Entry& e : m_sides[side & 1])
        if (e.cardId == cardId) return e.count;
    return 0;
}
