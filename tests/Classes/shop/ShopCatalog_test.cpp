// The shop kinds' table, the refresh label and the hidden shops' countdown, without a screen.
#include "Classes/shop/ShopCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the shop tables and the countdown arithmetic with plain values and no engine. The table
// tests go through the kinds and currencies and then step just past the end, where a null row or
// an empty name is expected. The countdown tests pass a list of entries and a clock value in
// milliseconds to stepCountdown, which rewrites the matching entry, so within a test each
// expectation builds on the calls before it.
TEST(ShopCatalogTest, EveryKindHasItsShopIdAndAName) {
    const struct {
        unsigned kind;
        uint32_t shopId;
        const char* nodeName;
        const char* statistics;
    } cases[] = {
        {0, 1, "杂货铺", "杂货铺"},     {1, 4, "爬榜商店", "商店系统"}, {2, 5, "即时PK商店", "商店系统"},
        {3, 6, "远征商店", "商店系统"}, {4, 7, "公会商店", "商店系统"}, {5, 2, "走私贩", "商店系统"},
        {6, 3, "黑市商店", "商店系统"}, {7, 7, "公会商店", "商店系统"},
    };
    for (const auto& c : cases) {
        const ShopCatalog::Row* row = ShopCatalog::row(c.kind);
        ASSERT_NE(row, nullptr) << c.kind;
        EXPECT_EQ(row->shopId, c.shopId) << c.kind;
        EXPECT_STREQ(row->nodeName, c.nodeName) << c.kind;
        EXPECT_STREQ(ShopCatalog::statisticsName(c.kind), c.statistics) << c.kind;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string(row->banner).rfind("StoreScene/", 0), 0u) << c.kind;
        EXPECT_EQ(std::string(row->portrait).rfind("StoreScene/tx0", 0), 0u) << c.kind;
    }
    // KindCount is the first index past the table and ~0u the largest possible one; both must give
    // null, not a row.
    EXPECT_EQ(ShopCatalog::row(ShopCatalog::KindCount), nullptr);
    EXPECT_EQ(ShopCatalog::row(~0u), nullptr);
    // The guild shop speaks its own line; kind 4 says nothing.
    EXPECT_STREQ(ShopCatalog::row(7)->line, "福利多多快来挑选！");
    EXPECT_STREQ(ShopCatalog::row(4)->line, "");
    // The server numbers its shops 1 to 7: every kind names one of them.
    std::set<uint32_t> ids;
    // Kinds 4 and 7 both name shop 7, and the set folds them into one.
    for (unsigned k = 0; k < ShopCatalog::KindCount; ++k) ids.insert(ShopCatalog::row(k)->shopId);
    EXPECT_EQ(ids, (std::set<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ShopCatalogTest, MenuBarAndHiddenShopsByKind) {
    for (unsigned k = 0; k < ShopCatalog::KindCount; ++k) {
        const bool bar = k == 0 || k == 5 || k == 6;
        EXPECT_EQ(ShopCatalog::showsMenuBar(k), bar) << k;
        // The hidden shops' ids equal the shopId of their rows: 2 for kind 5 and 3 for kind 6.
        // Zero means the kind is not a hidden shop.
        EXPECT_EQ(ShopCatalog::hiddenShopId(k), k == 5 ? 2u : k == 6 ? 3u : 0u) << k;
    }
}

TEST(ShopCatalogTest, RefreshLabelSaysTodayUpTo24Hours59) {
    // The label turns to tomorrow at 90000 seconds, which is 25 hours, not at midnight: 88200
    // still reads 24:30 today, while 90000 less a day of 86400 leaves 3600, so 1:00 tomorrow. Odd
    // seconds are dropped, as 9:05:59 shows as 9:05; minutes are padded to two digits, hours are
    // not.
    const struct {
        uint32_t seconds;
        const char* text;
    } cases[] = {
        {0, "今日0:00"},
        {21 * 3600, "今日21:00"},
        {24 * 3600 + 1800, "今日24:30"},
        {90000 - 60, "今日24:59"},
        {90000, "明日1:00"},
        {33 * 3600, "明日9:00"},
        {9 * 3600 + 5 * 60 + 59, "今日9:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShopCatalog::refreshTimeText(c.seconds), c.text) << c.seconds;
}

TEST(ShopCatalogTest, CurrencyNamesAndNoneOutsideTheTable) {
    const char* names[] = {"金币", "钻石", "勇气徽章", "荣誉徽章", "力量徽章", "保护费"};
    for (uint32_t c = 0; c < 6; ++c) EXPECT_EQ(ShopCatalog::currencyName(c), names[c]);
    // 6 is the first value outside the table; the result is an empty name, not a neighbour's.
    EXPECT_EQ(ShopCatalog::currencyName(6), "");
    EXPECT_EQ(ShopCatalog::currencyName(255), "");
}

// shopKind receives the server's shop id here, the same number stepCountdown searches by. Both
// left and at are in milliseconds, and at must be on the same clock as the time later passed to
// stepCountdown.
tw::Kro::ShopShowInfo show(uint32_t shop, bool open, uint64_t left, uint64_t at) {
    tw::Kro::ShopShowInfo s;
    s.shopKind = shop;
    s.open = open;
    s.countdown = left;
    s.receivedAtMs = at;
    return s;
}

TEST(ShopCatalogTest, TheCountdownRunsInPlaceAndClosesOnceAtZero) {
    // Shop 3 is listed twice with the closed entry first, so a search that stopped at the first
    // matching id would miss the open one.
    std::vector<tw::Kro::ShopShowInfo> shows = {show(3, false, 9000, 0), show(2, true, 5000, 1000),
                                                show(3, true, 2500, 1000)};
    int64_t left = -1;
    // 1000 ms have passed since the stamp, so 2500 - 1000 leaves 1500.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 3, 2000, &left), ShopCatalog::Countdown::Running);
    EXPECT_EQ(left, 1500);
    // Brought up to date in place: the next step counts from now.
    EXPECT_EQ(shows[2].countdown, 1500u);
    EXPECT_EQ(shows[2].receivedAtMs, 2000u);
    EXPECT_EQ(shows[0].countdown, 9000u) << "the closed entry of the same shop is not touched";
    // Counted from the new stamp: 1500 - (3499 - 2000) = 1. Taking the time from the old stamp of
    // 1000 would subtract the first second twice.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 3, 3499, &left), ShopCatalog::Countdown::Running);
    EXPECT_EQ(left, 1);
    // Exactly zero left already counts as closed. The step also clears open, which is why the next
    // call says NotOpen and Closed is reported only once.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 3, 3500, &left), ShopCatalog::Countdown::Closed);
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(shows[2].open);
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 3, 3600, &left), ShopCatalog::Countdown::NotOpen);
    // The other shop ran on its own entry.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 2, 3600, &left), ShopCatalog::Countdown::Running);
    // This entry was untouched by the steps for shop 3: 5000 - (3600 - 1000) = 2400.
    EXPECT_EQ(left, 2400);
}

TEST(ShopCatalogTest, ANewNoticeIsFoundAgainByShopId) {
    std::vector<tw::Kro::ShopShowInfo> shows = {show(2, true, 5000, 0)};
    int64_t left = 0;
    ASSERT_EQ(ShopCatalog::stepCountdown(shows, 2, 1000, &left), ShopCatalog::Countdown::Running);
    // A visibility notice replaces the list (the old entries are gone).
    shows = {show(3, true, 100, 1000), show(2, true, 60000, 1000)};
    // Shop 2 has moved from index 0 to index 1, so a remembered position would now hit shop 3. The
    // new entry's own figures count: 60000 - (2000 - 1000) = 59000.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 2, 2000, &left), ShopCatalog::Countdown::Running);
    EXPECT_EQ(left, 59000);
    shows.clear();
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 2, 3000, &left), ShopCatalog::Countdown::NotOpen);
}

TEST(ShopCatalogTest, AStampAheadOfTheClockOrAHugeCountNeverWraps) {
    // Received "in the future" (the clock stepped back): still counts from the stamp.
    std::vector<tw::Kro::ShopShowInfo> shows = {show(2, true, 1000, 50000)};
    int64_t left = 0;
    // The elapsed time is 49000 - 50000 = -1000, so the remainder grows to 2000. Unsigned
    // subtraction would give a huge elapsed time and close the shop.
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 2, 49000, &left), ShopCatalog::Countdown::Running);
    EXPECT_EQ(left, 2000);
    // Long past the end: closed, never a huge unsigned remainder.
    shows = {show(2, true, 1000, 0)};
    EXPECT_EQ(ShopCatalog::stepCountdown(shows, 2, 10000000, &left), ShopCatalog::Countdown::Closed);
    // 1000 - 10000000 is negative; the stored count is held at zero.
    EXPECT_EQ(shows[0].countdown, 0u);
}

}  // namespace
