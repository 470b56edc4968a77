/*
 * Answers questions about a shop kind from one constant table, turns server numbers into texts and
 * steps the countdown of a shop with a limited open time. A kind is an index into the table and a
 * shopId a number of the server, and the two must not be mixed. Only stepCountdown writes, and it
 * writes into the caller's list.
 */
#include "Classes/shop/ShopCatalog.h"

#include <cstdio>

namespace {

// Indexed by kind, so the rows must keep the order of the Kind enum, which is not that of shopId:
// kind 5 holds shop 2 and kind 6 shop 3. Two rows share shopId 7, so an id alone does not pick a
// row.
const ShopCatalog::Row kRows[ShopCatalog::KindCount] = {
    {1, "StoreScene/store-lab2.png", "StoreScene/tx01.png", "最后一天~全场１折起！~", "杂货铺"},
    {4, "StoreScene/store-lab5.png", "StoreScene/tx05.png", "我是爬榜商店的9527号店员小翠，竭诚为您服务！",
     "爬榜商店"},
    {5, "StoreScene/store-lab6.png", "StoreScene/tx05.png", "大海捞针也不过如此！", "即时PK商店"},
    {6, "StoreScene/store-lab7.png", "StoreScene/tx03.png", "你猜我是男是女！", "远征商店"},
    {7, "StoreScene/store-lab.png", "StoreScene/tx02.png", "", "公会商店"},
    {2, "StoreScene/store-lab3.png", "StoreScene/tx02.png", "只卖给你一个人哦！~", "走私贩"},
    {3, "StoreScene/store-lab4.png", "StoreScene/tx06.png", "黑市有黑市的规矩！", "黑市商店"},
    // The guild shop has a name of its own too: no kind reads past the table.
    {7, "StoreScene/store-lab.png", "StoreScene/tx03.png", "福利多多快来挑选！", "公会商店"},
};

const char* const kCurrencyNames[] = {"金币", "钻石", "勇气徽章", "荣誉徽章", "力量徽章", "保护费"};

constexpr uint32_t kSecondsPerHour = 3600;
// The label says "today" up to 24:59.
constexpr uint32_t kTodayLimit = 25 * kSecondsPerHour;

}  // namespace

const ShopCatalog::Row* ShopCatalog::row(unsigned kind) { return kind < KindCount ? &kRows[kind] : nullptr; }

const char* ShopCatalog::statisticsName(unsigned kind) { return kind == KindMain ? "杂货铺" : "商店系统"; }

bool ShopCatalog::showsMenuBar(unsigned kind) {
    return kind == KindMain || kind == KindSmuggler || kind == KindBlackMarket;
}

uint32_t ShopCatalog::hiddenShopId(unsigned kind) {
    if (kind == KindSmuggler) return kSmugglerShopId;
    if (kind == KindBlackMarket) return kBlackMarketShopId;
    return 0;
}

std::string ShopCatalog::refreshTimeText(uint32_t secondsOfDay) {
    const unsigned hours = secondsOfDay / kSecondsPerHour;
    const unsigned minutes = (secondsOfDay % kSecondsPerHour) / 60;
    char text[48];
    // 89999 seconds give 24:59 today and 90000 give 1:00 tomorrow. The else branch has at least 25
    // hours, so hours - 24 cannot wrap.
    if (secondsOfDay < kTodayLimit)
        std::snprintf(text, sizeof text, "今日%u:%02u", hours, minutes);
    else
        std::snprintf(text, sizeof text, "明日%u:%02u", hours - 24, minutes);
    return text;
}

std::string ShopCatalog::currencyName(uint32_t currency) {
    return currency < sizeof kCurrencyNames / sizeof kCurrencyNames[0] ? kCurrencyNames[currency] : "";
}

tw::Kro::ShopShowInfo* ShopCatalog::findOpen(std::vector<tw::Kro::ShopShowInfo>& shows, uint32_t shopId) {
    for (tw::Kro::ShopShowInfo& s : shows)
        if (s.shopKind == shopId && s.open) return &s;
    return nullptr;
}

ShopCatalog::Countdown ShopCatalog::stepCountdown(std::vector<tw::Kro::ShopShowInfo>& shows, uint32_t shopId,
                                                  int64_t nowMs, int64_t* remainingMs) {
    tw::Kro::ShopShowInfo* entry = findOpen(shows, shopId);
    if (!entry) return Countdown::NotOpen;
    // Signed arithmetic: a clock that stepped back or a stamp from the future never wraps around.
    const int64_t left =
        static_cast<int64_t>(entry->countdown) + static_cast<int64_t>(entry->receivedAtMs) - nowMs;
    if (left <= 0) {
        // findOpen passes over a closed entry, so Closed is reported once for it and a later step
        // no longer finds it.
        entry->countdown = 0;
        entry->receivedAtMs = static_cast<uint64_t>(nowMs);
        entry->open = false;
        if (remainingMs) *remainingMs = 0;
        return Countdown::Closed;
    }
    // Both fields move together, or the elapsed time would be counted twice: 5000 ms received at
    // 10000 become 3000 at 12000, then 2000 at 13000.
    entry->countdown = static_cast<uint64_t>(left);
    entry->receivedAtMs = static_cast<uint64_t>(nowMs);
    if (remainingMs) *remainingMs = left;
    return Countdown::Running;
}
