/*
 * Shows one shop, chosen by its kind from the ShopCatalog rows, and keeps it up to date. The init
 * step builds the layout and listens on the update bus, onEnter requests the goods, and onShopInfo
 * fills the grid from the answer. The m_values list runs parallel to the grid, so one index finds
 * the good to buy and the cell to mark as sold. The balance and the refresh query depend on the
 * kept m_shop record, which is empty until the first answer. For a hidden shop that is open,
 * update also runs the countdown and closes the popup at its end.
 */
#include "Classes/shop/StoreView.h"

#include <cstdint>
#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shop/FastSellPopBox.h"
#include "Classes/shop/ItemBuyPopBox.h"
#include "Classes/shop/ShopCatalog.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "framework/core/Time.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {

constexpr float kTalkSeconds = 0.3f;
// How long the shopkeeper's bubble stays fully open, and also how long the portrait ignores
// presses after one.
constexpr float kTalkHoldSeconds = 3.0f;
constexpr float kPressedScale = 0.95f;
// The currencies the balance panel knows.
constexpr uint32_t kBalanceCurrencies = 8;
// The bag's sell-only items: main type 0, sub type 2.
constexpr int32_t kSellOnlySubType = 2;

// The test handed to the bag's filter when the shop opens; a null item simply doesn't match.
bool isSellOnly(ItemValue* item) {
    return item && item->isMainType(tw::Kro::KroPlayerItemTypeItem) &&
           item->getItemSubType() == kSellOnlySubType;
}

}  // namespace

// ---- StoreItemView ----------------------------------------------------------------------------

