// Every screen that carries the main menu bar, in one table: the bar's use there, the z-order it
// is added at and the bar button it marks as the current page. Hosts attach their bar through it.
#pragma once

#include "Classes/city/MainMenuLayer.h"

namespace eng {
class Node;
}

class MainMenuHosts {
  public:
    enum Host {
        HostCity,
        HostHeroList,
        HostBag,
        HostSmithy,
        HostStagePopup,
        HostRoulette,
        HostFieldDetail,
        HostArenaModes,
        HostTrialHall,
        HostShop,  // only the kinds the shop catalog gives the bar
        HostVipTab,
        kHostCount
    };
    static constexpr int kNoMark = -1;
    struct Row {
        Host host;
        const char* name;  // the host's class, as reports name it
        MainMenuLayer::MainMenuUse use;
        int z;
        int currentButton;  // the bar button shown as the current page and made inert, or kNoMark
    };
    static const Row kRows[kHostCount];

    // The host's row (the city's for a host outside the table).
    static const Row& row(Host host);
    // Makes the host's bar and adds it to the parent; null when the bar cannot be made.
    static MainMenuLayer* attach(Host host, eng::Node* parent);
    // The bar below a node, depth first; null when none.
    static MainMenuLayer* barIn(eng::Node* node);
};
