// The arena's rules: the cool-down tick against a stamped clock, the countdown text, the
// multi-purpose button and the challenge refusals.
#include "Classes/arena/ArenaRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/protocol/KroPvpRanking.h"

namespace {

// The cool-down is in seconds and the stamp in milliseconds; the stamp is the moment up to which
// the cool-down has been counted, and tick() changes both.
tw::Ref<tw::Kro::KroPvpRankingInfo> record(float coolDown, uint64_t stamp) {
    tw::Ref<tw::Kro::KroPvpRankingInfo> r(new tw::Kro::KroPvpRankingInfo());
    r->coolDown = coolDown;
    r->receivedAtMs = stamp;
    return r;
}

// Four ticks of 999 ms make 3996 ms: three whole seconds are taken, 125.4 becomes 122.4 and shows
// "02:02", and 996 ms stay for later. Dropping the part below a second at each tick would leave it
// at "02:05".
TEST(ArenaRulesTest, TheTickCountsWholeSecondsAndKeepsTheRemainder) {
    struct Case {
        const char* what;
        std::vector<int64_t> ticksAfter;  // ms since the previous tick
        const char* shown;
    } cases[] = {
        {"no tick", {}, "02:05"},
        {"one second", {1000}, "02:04"},
        {"999 ms", {999}, "02:05"},
        // Ticks a little under a second apart must not freeze the countdown.
        {"four ticks of 999 ms", {999, 999, 999, 999}, "02:02"},
        {"2.5 s at once", {2500}, "02:03"},
        {"past the end", {200000}, "00:00"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, with the clock starting exactly at its stamp.
        auto r = record(125.4f, 50000);
        int64_t now = 50000;
        for (int64_t step : c.ticksAfter) {
            now += step;
            // True means a cool-down was running at the call, not that the text changed: it also
            // holds for the 999 ms tick and for the one that ends at zero.
            EXPECT_TRUE(ArenaRules::tick(*r, now)) << c.what;
        }
        EXPECT_EQ(ArenaRules::countdownText(r->coolDown), c.shown) << c.what;
        EXPECT_GE(r->coolDown, 0.0f) << c.what;
    }
}

TEST(ArenaRulesTest, NoCoolDownOrAClockThatWentBackCountsNothing) {
    auto idle = record(0.0f, 1000);
    EXPECT_FALSE(ArenaRules::tick(*idle, 9000));
    // Without a cool-down the stamp is left alone as well.
    EXPECT_EQ(idle->receivedAtMs, 1000u);

    auto back = record(60.0f, 10000);
    // The clock is 6 s behind the stamp. Nothing is counted, but the stamp moves back to 4000, so
    // the next reading at 5000 takes one second and not none.
    EXPECT_TRUE(ArenaRules::tick(*back, 4000));
    EXPECT_EQ(back->coolDown, 60.0f);
    EXPECT_EQ(back->receivedAtMs, 4000u) << "the measurement restarts from the earlier reading";
    EXPECT_TRUE(ArenaRules::tick(*back, 5000));
    EXPECT_EQ(back->coolDown, 59.0f);
}

// Seconds are cut, not rounded, so 59.99 gives "00:59", and minutes do not roll over into hours:
// 3600 gives "60:00". NaN fails every ordered comparison, so it needs a test that sends it to
// zero.
TEST(ArenaRulesTest, TheCountdownTextClampsWhatIsNotAPositiveTime) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {
        {125.4, "02:05"},
        {59.99, "00:59"},
        {0.0, "00:00"},
        {-1.0, "00:00"},
        {-1e30, "00:00"},
        {3600.0, "60:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(ArenaRules::countdownText(c.seconds), c.shown) << c.seconds;
    // Far too large a value still gives a bounded text.
    EXPECT_LT(ArenaRules::countdownText(1e300).size(), 20u);
}

// Chances are looked at first: with none left the button sells a ticket even while 30 s are
// running. A cool-down of zero or less is over, but 0.5 s still refuses, though its countdown
// would read "00:00".
TEST(ArenaRulesTest, TheButtonAndTheChallengeFollowChancesThenCoolDown) {
    struct Case {
        uint32_t chances;
        float coolDown;
        ArenaRules::Action action;
        const char* caption;
        const char* refusal;
    } cases[] = {
        {0, 30.0f, ArenaRules::ActionBuyTicket, "Image_cishu", ArenaRules::kNoChanceText},
        {0, 0.0f, ArenaRules::ActionBuyTicket, "Image_cishu", ArenaRules::kNoChanceText},
        {3, 0.0f, ArenaRules::ActionRefreshOpponents, "Image_huanyipi", nullptr},
        {3, -2.0f, ArenaRules::ActionRefreshOpponents, "Image_huanyipi", nullptr},
        {3, 0.5f, ArenaRules::ActionResetCoolDown, "Image_chongzhi", ArenaRules::kCoolingText},
    };
    for (const Case& c : cases) {
        const ArenaRules::Action a = ArenaRules::buttonAction(c.chances, c.coolDown);
        EXPECT_EQ(a, c.action) << c.chances << " " << c.coolDown;
        EXPECT_STREQ(ArenaRules::captionName(a), c.caption);
        const char* refusal = ArenaRules::refusalText(ArenaRules::challenge(c.chances, c.coolDown));
        // A null text means the challenge may go ahead.
        if (c.refusal)
            EXPECT_STREQ(refusal, c.refusal);
        else
            EXPECT_EQ(refusal, nullptr);
    }
}

// The arguments are the purchases made today and the day's limit; the price of 50 comes from the
// rules.
TEST(ArenaRulesTest, TheTicketQueryNamesThePriceAndTheDaysPurchases) {
    EXPECT_EQ(ArenaRules::ticketQueryText(2, 5), "花费50钻石购买1张竞技场门票[今日购买2/5次]，是否继续？");
}

}  // namespace
