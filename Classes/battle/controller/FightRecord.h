// The records a battle keeps while it runs: every action (side, seat, card offset) per wave, for
// the end report and the replay of the own battle, and how often each side played each card.
#pragma once

#include <vector>

// One recorded action.
struct FightData {
    int side = 0;
    int seat = 0;
    int cardOffset = 0;  // chosen card index - free card index; 0 the free card
    bool operator==(const FightData& o) const {
        return side == o.side && seat == o.seat && cardOffset == o.cardOffset;
    }
};

// Per side, the cards played and how often, in first-use order.
class UseCardData {
  public:
    struct Entry {
        unsigned cardId = 0;
        int count = 0;
    };
    UseCardData() = default;
    UseCardData(const UseCardData&) = default;
    UseCardData(UseCardData&&) = default;
    UseCardData& operator=(const UseCardData&) = default;
    UseCardData& operator=(UseCardData&&) = default;
    // The lists' storage goes to the next battle's (SpareVectors).
    ~UseCardData();

    void pushCard(unsigned cardId, int side);
    int getUseCardCount(unsigned cardId, int side) const;
    const std::vector<Entry>& getCardData(int side) const { return m_sides[side & 1]; }
    void reset() {
        m_sides[0].clear();
        m_sides[1].clear();
    }

  private:
    std::vector<Entry> m_sides[2];
};
