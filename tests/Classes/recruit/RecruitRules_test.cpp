// The recruitment rules without a screen: free draws and the single draw's check, the labels,
// the roulette switch, the preview order, the reveal's landing spots and its sequence, the map
// list and the count polling.
#include <gtest/gtest.h>

#include "Classes/recruit/MapRecruitRules.h"
#include "Classes/recruit/RevealSequencer.h"
#include "Classes/recruit/RouletteRules.h"

namespace {

using recruit::KroRouletteData;

// Builds a record as the rules read it: wordA is the single price, price the cost of ten draws at
// nine times that, shortB the total of free draws, and a byteA other than 0 locks a map.
// Roulette(1, 0, 10000) thus gives 90000 for ten and 0 of 5 free.
KroRouletteData Roulette(uint32_t id, uint16_t freeLeft, uint32_t price, uint8_t locked = 0) {
    KroRouletteData r;
    r.rouletteType = id;
    r.freeCount = freeLeft;
    r.shortB = 5;
    r.wordA = price;
    r.price = price * 9;
    r.byteA = locked;
    return r;
}

// A due free draw is decided before the diamonds are looked at, so 10 diamonds are enough for it.
// Otherwise the price may equal the balance: 280 for 280 sends, 281 for 280 asks to buy. Gold is
// sent even with nothing in hand.
TEST(RouletteRulesTest, TheSingleDrawIsFreeWhenDueAndOnlyDiamondDrawsAreCheckedBeforeSending) {
    using recruit::SingleDraw;
    struct Case {
        uint32_t id;
        uint16_t freeLeft;
        uint64_t countdown;
        uint32_t price, diamonds;
        SingleDraw expected;
    } cases[] = {
        {2, 1, 0, 280, 10, SingleDraw::SendFree},      // free though short of diamonds
        {2, 1, 5, 280, 10, SingleDraw::BuyDiamonds},   // free draw not yet due
        {2, 0, 0, 280, 280, SingleDraw::Send},         // exactly enough
        {2, 0, 0, 281, 280, SingleDraw::BuyDiamonds},  //
        {1, 0, 0, 10000, 0, SingleDraw::Send},         // gold: the server answers a shortage
        {3, 0, 0, 300, 0, SingleDraw::BuyDiamonds},    // a map goes by diamonds
    };
    for (const Case& c : cases)
        EXPECT_EQ(recruit::singleDraw(Roulette(c.id, c.freeLeft, c.price), c.countdown, c.diamonds),
                  c.expected)
            << c.id << " free " << c.freeLeft << " countdown " << c.countdown << " diamonds " << c.diamonds;
}

// Roulette 1 goes by the first slot and roulette 2 by the second; a map such as 4 has no slot of
// its own and shares the second, so no id may be used as an index here.
TEST(RouletteRulesTest, TheCountdownEachRouletteGoesByAndItsLabels) {
    const uint64_t bar[2] = {7, 90000};
    EXPECT_EQ(recruit::countdownOf(1, bar), 7u);
    EXPECT_EQ(recruit::countdownOf(2, bar), 90000u);
    EXPECT_EQ(recruit::countdownOf(4, bar), 90000u);

    // The gold roulette without free draws: only "over", no countdown.
    recruit::FreeLabels gold = recruit::freeLabels(Roulette(1, 0, 10000), 30);
    EXPECT_TRUE(gold.freeOver);
    // Hidden although 30 seconds were passed in: without free draws gold has nothing to wait for.
    EXPECT_FALSE(gold.countdown);
    EXPECT_TRUE(gold.price);
    EXPECT_EQ(gold.priceText, "10000");
    // Free draws left over the total, taken from freeCount and shortB.
    EXPECT_EQ(gold.freeCountText, "0/5");
    EXPECT_EQ(gold.tenPriceText, "90000");
    // The diamond roulette without free draws shows the refill countdown; hours are not wrapped.
    recruit::FreeLabels diamond = recruit::freeLabels(Roulette(2, 0, 280), 90000);
    EXPECT_FALSE(diamond.freeOver);
    EXPECT_TRUE(diamond.countdown);
    // 90000 / 3600 is 25 hours with nothing over.
    EXPECT_EQ(diamond.countdownText, "25:00:00");
    recruit::FreeLabels due = recruit::freeLabels(Roulette(2, 1, 280), 0);
    EXPECT_TRUE(due.freeNow);
    // The price and the countdown both give way while a free draw is due.
    EXPECT_FALSE(due.price);
    EXPECT_FALSE(due.countdown);
    // 3661 is one hour, one minute and one second, each padded to two digits.
    EXPECT_EQ(recruit::countdownText(3661), "01:01:01");
}

// The reply overwrites the record instead of adding to it: one free draw becomes 0, and the
// countdown, the second countdown and the draw mark take the reply's values.
TEST(RouletteRulesTest, ADrawReplyUpdatesTheRecordAndTheArrowsSwitchOnlyBetweenBarRoulettes) {
    KroRouletteData r = Roulette(2, 1, 280);
    tw::Kro::KroRouletteEvent reply;
    reply.playShort = 0;
    reply.playTime = 86400;
    reply.playWord = 12;
    reply.playTail = 1;
    recruit::applyDraw(r, reply);
    EXPECT_EQ(recruit::freeLeft(r), 0u);
    EXPECT_EQ(r.countdown, 86400u);
    EXPECT_EQ(r.altCountdown, 12u);
    EXPECT_EQ(recruit::drawMark(r), 1u);

    // A map stands between the two bar roulettes, so a switch that simply took the next entry
    // would land on 3 instead of 2.
    const std::vector<KroRouletteData> list = {Roulette(1, 1, 1), Roulette(3, 0, 1), Roulette(2, 0, 1)};
    ASSERT_NE(recruit::otherStandard(list, list[0]), nullptr);
    EXPECT_EQ(recruit::otherStandard(list, list[0])->rouletteType, 2u);
    EXPECT_EQ(recruit::otherStandard(list, list[2])->rouletteType, 1u);
    EXPECT_EQ(recruit::otherStandard(list, list[1]), nullptr) << "a map roulette has no arrows";
    EXPECT_EQ(recruit::otherStandard({}, list[0]), nullptr);
    // A list holding only the current roulette gives nullptr as an empty one does, so the caller
    // has to check before switching.
    EXPECT_EQ(recruit::otherStandard({list[0]}, list[0]), nullptr);
}

// The sort must be stable. Two stars come first as 2, 4, then one star as 3, 6, then none as 1, 5,
// each pair in the order it was given.
TEST(RouletteRulesTest, ThePreviewPutsHigherStarsFirstAndKeepsTheOrderOfEqualOnes) {
    std::vector<recruit::PreviewHero> heroes = {{1, 0}, {2, 2}, {3, 1}, {4, 2}, {5, 0}, {6, 1}};
    recruit::sortPreview(heroes);
    std::vector<uint32_t> ids;
    for (const auto& h : heroes) ids.push_back(h.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 4, 3, 6, 1, 5}));
}

