/*
 * Drives the two popups that buy gold or energy for diamonds. The base class loads one shared
 * layout, wires its buttons and the update bus, and leaves the figures, the request, the VIP view
 * and the reaction to virtual calls. A press on ok asks the VIP rule and then sends a request,
 * offers the VIP view or shows the limit message. The answer to a request comes over the bus and
 * reaches onBought, while player record notices only refresh the labels.
 */
#include "Classes/shop/PurchasePopBox.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shop/EconomyPopups.h"
#include "Classes/shop/VipRules.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {

constexpr int kStepBuy = 7;
constexpr int kToastTenths = 15;
constexpr const char* kFloatLayout = "duihuanjinbi.csb";

// Fetched anew on each call and never kept, so no popup holds on to a record that has been
// replaced. Null without a network handler or a record; the callers then work with zeros.
tw::Kro::KroPlayerInfo* playerRecord() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

}  // namespace

// ---- the shared part ---------------------------------------------------------------------------

bool PurchasePopBox::initPurchase(int boughtEvent) {
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // The gold popup clones this panel for its history rows, so the original stays hidden.
    NamedWidgets::show(m_root, "Panel_25", false);
    if (Widget* cancel = Helper::seekWidgetByName(m_root, "Button_cancel")) registerBtnClose(cancel);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {"Button_cancel", "Button_ok"})
        if (Widget* b = Helper::seekWidgetByName(m_root, name)) b->addTouchEventListener(press);
    // Both buttons: the close button's own handler is replaced, so cancel closes here too.
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_1"));
    // The bus hands the popup back as a plain pointer, so the destructor must unregister it, or a
    // later event would reach a deleted popup. boughtEvent is captured by value because the
    // listener outlives this call.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this,
                         [boughtEvent](void* target, UpdateListenerEvent& e) {
                             auto* box = static_cast<PurchasePopBox*>(target);
                             if (e.type == boughtEvent)
                                 box->onBought();
                             else
                                 box->loadData();
                         },
                         {boughtEvent, Ev::EventTypePlayerInfoNotify, Ev::EventTypePlayerPartialInfoNotify});
    return true;
}

PurchasePopBox::~PurchasePopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Needs m_root and the subclass's figures(), so each subclass calls it at the end of its init and
// not from a constructor. With 3 of 10 purchases left the last label reads 3/10.
void PurchasePopBox::loadData() {
    const Figures f = figures();
    NamedWidgets::setText(m_root, "Label_17_0", std::to_string(f.price));
    NamedWidgets::setText(m_root, "Label_17", std::to_string(f.amount));
    NamedWidgets::setText(m_root, "Label_percent", std::to_string(f.left) + "/" + std::to_string(f.total));
}

// Acts on the release alone, so one tap gives one action, and tells the buttons apart by their
// layout names.
void PurchasePopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    if (widget->getName() == "Button_cancel") {
        close(false);
        return;
    }
    if (widget->getName() != "Button_ok") return;
    PlayerDatas* player = PlayerDatas::getInstance();
    GameApp* app = GameApp::getInstance();
    // The purchases left are read again at the press, not taken from the label; a missing player
    // counts as VIP level 0.
    switch (VipRules::purchase(figures().left, player ? player->m_vipLevel : 0)) {
        case VipRules::Purchase::Buy:
            if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepBuy, 1);
            buy();
            break;
        case VipRules::Purchase::AskVip: {
            // Worked out now and captured by value, so that answering the query does not touch
            // this popup, which may be gone by then.
            const auto view = static_cast<PlayerDatas::ViewFlag>(vipView());
            MessageTipBox* query = MessageTipBox::createQuery(
                "VIP等级不够，是否提升VIP等级！", [view](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    if (e == MessageTipBox::MessageBoxEventConfirm)
                        GameApp::getInstance()->jumpView(view, true, false);
                    return true;
                });
            if (query) app->showPopBox(query, true);
            break;
        }
        case VipRules::Purchase::LimitReached:
            app->showMessage("今日购买次数已达上限！", kToastTenths);
            break;
    }
}

// ---- gold --------------------------------------------------------------------------------------