StoreItemView* StoreItemView::create(StoreItemValue* value, Widget* cellTemplate) {
    auto* cell = new StoreItemView();
    // Init fails without a value or a template. The cell is then deleted directly, since it has no
    // other owner yet.
    if (!cell->init(value, cellTemplate)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Copies the template's look and children onto this object. A clone of the template would have the
// template's class, without the press scaling and the sold-out handling defined here. Everything
// that looks up a child by name must come after the copying.
bool StoreItemView::init(StoreItemValue* value, Widget* cellTemplate) {
    if (!value || !cellTemplate || !eng::ui::ImageView::init()) return false;
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(cellTemplate)) copySpecialProperties(image);
    copyProperties(cellTemplate);
    copyClonedWidgetChildren(cellTemplate);
    setContentSize(cellTemplate->getContentSize());
    m_value = value;
    // The centre anchor makes the pressed cell shrink towards its middle. The position then puts
    // it in the middle of a holder of equal size: a 200 by 260 cell sits at 100, 130.
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setPosition(eng::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    NamedWidgets::putIcon(Helper::seekWidgetByName(this, "Image_equip"), value);
    // Room enough for any 64-bit value, which has at most 20 digits. The price is for the whole
    // offer: 5 pieces at 120 each show 600.
    char price[24];
    // In 64 bits: a large offer's price passes 2^32 (a 16-bit count times a 32-bit price).
    std::snprintf(price, sizeof price, "%llu",
                  static_cast<unsigned long long>(uint64_t{value->m_unitPrice} * value->m_count));
    NamedWidgets::setText(this, "BitmapLabel_20", price);
    NamedWidgets::show(this, "Image_out", false);
    NamedWidgets::loadImage(this, "Image_68",
                            KroUI::getMoneyIconWithCurrencyType(static_cast<int>(value->m_currency)));
    setTouchEnabled(true);
    // Comes last because it settles the touch state: an offer that arrives with a count of 0 is
    // shown as sold out and can't be pressed.
    setCount(value->m_count);
    return true;
}

// Writes the count into the value object that StoreView also keeps in m_values, so both see the
// same number. At 0 the sold-out picture appears and presses stop. The price text is left alone,
// so a bought offer still shows what it cost.
void StoreItemView::setCount(unsigned count) {
    NamedWidgets::show(this, "Image_out", count == 0);
    if (m_value) m_value->m_count = count;
    setTouchEnabled(count != 0);
    // Must follow the new count, because the name line is built from m_value: a count of 5 gives
    // the item's name and "×5".
    showName();
}

void StoreItemView::showName() {
    if (!m_value) return;
    const std::string name = m_value->getItem() ? m_value->getItem()->m_name : std::string();
    NamedWidgets::setText(this, "Label_name", name + "×" + std::to_string(m_value->m_count));
}

void StoreItemView::onPressStateChangedToNormal(bool) { setScale(1.0f); }
void StoreItemView::onPressStateChangedToPressed(bool) { setScale(kPressedScale); }
// A cell can be disabled while it is held down; without this reset it would stay at the pressed
// size.
void StoreItemView::onPressStateChangedToDisabled() { setScale(1.0f); }

// ---- StoreView --------------------------------------------------------------------------------

StoreView* StoreView::create(StoreType kind) {
    auto* view = new StoreView();
    if (!view->init(kind)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool StoreView::init(StoreType kind) {
    const ShopCatalog::Row* row = ShopCatalog::row(kind);
    // An unknown kind fails here, before anything is built; the code below uses the row without
    // checking it again.
    if (!row || !PopBox::init()) return false;
    m_kind = kind;
    setName(row->nodeName);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* cell = Helper::seekWidgetByName(m_root, "Image_shiban")) {
        // The member takes its reference before the cell leaves its parent, whose reference may be
        // the last one. The pattern itself is never shown; StoreItemView copies it for each good.
        m_cellTemplate = cell;
        cell->removeFromParent();
    }
    m_balance = Helper::seekWidgetByName(m_root, "Image_upmoney");
    Widget* nextFlash = Helper::seekWidgetByName(m_root, "Image_next_flash");
    Widget* timeDown = Helper::seekWidgetByName(m_root, "Image_time_down");
    // Both time boxes hold a label named "Label_8", so each search starts from its own box. A
    // search from the root would find the same label twice.
    m_refreshTime = nextFlash ? Helper::seekByName<eng::ui::Text*>(nextFlash, "Label_8") : nullptr;
    m_openTime = timeDown ? Helper::seekByName<eng::ui::Text*>(timeDown, "Label_8") : nullptr;
    if (m_refreshTime) m_refreshTime->setString("");
    m_refreshCost = Helper::seekByName<eng::ui::TextBMFont*>(m_root, "BitmapLabel_19");
    if (m_refreshCost) m_refreshCost->setString("");
    m_refreshIcon = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_27");

    // The grid is only created here and stays without a parent until the opening animation has
    // finished. The m_grid reference keeps it alive meanwhile, and goods that arrive early can
    // already be put into it.
    m_grid = FTableView::create();
    if (!m_grid) return false;
    m_grid->setName(kGridName);
    m_grid->setSizeType(Widget::SizeType::PERCENT);
    m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_grid->setClippingEnabled(true);
    m_grid->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    m_grid->setBounceEnabled(true);
    m_grid->setItemsMargin(eng::Vec2(0, 5));
    m_grid->addEventListener(
        [this](eng::Ref* sender, FTableViewEventType type) { onFTableListener(sender, type); });

    // One handler serves the two buttons and the portrait; it tells them apart by widget name.
    auto press = [this](eng::Ref* sender, Widget::TouchEventType type) { onButtonTouchEvent(sender, type); };
    for (const char* name : {"Button_shuaxin", "Button_back"})
        if (Widget* b = Helper::seekWidgetByName(m_root, name)) b->addTouchEventListener(press);
    m_shopId = row->shopId;

    // The shops with the menu bar show gold and diamonds there; the others their own balance.
    const bool withBar = ShopCatalog::showsMenuBar(kind);
    if (withBar) MainMenuHosts::attach(MainMenuHosts::HostShop, m_root);
    if (m_balance) m_balance->setVisible(!withBar);

    m_hiddenShopId = ShopCatalog::hiddenShopId(kind);
    PlayerDatas* player = PlayerDatas::getInstance();
    tw::Kro::ShopShowInfo* open =
        m_hiddenShopId && player ? ShopCatalog::findOpen(player->m_shopShowInfos, m_hiddenShopId) : nullptr;
    // From here on a nonzero id means a hidden shop that is open now, and this is what switches on
    // the countdown in update. An ordinary shop, or a hidden one not found open, keeps 0 and shows
    // the next refresh time instead.
    if (!open) m_hiddenShopId = 0;
    if (timeDown) timeDown->setVisible(open != nullptr);
    if (nextFlash) nextFlash->setVisible(open == nullptr);
    // The countdown is in milliseconds and the text is made from whole seconds: 90500 gives 90.
    // The update method takes over from the next frame.
    if (open && m_openTime) m_openTime->setString(Tools::getTimeDownString(open->countdown / 1000));

    NamedWidgets::loadImage(m_root, "Image_caidai", row->banner);
    m_portrait = Helper::seekWidgetByName(m_root, "Image_tu");
    if (m_portrait) {
        m_portrait->setTouchEnabled(true);
        m_portrait->addTouchEventListener(press);
        NamedWidgets::loadImage(m_root, "Image_tu", row->portrait);
    }
    updateGoldLabel();
    setRechargeSystemName(ShopCatalog::statisticsName(kind));

    m_bubble = Helper::seekWidgetByName(m_root, "Image_dialogue");
    m_line = Helper::seekByName<eng::ui::Text*>(m_root, "Label_12");
    if (m_bubble) {
        // Fully transparent and at scale 0, the state from which talkRandom fades and grows the
        // bubble.
        m_bubble->setOpacity(0);
        m_bubble->setScale(0);
    }

    scheduleUpdate();
    // The bus holds a plain pointer to this view until the destructor removes it. The goods are
    // requested later, in onEnter, so their answer finds the listener ready.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this, [](void* target, UpdateListenerEvent& e) { static_cast<StoreView*>(target)->onUpdate(e); },
            {Ev::EventTypeBuyShopItem, Ev::EventTypeGetShopInfo});
    // No guide runs inside the shop; the ones behind it stay paused.
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; }, [](GuideStep*, bool) { return false; });
    SoundService::getInstance()->playBackgroundMusic(kMusic, true);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_di"));
    return true;
}

