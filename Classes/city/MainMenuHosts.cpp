/*
 * Holds the table of screens that carry the menu bar and builds the bar a given screen needs. A
 * host calls attach, which finds its row, creates the bar for that row's use, marks the current
 * page's button if the row names one, and adds the bar to the parent at the row's z-order. barIn
 * later finds such a bar again in a node tree.
 */
#include "Classes/city/MainMenuHosts.h"

#include "platform/engine/scene/Node.h"
#include "platform/engine/ui/Widget.h"

namespace {
using Slots = MainMenuSlots;
constexpr MainMenuLayer::MainMenuUse kCity = MainMenuLayer::UseCity;
constexpr MainMenuLayer::MainMenuUse kList = MainMenuLayer::UseList;
constexpr MainMenuLayer::MainMenuUse kOther = MainMenuLayer::UseOther;
constexpr int kRootZ = 10;
constexpr int kOverZ = 100;
}  // namespace

const MainMenuHosts::Row MainMenuHosts::kRows[kHostCount] = {
    {HostCity, "GameMainCityView", kCity, kRootZ, kNoMark},
    {HostHeroList, "CharacterListView", kList, kRootZ, Slots::BtnHeroes},
    {HostBag, "BagListView", kList, kRootZ, Slots::BtnBag},
    {HostSmithy, "SmithyView", kOther, kOverZ, kNoMark},
    {HostStagePopup, "SectionView", kOther, kRootZ, kNoMark},
    {HostRoulette, "HerosLotteryView", kOther, kOverZ, kNoMark},
    {HostFieldDetail, "MagneticFieldDetailView", kOther, kOverZ, kNoMark},
    {HostArenaModes, "ArenaModeSelectPopBox", kOther, kRootZ, kNoMark},
    {HostTrialHall, "TrialHallView", kOther, kRootZ, kNoMark},
    {HostShop, "StoreView", kOther, kRootZ, kNoMark},
    {HostVipTab, "VipBaseView", kOther, kRootZ, kNoMark},
};

// Searches by the host field, not by position, so the order of the rows does not matter. A value
// without a row, such as kHostCount, falls through to the first row, which therefore has to stay
// the city's.
const MainMenuHosts::Row& MainMenuHosts::row(Host host) {
    for (const Row& r : kRows)
        if (r.host == host) return r;
    return kRows[0];
}

MainMenuLayer* MainMenuHosts::attach(Host host, eng::Node* parent) {
    if (!parent) return nullptr;
    const Row& r = row(host);
    MainMenuLayer* bar = MainMenuLayer::create(r.use);
    if (!bar) return nullptr;
    if (r.currentButton != kNoMark) {
        // The page the player is on: lit without the press effect, and no touch.
        if (eng::ui::Widget* button = bar->getMenuButton(r.currentButton)) {
            button->setTouchEnabled(false);
            button->setBrightStyle(eng::ui::Widget::BrightStyle::HIGHLIGHT);
        }
    }
    parent->addChild(bar, r.z);
    return bar;
}

// Tests the node itself before its children, so passing the bar returns the bar. The first match
// ends the search.
MainMenuLayer* MainMenuHosts::barIn(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* bar = dynamic_cast<MainMenuLayer*>(node)) return bar;
    for (eng::Node* child : node->getChildren())
        if (MainMenuLayer* bar = barIn(child)) return bar;
    return nullptr;
}
