#include "Classes/battle/controller/FightRecord.h"

void UseCardData::pushCard(unsigned cardId, int side) {
    for (Entry& e : m_sides[side & 1]) {
        if (e.cardId == cardId) {
            ++e.count;
            return;
        }
    }
    m_sides[side & 1].push_back(Entry{cardId, 1});
}

int UseCardData::getUseCardCount(unsigned cardId, int side) const {
    for (const Entry& e : m_sides[side & 1])
        if (e.cardId == cardId) return e.count;
    return 0;
}