// Undoes both registrations made with this view's pointer. Left in place, the bus or the guide
// would call into a deleted view, and the guides behind the shop would stay paused.
StoreView::~StoreView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Asks for the goods each time the view enters the scene, so a shop that is shown again gets a
// fresh list. Until the answer comes, the balance is drawn from the record kept before, if there
// is one.
void StoreView::onEnter() {
    PopBox::onEnter();
    updateGoldLabel();
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqStoreItemList(m_shopId);
}

void StoreView::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    // The parent check makes this happen once, even if the callback runs again; otherwise the grid
    // would be added twice and get a second scroll bar.
    if (m_grid && !m_grid->getParent()) {
        if (Widget* panel = Helper::seekWidgetByName(m_root, "Panel_sale")) {
            panel->addChild(m_grid.get());
            ScrollBar::create(m_grid.get());
        }
    }
    BagItems* bag = BagItems::peekInstance();
    // If the bag holds a sell-only item, the quick sale box opens on top of the shop. The bag may
    // not exist yet, hence the null check.
    if (bag && bag->fliterItem(isSellOnly)) {
        if (FastSellPopBox* sale = FastSellPopBox::create()) GameApp::getInstance()->showPopBox(sale, true);
    }
}

// Does nothing for ordinary shops and nothing more once the countdown has closed this one. The
// remaining time is worked out each frame from the current clock, not by subtracting frame times,
// so slow frames cause no drift.
void StoreView::update(float) {
    if (!m_hiddenShopId || m_closedByCountdown) return;
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player) return;
    int64_t left = 0;
    const ShopCatalog::Countdown state = ShopCatalog::stepCountdown(player->m_shopShowInfos, m_hiddenShopId,
                                                                    tw::GetCurrentTimeMillis(), &left);
    if (state == ShopCatalog::Countdown::Running) {
        if (m_openTime) m_openTime->setString(Tools::getTimeDownString(static_cast<uint64_t>(left / 1000)));
    } else if (state == ShopCatalog::Countdown::Closed) {
        // Once: the popup goes and the main city takes its hidden-shop buttons down.
        m_closedByCountdown = true;
        close(false);
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdateShopRefreshTime);
    }
}