// A single reward keeps the chest's x and lands 250 below it. Several are spread over five equal
// columns: a width of 1000 gives columns of 200 with centres from 100 to 900. The first row lies
// 160 below the chest at 440 and the second another 110 down, so index 5 starts it at 100, 330.
TEST(RouletteRulesTest, OneRewardLandsBelowTheChestAndMoreFillRowsOfFive) {
    const recruit::RevealSpot chest{300, 600};
    recruit::RevealSpot one = recruit::revealTarget(0, 1, chest, 1000, 80);
    EXPECT_FLOAT_EQ(one.x, 300);
    EXPECT_FLOAT_EQ(one.y, 350);
    struct Case {
        int index;
        float x, y;
    } cases[] = {{0, 100, 440}, {4, 900, 440}, {5, 100, 330}, {9, 900, 330}};
    for (const Case& c : cases) {
        recruit::RevealSpot s = recruit::revealTarget(c.index, 10, chest, 1000, 80);
        EXPECT_FLOAT_EQ(s.x, c.x) << c.index;
        EXPECT_FLOAT_EQ(s.y, c.y) << c.index;
    }
}

using Step = recruit::RevealSequencer::Step;

// Walks through an item, a hero and an item. The caller reports each event (opened, arrived, popup
// closed, finished), and step says only what to do now, so a report left out would keep the reveal
// waiting.
TEST(RevealSequencerTest, IconsFlyOneAtATimeAfterTheGapAndAHeroWaitsForItsPopup) {
    recruit::RevealSequencer r;
    r.begin(3);
    EXPECT_TRUE(r.busy());
    // A whole second passes without a launch: time alone does not start the reveal, only opened()
    // does.
    EXPECT_EQ(r.step(1.0f), Step::Wait) << "the chest is not open yet";
    r.opened();
    ASSERT_EQ(r.step(0.016f), Step::Launch) << "the first icon goes at once";
    EXPECT_EQ(r.index(), 0);
    EXPECT_EQ(r.step(1.0f), Step::Wait) << "until it has landed";
    r.arrived(false);
    EXPECT_EQ(r.step(0.05f), Step::Wait) << "0.09 s must gather";
    // The steps add up: 0.05 s is short of the gap of 0.09 s, and the second step brings it to
    // 0.10 s.
    ASSERT_EQ(r.step(0.05f), Step::Launch);
    EXPECT_EQ(r.index(), 1);
    r.arrived(true);
    EXPECT_TRUE(r.waitingForHero());
    // One second in all, more than ten times the gap, so it is the open popup that holds the next
    // icon back.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.step(0.1f), Step::Wait) << "a hero's popup is open";
    r.heroPopupClosed();
    ASSERT_EQ(r.step(0.1f), Step::Launch);
    EXPECT_EQ(r.index(), 2);
    EXPECT_TRUE(r.last());
    r.heroPopupClosed();  // the popup's second code, after its OK one: no icon may start early
    EXPECT_EQ(r.step(0.1f), Step::Wait) << "the last icon is still flying";
    r.arrived(false);
    // After the last icon has landed step has nothing more to launch; the reveal ends only when
    // the caller reports finished().
    EXPECT_EQ(r.step(0.1f), Step::Wait);
    EXPECT_TRUE(r.busy()) << "busy until the panels are back";
    r.finished();
    EXPECT_FALSE(r.busy());
}

