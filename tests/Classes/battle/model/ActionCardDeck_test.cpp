// The deck's weighted draw: one draw per position, in position order.
#include "Classes/battle/model/ActionCardDeck.h"

#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace {

class Deck : public BattleFixture {};

CSingleDestinyCard entry(unsigned id, unsigned first, unsigned last, unsigned weight) {
    CSingleDestinyCard c;
    c.m_cardId = id;
    c.m_first = first;
    c.m_last = last;
    c.m_weight = weight;
    return c;
}

TEST_F(Deck, ExampleGroupDrawsByCoverAndWeight) {
    // A: position 0 only, weight 1; B: 0-49 weight 0; C: 1-49 weight 3.
    std::vector<CSingleDestinyCard> entries = {entry(1, 0, 0, 1), entry(2, 0, 49, 0), entry(3, 1, 49, 3)};
    for (int seed = 0; seed < 20; ++seed) {
        rnd().setSeed(seed, false);
        trace.clear();
        EXPECT_EQ(1, ActionCardDeck::getActionCardProId(0, entries));
        EXPECT_EQ(3, ActionCardDeck::getActionCardProId(1, entries));
        ASSERT_EQ(2, draws());
        EXPECT_EQ(1, std::get<1>(trace[0]));
        EXPECT_EQ(3, std::get<1>(trace[1]));
    }
}

TEST_F(Deck, WeightSplitAndZeroWeights) {
    std::vector<CSingleDestinyCard> split = {entry(10, 0, 9, 10), entry(30, 0, 9, 30)};
    std::vector<CSingleDestinyCard> zero = {entry(7, 0, 0, 0), entry(8, 5, 9, 4), entry(9, 0, 0, 0)};
    BattleRandom ref;
    for (int seed = 0; seed < 50; ++seed) {
        ref.setSeed(seed, false);
        rnd().setSeed(seed, false);
        int r = ref.getRand(40);
        EXPECT_EQ(r < 10 ? 10 : 30, ActionCardDeck::getActionCardProId(3, split));
        // Covered only by zero weights: uniform over the whole list.
        int u = ref.getRand(3);
        EXPECT_EQ(static_cast<int>(zero[static_cast<size_t>(u)].m_cardId),
                  ActionCardDeck::getActionCardProId(0, zero));
        // Not covered at all: the same.
        u = ref.getRand(3);
        EXPECT_EQ(static_cast<int>(zero[static_cast<size_t>(u)].m_cardId),
                  ActionCardDeck::getActionCardProId(2, zero));
    }
}

TEST_F(Deck, BuildingMakesOneDrawPerPositionAndIsBounded) {
    tw::Ref<CDestinyCardGroup> g(new CDestinyCardGroup());
    g->m_groupId = 4;
    g->m_cards = {entry(3001, 0, 2000, 5), entry(3002, 0, 2000, 5)};
    tables.m_groups.push_back(g);
    std::vector<int> deck;
    trace.clear();
    EXPECT_EQ(50, ActionCardDeck::initActionCardByMap(deck, 4, 50));
    EXPECT_EQ(50u, deck.size());
    EXPECT_EQ(50, draws());
    EXPECT_EQ(ActionCardDeck::kMaxDeckSize, ActionCardDeck::initActionCardByMap(deck, 4, 100000));
    EXPECT_EQ(static_cast<size_t>(ActionCardDeck::kMaxDeckSize), deck.size());
    // Unknown and empty groups: an empty deck and no draw.
    trace.clear();
    EXPECT_EQ(0, ActionCardDeck::initActionCardByMap(deck, 99, 50));
    EXPECT_TRUE(deck.empty());
    tw::Ref<CDestinyCardGroup> empty(new CDestinyCardGroup());
    empty->m_groupId = 5;
    tables.m_groups.push_back(empty);
    EXPECT_EQ(0, ActionCardDeck::initActionCardByMap(deck, 5, 50));
    EXPECT_EQ(0, ActionCardDeck::initActionCardByGroup(deck, {}, 50));
    EXPECT_EQ(0, draws());
}

TEST_F(Deck, ServerGroupUnpacksPositions) {
    // Low 16 bits the first position, high 16 bits the last.
    std::vector<ServerCardEntry> group = {{3010, (0u << 16) | 0u, 1}, {3020, (9u << 16) | 1u, 2}};
    std::vector<int> deck;
    EXPECT_EQ(10, ActionCardDeck::initActionCardByGroup(deck, group, 10));
    EXPECT_EQ(3010, deck[0]);
    for (size_t i = 1; i < deck.size(); ++i) EXPECT_EQ(3020, deck[i]);
}

}  // namespace
