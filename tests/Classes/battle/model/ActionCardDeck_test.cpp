// The deck's weighted draw: one draw per position, in position order.
#include "Classes/battle/model/ActionCardDeck.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST_F(Deck, EachPositionOfADeckIsThatPositionsDraw) {
    // Decks are built from what is kept of the entries the deck before had: every position must
    // still draw as a single draw of it would, for cover gaps, zero weights, weights past 32 bits,
    // and after the entries change in place (a card, a range, a weight, one more entry).
    std::vector<std::vector<CSingleDestinyCard>> lists = {
        {entry(1, 0, 0, 1), entry(2, 0, 49, 0), entry(3, 1, 49, 3)},
        {entry(4, 0, 4, 2), entry(5, 8, 12, 7)},  // positions 5 to 7 and from 13 on are not covered
        {entry(6, 0, 30, 0), entry(7, 10, 20, 0)},
        {entry(8, 0, 30, 0x80000000u), entry(9, 0, 30, 0x80000000u), entry(10, 0, 30, 5)},
    };
    std::vector<CSingleDestinyCard> edited = {entry(11, 0, 30, 4), entry(12, 3, 30, 6)};
    std::vector<std::vector<CSingleDestinyCard>*> decks;
    for (auto& l : lists) decks.push_back(&l);
    decks.push_back(&edited);
    decks.push_back(&edited);    // the same list again: kept
    decks.push_back(&lists[1]);  // back to an earlier one, fewer positions
    const int counts[] = {20, 20, 25, 31, 25, 25, 9};
    std::vector<int> deck;
    for (size_t d = 0; d < decks.size(); ++d) {
        if (d == 5) edited[1].m_cardId = 13;
        std::vector<int> single;
        rnd().setSeed(static_cast<int64_t>(d) + 100, false);
        for (int p = 0; p < counts[d]; ++p)
            single.push_back(ActionCardDeck::getActionCardProId(p, *decks[d]));
        rnd().setSeed(static_cast<int64_t>(d) + 100, false);
        ASSERT_EQ(counts[d], ActionCardDeck::initActionCard(deck, *decks[d], counts[d]));
        EXPECT_EQ(single, deck) << "deck " << d;
    }
    EXPECT_NE(deck.end(), std::find(deck.begin(), deck.end(), 5));
    edited.push_back(entry(14, 0, 30, 1000000));
    rnd().setSeed(1, false);
    ActionCardDeck::initActionCard(deck, edited, 30);
    EXPECT_LT(25, std::count(deck.begin(), deck.end(), 14)) << "the added entry is drawn";
}

}  // namespace