PurchaseGoldsPopBox* PurchaseGoldsPopBox::create() {
    // Construction has two phases: a popup whose init fails is deleted here and the caller gets
    // null. A good one is autoreleased, so the caller must pass it to an owner and must not delete
    // it.
    auto* box = new PurchaseGoldsPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool PurchaseGoldsPopBox::init() {
    if (!PopBox::init() || !initPurchase(Ev::EventTypeGoldExchange)) return false;
    setName("PurchaseGoldsPopBox");
    m_rowTemplate = Helper::seekWidgetByName(root(), "Panel_25");
    // Made transparent rather than invisible, because onBought fades it in by opacity and an
    // invisible node would stay unseen.
    if (Widget* title = Helper::seekWidgetByName(root(), "Image_lishi")) title->setOpacity(0);
    m_history = eng::ui::ListView::create();
    m_history->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_history->setSizeType(Widget::SizeType::PERCENT);
    m_history->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_history->setBounceEnabled(true);
    m_history->setItemsMargin(0);
    if (Widget* panel = Helper::seekWidgetByName(root(), "Panel_24")) panel->addChild(m_history);
    loadData();
    return true;
}

PurchasePopBox::Figures PurchaseGoldsPopBox::figures() const {
    tw::Kro::KroPlayerInfo* p = playerRecord();
    if (!p) return {0, 0, 0, 0};
    // Filled in the order price, amount, left, total: ValueB is what is paid, ValueA what is
    // received.
    return {p->goldBuyValueB, p->goldBuyValueA, p->goldBuyLeft, p->goldBuyTotal};
}

void PurchaseGoldsPopBox::buy() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqGoldExchange();
}

unsigned PurchaseGoldsPopBox::vipView() const { return PlayerDatas::ViewVip; }

void PurchaseGoldsPopBox::onBought() {
    // Both labels are read before the loadData at the end rewrites them, so the history row and
    // the floating text carry the figures on show when the event came.
    const std::string gold = NamedWidgets::getText(root(), "Label_17");
    const std::string paid = NamedWidgets::getText(root(), "Label_17_0");
    if (m_rowTemplate && m_history) {
        Widget* row = m_rowTemplate->clone();
        // The pattern panel is hidden and its clone takes that over, so the row must be made
        // visible itself.
        row->setVisible(true);
        row->setOpacity(255);
        NamedWidgets::setText(row, "Label_27", gold);
        NamedWidgets::setText(row, "Label_35", paid);
        m_history->pushBackCustomItem(row);
    }
    if (Widget* title = Helper::seekWidgetByName(root(), "Image_lishi"))
        title->runAction(eng::FadeIn::create(1.0f));
    if (auto* floating = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kFloatLayout))) {
        floating->setLocalZOrder(1000);
        root()->addChild(floating, 10000);
        // With the anchor in the middle, the position is that of the node's centre. On a root 600
        // high it starts at 210 and rises to 410 within one second.
        floating->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const eng::Size size = root()->getContentSize();
        floating->setPosition(eng::Vec2(size.width / 2, size.height * 0.35f));
        NamedWidgets::setText(floating, "BitmapLabel_3", gold);
        floating->runAction(eng::MoveBy::create(1.0f, eng::Vec2(0, 200)));
        if (eng::ui::ActionTimeline* timeline = eng::ui::LayoutReader::createTimeline(kFloatLayout)) {
            if (timeline->IsAnimationInfoExists("Animation0")) {
                floating->runAction(timeline);
                timeline->play("Animation0", false);
            }
        }
    }
    loadData();
}

// ---- energy ------------------------------------------------------------------------------------

PurchaseEnergyPopBox* PurchaseEnergyPopBox::create() {
    auto* box = new PurchaseEnergyPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool PurchaseEnergyPopBox::init() {
    if (!PopBox::init() || !initPurchase(Ev::EventTypeBuyEnergy)) return false;
    setName("PurchaseEnergyPopBox");
    // Turns the shared layout into its energy form: the history title goes for good, since no
    // history is kept here, and the caption and pictures are swapped.
    NamedWidgets::show(root(), "Image_lishi", false);
    NamedWidgets::setText(root(), "Label_huanqu", "用少量钻石换取大量体力");
    NamedWidgets::loadImage(root(), "Image_14", "common/tishi-duihuan-1.png");
    NamedWidgets::loadImage(root(), "Image_jinbi", "common/map-mainbutton-tili.png");
    loadData();
    return true;
}

PurchasePopBox::Figures PurchaseEnergyPopBox::figures() const {
    tw::Kro::KroPlayerInfo* p = playerRecord();
    if (!p) return {0, 0, 0, 0};
    return {p->energyBuyValueB, p->energyBuyValueA, p->energyBuyLeft, p->energyBuyTotal};
}

void PurchaseEnergyPopBox::buy() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqBuyEnergy();
}

unsigned PurchaseEnergyPopBox::vipView() const { return PlayerDatas::ViewVip2; }

void PurchaseEnergyPopBox::onBought() {
    tw::Kro::KroPlayerInfo* p = playerRecord();
    // The amount comes from the record as it stands at the event, not from the label as for gold,
    // and is 0 without a record.
    if (EnergyGotPopBox* got = EnergyGotPopBox::create(p ? p->energyBuyValueA : 0))
        GameApp::getInstance()->showPopBox(got, true);
    loadData();
}