// The cast to the shop answer is made only when both the bus event and the service's own type
// match. A purchase is passed on as it is, because onBought checks the payload itself.
void StoreView::onUpdate(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    if (!service) return;
    if (event.type == Ev::EventTypeGetShopInfo && service->type == tw::Kro::KroGetShopInfoEvent::kOwnType) {
        onShopInfo(static_cast<tw::Kro::KroGetShopInfoEvent*>(service)->shop.Get());
    } else if (event.type == Ev::EventTypeBuyShopItem) {
        onBought(*service);
    }
}

void StoreView::onShopInfo(tw::Kro::ShopInfo* shop) {
    if (!shop || !m_grid) return;
    // The grid and m_values are emptied together and filled in step below. If only one were
    // cleared, a press would open the wrong good.
    m_grid->removeAllItems();
    m_values.clear();
    m_shop = shop;
    for (const tw::Ref<tw::Kro::ShopItem>& offer : shop->items) {
        tw::Ref<StoreItemValue> value = KroNetworkUitls::createStoreItemValue(offer);
        if (!value) continue;  // an unknown good is left out
        if (Widget* item = createItem(value.Get())) {
            // The tag is the good's index, taken before the list grows. A good enters the list
            // only if it has a cell, so the two never shift apart: of three offers with the second
            // unknown, the third gets index 1 in both.
            item->setTag(static_cast<int>(m_values.size()));
            m_values.push_back(value);
            m_grid->pushBackCustomItem(item);
        }
    }
    if (m_refreshTime) m_refreshTime->setString(ShopCatalog::refreshTimeText(shop->value4));
    char cost[16];
    std::snprintf(cost, sizeof cost, "%u", shop->refreshPrice);
    if (m_refreshCost) m_refreshCost->setString(cost);
    if (m_refreshIcon) {
        const std::string icon = KroUI::getMoneyIconWithCurrencyType(static_cast<int>(shop->refreshCurrency));
        // With no icon for the currency, the picture already there stays.
        if (!icon.empty()) m_refreshIcon->loadTexture(icon);
    }
    talkRandom();
    // Follows the new m_shop, since the record decides which currency the balance shows.
    updateGoldLabel();
}

// The cell goes into a plain holder of the same size. The grid places the holder, so the cell can
// shrink under a press without moving its neighbours. The holder's tag is the index, while the
// cell's is kCellTag, by which onBought finds it.
Widget* StoreView::createItem(StoreItemValue* value) {
    StoreItemView* cell = StoreItemView::create(value, m_cellTemplate.get());
    if (!cell) return nullptr;
    cell->setTag(kCellTag);
    eng::ui::Layout* holder = eng::ui::Layout::create();
    holder->setContentSize(cell->getContentSize());
    holder->addChild(cell);
    return holder;
}

void StoreView::onBought(const Ev& event) {
    // A payload of another type becomes null here. Such an event, or a purchase in another shop,
    // marks no cell, but the shopkeeper still speaks and the balance is still redrawn.
    auto* bought = dynamic_cast<tw::Kro::KroGameServerBuyShopItemCommand*>(event.payload.Get());
    if (bought && bought->storeType == m_shopId && m_shop) {
        // The first offer of that slot in the kept record; its grid item sits at the same place
        // among the goods that were shown.
        for (size_t i = 0; i < m_values.size(); ++i) {
            // The slot is the server's number and not the grid index. With slots 1, 2 and 3 and
            // the second good left out, slot 3 is found at index 1.
            if (m_values[i]->m_slotIndex != bought->slot) continue;
            Widget* item = m_grid ? m_grid->getItem(static_cast<long>(i)) : nullptr;
            // The whole offer counts as bought, so its count drops straight to 0, which also stops
            // further presses.
            if (auto* cell = item ? dynamic_cast<StoreItemView*>(item->getChildByTag(kCellTag)) : nullptr)
                cell->setCount(0);
            break;
        }
    }
    talkRandom();
    updateGoldLabel();
}

