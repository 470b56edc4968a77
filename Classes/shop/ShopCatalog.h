// What each kind of shop is: the server's shop id, its banner, keeper portrait and keeper line,
// the popup's node name and statistics page; the refresh time's text, the currency names, and the
// hidden shops' open-time countdown. Plain rules, no engine types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroShopRecords.h"

class ShopCatalog {
  public:
    ShopCatalog() = delete;

    // The shop kinds (StoreView::StoreType); kind 4 has no opener but keeps its row.
    enum Kind : unsigned {
        KindMain = 0,
        KindArena = 1,
        KindLivePvp = 2,
        KindTour = 3,
        KindUnused = 4,
        KindSmuggler = 5,
        KindBlackMarket = 6,
        KindGuild = 7,
        KindCount = 8,
    };
    // The server's numbers of the hidden shops.
    static constexpr uint32_t kSmugglerShopId = 2;
    static constexpr uint32_t kBlackMarketShopId = 3;

    struct Row {
        uint32_t shopId;
        const char* banner;    // "Image_caidai"
        const char* portrait;  // "Image_tu"
        const char* line;      // the keeper's line
        const char* nodeName;  // the popup's node name
    };
    // The row of the kind; null outside 0 .. KindCount - 1.
    static const Row* row(unsigned kind);
    // The statistics page name of the kind.
    static const char* statisticsName(unsigned kind);
    // Kinds whose screen carries the main menu bar (gold and diamonds shown there).
    static bool showsMenuBar(unsigned kind);
    // The hidden shop's server id for kinds 5 and 6, else 0.
    static uint32_t hiddenShopId(unsigned kind);

    // The next refresh label from seconds after the start of today: "今日%d:%02d" below 25 hours
    // (the label runs to 24:59 today), else "明日%d:%02d".
    static std::string refreshTimeText(uint32_t secondsOfDay);
    // The name of a currency in the refresh query; "" for one without a name.
    static std::string currencyName(uint32_t currency);

    // One step of a hidden shop's open-time countdown at local time `nowMs`. The entry is looked
    // up by its shop id each time (the list is replaced by every visibility notice, so nothing
    // may hold on to an entry). An open entry is brought up to date in place; one whose time ran
    // out is closed.
    enum class Countdown { NotOpen, Running, Closed };
    static Countdown stepCountdown(std::vector<tw::Kro::ShopShowInfo>& shows, uint32_t shopId, int64_t nowMs,
                                   int64_t* remainingMs);
    // The open entry of that shop id, or null.
    static tw::Kro::ShopShowInfo* findOpen(std::vector<tw::Kro::ShopShowInfo>& shows, uint32_t shopId);
};
