// The ordered deck of action cards a battle's card strip is fed from: every position gets one
// card by a weighted draw from the battle sequence, so both ends and every replay build the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/data/CDestinyCardGroup.h"

// One entry of a card group sent by the server: positions hold the first position in the low
// 16 bits and the last in the high 16 bits.
struct ServerCardEntry {
    uint32_t m_cardId = 0;
    uint32_t m_positions = 0;
    uint16_t m_weight = 0;
};

class ActionCardDeck {
  public:
    // Upper bound of a deck; longer requests are cut to it.
    static constexpr int kMaxDeckSize = 1024;

    // One weighted draw for deck position p. Among the entries covering p, the first whose running
    // weight sum exceeds getRand(sum); with no cover (or all weights 0) entry getRand(size) of the
    // whole list. An empty list answers 0 without drawing.
    static int getActionCardProId(int position, const std::vector<CSingleDestinyCard>& entries);

    // Fills deck[0 .. count-1] from the table group, one draw per position in increasing order.
    // Answers the number of cards; an unknown or empty group gives an empty deck (0), and the
    // set-up refuses such a battle.
    static int initActionCardByMap(std::vector<int>& deck, int groupId, int count);
    static int initActionCardByGroup(std::vector<int>& deck, const std::vector<ServerCardEntry>& group,
                                     unsigned count);
    static int initActionCard(std::vector<int>& deck, const std::vector<CSingleDestinyCard>& entries,
                              int count);
};