// Shows the player's amount of the currency this shop refreshes with: 0 is gold, 1 is diamonds,
// and 2 to 7 are looked up as coins. Without a shop record, the player's info or a known currency,
// the old text stays.
void StoreView::updateGoldLabel() {
    if (!m_shop || m_shop->refreshCurrency >= kBalanceCurrencies || !m_balance) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* info = handler ? handler->getKroPlayerInfo() : nullptr;
    if (!info) return;
    const uint32_t currency = m_shop->refreshCurrency;
    unsigned long long amount = 0;
    if (currency == 0)
        amount = info->gold;
    else if (currency == 1)
        amount = info->diamond;
    else
        amount = static_cast<unsigned long long>(info->getCoin(static_cast<tw::Kro::KroCurrency>(currency)));
    char text[32];
    std::snprintf(text, sizeof text, "%llu", amount);
    NamedWidgets::setText(m_balance, "BitmapLabel_upmoney", text);
    if (auto* coin = Helper::seekByName<eng::ui::Button*>(m_balance, "Button_coin")) {
        const std::string icon = KroUI::getMoneyIconWithCurrencyType(static_cast<int>(currency));
        if (!icon.empty()) coin->loadTextureNormal(icon);
    }
}

// Shows the line from this shop's catalogue row, then opens the bubble in 0.3 seconds, holds it
// for 3 and closes it in 0.3, which makes 3.6 in all.
void StoreView::talkRandom() {
    const ShopCatalog::Row* row = ShopCatalog::row(m_kind);
    if (m_line && row) m_line->setString(row->line);
    if (!m_bubble) return;
    // A bubble still playing starts over. Otherwise the earlier run would close it in the middle
    // of the new one.
    m_bubble->stopAllActions();
    m_bubble->runAction(
        eng::Sequence::create(eng::Spawn::createWithTwoActions(eng::ScaleTo::create(kTalkSeconds, 1.0f),
                                                               eng::FadeIn::create(kTalkSeconds)),
                              eng::DelayTime::create(kTalkHoldSeconds),
                              eng::Spawn::createWithTwoActions(eng::ScaleTo::create(kTalkSeconds, 0.0f),
                                                               eng::FadeOut::create(kTalkSeconds)),
                              nullptr));
}

void StoreView::askRefresh() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    // Before the first shop answer there is no price to ask about, so the request goes out without
    // a query.
    if (!m_shop) {
        handler->onReqRefreshStore(m_shopId);
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "显示一批新货物需要消耗%u%s是否继续？", m_shop->refreshPrice,
                  ShopCatalog::currencyName(m_shop->refreshCurrency).c_str());
    // The callback gets its own copy of the id and looks up the handler again, so it needs nothing
    // from this view, which may be closed by the time the player answers.
    const uint32_t shopId = m_shopId;
    MessageTipBox* query =
        MessageTipBox::createQuery(text, [shopId](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm)
                if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->onReqRefreshStore(shopId);
            return true;
        });
    if (query) GameApp::getInstance()->showPopBox(query, true);
}

void StoreView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    const std::string& name = widget->getName();
    if (name == "Button_shuaxin") {
        askRefresh();
    } else if (name == "Button_back") {
        close(false);
        // The shop's music was started in init, so leaving by this button puts the main music
        // back.
        SoundService::playMainloopMusic();
    } else if (name == "Image_tu") {
        talkRandom();
        Widget* portrait = widget;
        // Presses on the portrait are ignored for 3 seconds, so repeated taps can't keep
        // restarting the bubble.
        portrait->setTouchEnabled(false);
        // The wait runs on the view and not on the bubble, because talkRandom stops all of the
        // bubble's actions and would cancel the step that makes the portrait pressable again.
        runAction(eng::Sequence::createWithTwoActions(
            eng::DelayTime::create(kTalkHoldSeconds),
            eng::CallFunc::create([portrait] { portrait->setTouchEnabled(true); })));
    }
}

void StoreView::onFTableListener(eng::Ref*, FTableViewEventType type) {
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED || !m_grid) return;
    const int index = m_grid->getCurSelectedIndex();
    // Rejects an index below 0 or past the list before it is used. The buy box receives the same
    // value object that the cell shows.
    if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
    if (ItemBuyPopBox* box = ItemBuyPopBox::create(m_values[static_cast<size_t>(index)].Get(), m_shopId))
        GameApp::getInstance()->showPopBox(box, true);
}
