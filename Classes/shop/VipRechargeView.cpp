/*
 * Lists the wares that can be bought and animates the VIP bar when the level has risen. init fills
 * the tab from the data at hand, subscribes to the update bus and asks the server for the wares;
 * the list notice then leads through onUpdate to reLoad, which redoes the header, the bar and the
 * rows. A row finds its ware by the index in its tag, and a press passes that ware to the channel
 * service. m_lastLevel carries the level from one reLoad to the next.
 */
#include "Classes/shop/VipRechargeView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kNoSweepDelay = 0.01f;
constexpr uint16_t kKindWithoutFirstMark = 2;
}  // namespace

VipRechargeView* VipRechargeView::create(VipTabHost* host) {
    auto* view = new VipRechargeView();
    if (!view->init(host)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void VipRechargeView::addUI() {
    m_kind = KindRecharge;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
}

bool VipRechargeView::init(VipTabHost* host) {
    if (!VipBaseView::init(host)) return false;
    // Set before the first reLoad so that no level counts as gained. Left at 0, a level 5 player
    // would see five full sweeps on opening the tab.
    m_lastLevel = playerVipLevel();
    setName("VipRechargeView");
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_27");
    if (!m_list) return false;
    m_list->setClippingEnabled(true);
    ScrollBar::create(m_list);
    // The layout's own row is hidden and serves as the pattern for clones. Without it buildWares
    // does nothing, but the header still works.
    if (Widget* row = Helper::seekWidgetByName(m_root, "Image_baidi_1")) {
        m_template = row;
        row->setVisible(false);
    }
    if (m_bar) m_bar->setPercent(0);
    reLoad();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this,
            [](void* target, UpdateListenerEvent& e) { static_cast<VipRechargeView*>(target)->onUpdate(e); },
            {Ev::EventTypeWaresListNotify, Ev::EventTypeBuyWare});
    // Sent after the listener is in place, so the reply's notice finds this tab subscribed.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerGetWaresListCommand()), true,
            1.0f);
    return true;
}

// The bus holds a bare pointer to this view, so the entry must go before the view does. Until then
// a tab that is off screen still receives events.
VipRechargeView::~VipRechargeView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Turns the sweeps into one action sequence. With 2 levels gained and 40 percent the bar runs to
// 100, from 0 to 100, then from 0 to 40.
void VipRechargeView::runBar(int levelsGained, float percent) {
    if (!m_bar) return;
    eng::Vector<eng::FiniteTimeAction*> steps;
    const std::vector<VipRules::Sweep> sweeps = VipRules::barSweeps(levelsGained, percent);
    for (size_t i = 0; i < sweeps.size(); ++i) {
        const VipRules::Sweep& s = sweeps[i];
        if (s.from < 0)
            steps.pushBack(LoadingBarTo::create(kBarSeconds, s.to));
        else
            steps.pushBack(LoadingBarFromTo::create(kBarSeconds, s.from, s.to));
        // One level gained: no full sweep between, a short pause in its place.
        if (i == 0 && levelsGained == 1) steps.pushBack(eng::DelayTime::create(kNoSweepDelay));
    }
    if (steps.empty()) return;
    // A run still in progress would set the same bar at the same time, so it is stopped first; the
    // new first sweep goes on from where the bar stands.
    m_bar->stopAllActions();
    m_bar->runAction(eng::Sequence::create(steps));
}

void VipRechargeView::reLoad() {
    // Both levels are cast before subtracting, because an unsigned difference would turn a lost
    // level into a huge gain.
    const int gained = static_cast<int>(playerVipLevel()) - static_cast<int>(m_lastLevel);
    if (gained >= 0) {
        const VipRules::Figures f = showHeader("BitmapLabel_5");
        runBar(gained, f.percent);
    } else {
        // A level lost since the last refresh keeps the level, the experience and the bar as they
        // were; the next level and what it still needs follow the player.
        showNextLevel(playerFigures());
    }
    buildWares();
    // Stored after a loss too: falling from 5 to 3 and returning to 5 counts as 2 levels gained.
    m_lastLevel = playerVipLevel();
}

void VipRechargeView::buildWares() {
    if (!m_list || !m_template) return;
    // Emptied before the handler is checked, so without a handler the list stays empty.
    m_list->removeAllItems();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    const VipRules::Wares& wares = handler->getWares();
    for (size_t i = 0; i < wares.size(); ++i) {
        const tw::Kro::KroWareInfo* ware = wares[i].Get();
        if (!ware) continue;
        // The clone has to keep the template's name, since onButtonTouchEvent recognises a row by
        // "Image_baidi_1".
        Widget* row = m_template->clone();
        row->setVisible(true);
        row->setTouchEnabled(true);
        // The tag is the index in the handler's list, not the row's position: with an empty second
        // entry the rows carry 0 and 2. The buy button gets the same tag because either of them
        // can be the sender.
        row->setTag(static_cast<int>(i));
        row->addTouchEventListener(press);
        if (Widget* buy = Helper::seekWidgetByName(row, "Button_buy")) {
            buy->setTag(static_cast<int>(i));
            buy->addTouchEventListener(press);
        }
        NamedWidgets::setText(row, "Label_name", ware->name.c_str());
        NamedWidgets::show(row, "Image_first",
                           ware->wareKind != kKindWithoutFirstMark && ware->firstMark == 1);
        NamedWidgets::setText(row, "Label_26", ware->description.c_str());
        NamedWidgets::setText(row, "BitmapLabel_money", VipRules::priceText(ware->price));
        // If the name is refused or the file is absent, the row keeps the template's picture.
        const std::string icon = VipRules::wareIconPath(ware->icon);
        if (!icon.empty() && eng::FileUtils::getInstance()->isFileExist(icon))
            NamedWidgets::loadImage(row, "Image_125", icon);
        TouchWiget* wrapper = TouchWiget::create(row);
        if (!wrapper) continue;
        wrapper->addChild(row);
        const eng::Size size = row->getContentSize();
        // The list arranges its items by their size, so the wrapper takes over the row's.
        wrapper->setContentSize(size);
        row->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        m_list->pushBackCustomItem(wrapper);
    }
}

void VipRechargeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    const std::string& name = widget->getName();
    // Anything but a row or its buy button belongs to the shared header, so the base class handles
    // closing and tab switching.
    if (name != "Image_baidi_1" && name != "Button_buy") {
        VipBaseView::onButtonTouchEvent(sender, type);
        return;
    }
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The list may have been replaced since the row was made: the index is checked again.
    tw::Kro::KroWareInfo* ware = handler ? VipRules::wareAt(handler->getWares(), widget->getTag()) : nullptr;
    KroChannelService* channel = KroChannelService::getInstance();
    if (!ware || !channel) return;
    // The price is passed on in hundredths as stored, not in the whole units the row shows.
    channel->reqRecharge(ware->price, ware->wareId, ware->name.c_str(), ware->channelProductId.c_str());
}

void VipRechargeView::onUpdate(UpdateListenerEvent& event) {
    if (event.type == Ev::EventTypeBuyWare) {
        // The purchase's own confirmation comes from the server's notices; this is only logged.
        tw::Log("VipRechargeView: test pay ok!");
    } else if (event.type == Ev::EventTypeWaresListNotify) {
        reLoad();
    }
}
