// The replays' pictures and share texts, the lobby's win rates and ladder flags, and the points of
// a live win.
#include <gtest/gtest.h>

#include <climits>

#include "Classes/arena/PvpLobbyRules.h"
#include "Classes/arena/ReplayRules.h"

namespace {

// Checks rules that are pure functions of their arguments, so no scene or server takes part and
// the tests may run in any order. The tables pair ordinary values with the edges where such rules
// tend to break: results outside the known three, a zero divisor, products beyond 32 bits and
// scores that fall. Replay pictures and share texts come first, then the lobby's rates, places and
// points.
TEST(ReplayRulesTest, PicturesOfTheListAndOfBothSides) {
    struct Case {
        uint32_t result;
        const char* own;
        const char* arrow;
        const char* side0;
        const char* side1;
    } cases[] = {
        {0, "arena/ta5.png", "arena/arena_icon_up.png", "arena/ta5.png", "arena/tab_lose.png"},
        {1, "arena/tab_lose.png", "arena/arena_icon_down.png", "arena/tab_lose.png", "arena/ta5.png"},
        {2, "arena/tab_draw.png", "arena/arena_icon_up.png", "arena/tab_draw.png", "arena/tab_draw.png"},
        // A damaged byte picks no picture rather than reading past the table.
        {3, "", "arena/arena_icon_up.png", "", ""},
        {255, "", "arena/arena_icon_up.png", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ReplayRules::resultPicture(c.result), c.own) << c.result;
        EXPECT_STREQ(ReplayRules::arrowPicture(c.result), c.arrow) << c.result;
        EXPECT_STREQ(ReplayRules::sidePicture(c.result, 0), c.side0) << c.result;
        EXPECT_STREQ(ReplayRules::sidePicture(c.result, 1), c.side1) << c.result;
    }
    // Only sides 0 and 1 exist; another side gives an empty name even when the result itself is
    // valid.
    EXPECT_STREQ(ReplayRules::sidePicture(0, 2), "");
}

TEST(ReplayRulesTest, ShareTextsPutTheWinnerFirstAndKeepNamesAsData) {
    EXPECT_EQ(ReplayRules::shareText("A", "B", ReplayRules::ResultWon), "[A 战胜了 B]");
    // The names are passed in the same order as above, so it is the result alone that swaps them.
    EXPECT_EQ(ReplayRules::shareText("A", "B", ReplayRules::ResultLost), "[B 战胜了 A]");
    EXPECT_EQ(ReplayRules::shareText("A", "B", ReplayRules::ResultDraw), "[A vs B]");
    // Names holding format signs must come out unchanged, which fails if a name is ever used as
    // the format string.
    EXPECT_EQ(ReplayRules::shareText("%s%n", "%d", ReplayRules::ResultWon), "[%s%n 战胜了 %d]");
    EXPECT_EQ(ReplayRules::shareSubType(ReplayRules::ModeRanked), 2u);
    EXPECT_EQ(ReplayRules::shareSubType(ReplayRules::ModeLive), 1u);
    EXPECT_EQ(ReplayRules::shownChange(-15), 15u);
    EXPECT_EQ(ReplayRules::shownChange(7), 7u);
    // The magnitude does not fit a signed 32-bit value, so negating it as an int would overflow;
    // the unsigned result holds 2147483648.
    EXPECT_EQ(ReplayRules::shownChange(INT32_MIN), 2147483648u);
}

TEST(PvpLobbyRulesTest, WinRatesGuardTheirDivisor) {
    // Rates are cut after two decimals, not rounded: 3 of 7 is 42.857 percent and shows as 42.85%.
    // In the large row, 500000 x 10000 is 5000000000, above the 32-bit limit of 4294967295.
    struct Case {
        uint32_t battles, wins;
        const char* shown;
    } cases[] = {
        {0, 1, "100.00%"},
        {1, 1, "100.00%"},
        {3, 1, "33.33%"},
        {0, 0, "00.00%"},
        {2, 1, "50.00%"},
        {7, 3, "42.85%"},
        // 32 bits would wrap wins x 10000 here.
        {1000000, 500000, "50.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PvpLobbyRules::winRateText(c.battles, c.wins), c.shown) << c.battles << "/" << c.wins;
}

TEST(PvpLobbyRulesTest, PlacesAndPoints) {
    // Places count from zero, so 0 to 2 have a flag of their own. From 3 up to the largest value
    // there is no flag name, one common picture, and the number is shown.
    struct Case {
        uint32_t place;
        const char* flag;
        const char* picture;
        bool number;
    } cases[] = {
        {0, "1st", "arena/arenaflag01.png", false},           {1, "2nd", "arena/arenaflag02.png", false},
        {2, "3rd", "arena/arenaflag03.png", false},           {3, nullptr, "arena/arenaflag04.png", true},
        {UINT32_MAX, nullptr, "arena/arenaflag04.png", true},
    };
    for (const Case& c : cases) {
        const char* flag = PvpLobbyRules::placeFlag(c.place);
        if (c.flag)
            EXPECT_STREQ(flag, c.flag);
        else
            EXPECT_EQ(flag, nullptr);
        EXPECT_EQ(PvpLobbyRules::placePicture(c.place), c.picture);
        EXPECT_EQ(PvpLobbyRules::showsPlaceNumber(c.place), c.number);
    }
    // The new score comes first and the old one second: 1030 against 1000 gives a gain of 30.
    EXPECT_EQ(PvpLobbyRules::pointsText(1030, 1000), "+30");
    EXPECT_EQ(PvpLobbyRules::pointsText(1000, 1000), "+0");
    // A score that fell must not wrap into a huge gain.
    EXPECT_EQ(PvpLobbyRules::pointsText(990, 1000), "+0");
}

}  // namespace