// Restore is given a single time. Given on each step, it would start bringing the panels back
// again every frame.
TEST(RevealSequencerTest, ADrawWithoutRewardsBringsThePanelsBackOnce) {
    recruit::RevealSequencer r;
    r.begin(0);
    r.opened();
    EXPECT_EQ(r.step(0.016f), Step::Restore);
    EXPECT_EQ(r.step(0.016f), Step::Wait);
}

// The chosen value is an index into the map list, not a roulette id, and -1 stands both for an
// empty list and for no open map among the first six.
TEST(MapRecruitRulesTest, MapsAreTheRoulettesAboveTwoAndTheFirstOpenOneOfTheFirstSixIsChosen) {
    std::vector<KroRouletteData> list = {Roulette(1, 0, 1), Roulette(2, 0, 1)};
    EXPECT_TRUE(recruit::mapsOf(list).empty());
    EXPECT_EQ(recruit::firstOpenMap(recruit::mapsOf(list)), -1);
    // Adds roulettes 3 to 9, with only 9 open. It is the seventh map, at index 6, and the buttons
    // end at index 5.
    for (uint32_t id = 3; id <= 9; ++id) list.push_back(Roulette(id, 0, 1, id < 9 ? 1 : 0));
    std::vector<KroRouletteData> maps = recruit::mapsOf(list);
    ASSERT_EQ(maps.size(), 7u);
    EXPECT_EQ(maps[0].rouletteType, 3u);
    EXPECT_EQ(recruit::firstOpenMap(maps), -1) << "the seventh has no button";
    // Opens roulette 4, which sits at index 1.
    maps[1].byteA = 0;
    EXPECT_EQ(recruit::firstOpenMap(maps), 1);
}

// Part seconds are dropped, so 999 ms counts as no time left and gives an empty text, as do 0 and
// a negative rest. 7200000 ms are 7200 s, two hours.
TEST(MapRecruitRulesTest, TheTimeLeftShowsFromOneWholeSecond) {
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {{-5, ""}, {0, ""}, {999, ""}, {1000, "00:00:01"}, {7200000, "02:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(recruit::mapTimeText(c.ms), c.text) << c.ms;
}

// Poll tells whether to send a request now. While one is out the next poll is skipped once and
// gives it up, so the poll after that sends again. One lost answer therefore costs one round and
// does not stop the polling.
TEST(MapRecruitRulesTest, OneCountRequestAtATimeAndALostOneIsGivenUp) {
    recruit::CountPoll poll;
    ASSERT_TRUE(poll.poll());
    EXPECT_TRUE(poll.inFlight());
    poll.answered();
    ASSERT_TRUE(poll.poll());
    EXPECT_FALSE(poll.poll()) << "an answer may still come";
    EXPECT_TRUE(poll.poll()) << "given up: polling goes on";
    poll.answered();
    EXPECT_FALSE(poll.inFlight());
}

}  // namespace
