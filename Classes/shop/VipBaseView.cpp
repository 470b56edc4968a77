/*
 * Builds what both VIP tabs have in common and fills it from the player's data. init has a fixed
 * order: the subclass's addUI makes the root, which is added as a child, then the header widgets
 * are looked up in it and the two buttons get their listener. Later a tab's reLoad calls
 * showHeader, which gets the figures from VipRules and returns them so that the tab can run its
 * own bar. Button presses go out through the host pointer.
 */
#include "Classes/shop/VipBaseView.h"

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"

using eng::ui::Helper;
using eng::ui::Widget;

bool VipBaseView::init(VipTabHost* host) {
    if (!eng::ui::Layout::init()) return false;
    m_host = host;
    // addUI has to set m_root. The base version sets nothing, so init fails here before the root
    // is used.
    addUI();
    if (!m_root) return false;
    addChild(m_root);
    setContentSize(m_root->getContentSize());
    m_bar = Helper::seekByName<eng::ui::LoadingBar*>(m_root, "ProgressBar_jingyan");
    m_level = Helper::seekWidgetByName(m_root, "AtlasLabel_cur");
    m_nextLevel = Helper::seekWidgetByName(m_root, "AtlasLabel_vip_next");
    m_toNext = Helper::seekByName<eng::ui::Text*>(m_root, "Label_recharge_d");
    MainMenuHosts::attach(MainMenuHosts::HostVipTab, m_root);
    // The call is virtual: a tab that overrides onButtonTouchEvent receives these two buttons as
    // well and must pass them on.
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {"Button_guanbi", "Button_topselect_0"})
        if (Widget* b = Helper::seekWidgetByName(m_root, name)) b->addTouchEventListener(press);
    return true;
}

void VipBaseView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget || !m_host) return;
    if (widget->getName() == "Button_guanbi") {
        m_host->closeHost();
    } else if (widget->getName() == "Button_topselect_0") {
        m_host->selectType(m_kind == KindIntro ? VipTabHost::TabRecharge : VipTabHost::TabIntro);
    }
}

// Without a handler or player info the level reads 0, like that of a player without VIP.
unsigned VipBaseView::playerVipLevel() {
    KroNetworkHandler* h = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* p = h ? h->getKroPlayerInfo() : nullptr;
    return p ? p->vipLevel : 0;
}

unsigned VipBaseView::playerVipExp() {
    KroNetworkHandler* h = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* p = h ? h->getKroPlayerInfo() : nullptr;
    return p ? p->vipExp : 0;
}

VipRules::Figures VipBaseView::playerFigures() {
    return VipRules::figures(playerVipLevel(), playerVipExp(), VipRules::tableLookup());
}

VipRules::Figures VipBaseView::showHeader(const char* expLabel) {
    const VipRules::Figures f = playerFigures();
    NamedWidgets::setText(m_root, "AtlasLabel_cur", std::to_string(f.level));
    NamedWidgets::setText(m_root, expLabel, VipRules::expText(f));
    showNextLevel(f);
    return f;
}

void VipBaseView::showNextLevel(const VipRules::Figures& f) {
    if (f.showNext) {
        NamedWidgets::setText(m_root, "AtlasLabel_vip_next", std::to_string(f.nextLevel));
        if (m_toNext) {
            m_toNext->setVisible(true);
            m_toNext->setString(std::to_string(f.toNext));
        }
    } else if (m_toNext) {
        // At the top level (or without the next level's row) nothing is missing.
        m_toNext->setVisible(false);
    }
}

// Runs at each return of the tab, since the popup removes a hidden tab from the tree. The push
// here and the pop in onExit need the same page name; an empty name skips both.
void VipBaseView::onEnter() {
    eng::ui::Layout::onEnter();
    StatisticsService* stats = StatisticsService::getInstance();
    if (!stats) return;
    if (!m_statisticsPage.empty()) stats->pushView(m_statisticsPage);
    stats->viewEnter(getName());
}

void VipBaseView::onExit() {
    if (StatisticsService* stats = StatisticsService::getInstance()) {
        if (!m_statisticsPage.empty()) stats->popView(m_statisticsPage);
        stats->viewExit(getName());
    }
    eng::ui::Layout::onExit();
}
