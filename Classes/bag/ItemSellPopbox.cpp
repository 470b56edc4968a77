/*
 * Lets the player pick how many pieces of a bag entry to sell and sends the sale once confirmed.
 * Button touches and the frame update both drive one SellCount, which holds the number and the
 * held-button repeat, and the labels are redrawn from it. Sell opens a question box whose callback
 * sends the request; the popup itself closes later, when the dispatcher reports a use-item event.
 * init() must build the layout and the count before the count labels are refreshed.
 */
#include "Classes/bag/ItemSellPopbox.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kMinus = "Button_25";
const char* const kPlus = "Button_26";
const char* const kAll = "Button_27";
const char* const kSell = "Button_equip";
}  // namespace

ItemSellPopbox* ItemSellPopbox::create(ItemValue* entry) {
    auto* box = new ItemSellPopbox();
    // A failed box never reaches the autorelease pool, so it is deleted here; its destructor must
    // therefore cope with a half-built popup.
    if (!box->init(entry)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ItemSellPopbox::init(ItemValue* entry) {
    if (!entry || !PopBox::init()) return false;
    setName("ItemSellPopbox");
    m_entry = entry;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    m_root = root;
    const ItemBase* item = entry->getItem();
    const uint32_t price = item ? item->m_sellPrice : 0;
    // The count is fixed now: the server judges what is really held.
    m_count.reset(new SellCount(entry->m_count, price));
    NamedWidgets::setText(root, "BitmapLabel_16", std::to_string(price));
    NamedWidgets::setText(root, "Label_14", std::to_string(entry->m_count));
    NamedWidgets::setText(root, "Label_6", item ? item->m_name : std::string());
    NamedWidgets::putIcon(Helper::seekWidgetByName(root, "Image_equipicon"), entry);
    for (const char* name : {"Label_28", "Label_29"})
        KroUI::setTextShadowByName(name, root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    for (const char* name : {kMinus, kPlus, kAll, kSell})
        if (Widget* button = Helper::seekWidgetByName(root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    if (Widget* close = Helper::seekWidgetByName(root, "Button_13")) registerBtnClose(close);
    // Needs m_root and m_count, both set above; it fills the count and total labels, so 5 pieces
    // at 20 open as "1/5" and 20.
    doSelectCount(1);
    scheduleUpdate();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypeUseItem, [](void* target, UpdateListenerEvent&) {
            static_cast<ItemSellPopbox*>(target)->onSold();
        });
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_bg"));
    return true;
}

ItemSellPopbox::~ItemSellPopbox() {
    unscheduleUpdate();
    // The bus calls back through a bare pointer to this popup, so the registration must not
    // outlive it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void ItemSellPopbox::doSelectCount(int64_t n) {
    if (!m_count) return;
    m_count->select(n);
    refreshLabels();
}

void ItemSellPopbox::refreshLabels() {
    NamedWidgets::setText(m_root, "BitmapLabel_17",
                          std::to_string(m_count->selected()) + "/" + std::to_string(m_count->maximum()));
    NamedWidgets::setText(m_root, "BitmapLabel_18", std::to_string(m_count->total()));
}

void ItemSellPopbox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || !m_count) return;
    const std::string& name = widget->getName();
    // Any button but plus and minus gives None, so pressing or releasing it steps nothing and
    // still stops a running repeat.
    const SellCount::Direction step =
        name == kPlus ? SellCount::Plus : (name == kMinus ? SellCount::Minus : SellCount::None);
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            m_count->press(step);
            break;
        case Widget::TouchEventType::ENDED:
            m_count->release(step);
            if (name == kAll) m_count->select(m_count->maximum());
            refreshLabels();
            if (name == kSell) confirm();
            break;
        case Widget::TouchEventType::CANCELED:
            // A cancelled touch ends the repeat without the step a release would add; steps
            // already made while held stay.
            m_count->cancel();
            break;
        default:
            break;
    }
}

void ItemSellPopbox::update(float dt) {
    PopBox::update(dt);
    if (!m_count || m_count->direction() == SellCount::None) return;
    // A held button moves the count only on some frames, so the label texts are rebuilt just when
    // it changed; at the maximum a held plus changes nothing.
    const uint32_t before = m_count->selected();
    m_count->tick(dt);
    if (m_count->selected() != before) refreshLabels();
}

// The callback holds its own reference to the entry and a copy of the count, so the request sells
// the number chosen when the question opened, whatever happens to this popup meanwhile.
void ItemSellPopbox::confirm() {
    tw::Ref<ItemValue> entry = m_entry;
    const uint32_t count = m_count->selected();
    MessageTipBox* query = MessageTipBox::createQuery(
        kConfirmText, [entry, count](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            eng::log("ItemSellPopbox::onButtonTouchEvent sell");
            // A stack of none has nothing to sell.
            if (e == MessageTipBox::MessageBoxEventConfirm && count > 0)
                if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                    handler->onReqSellItem(static_cast<tw::Kro::KroPlayerItemType>(entry->getItemMainType()),
                                           entry->getItemId(), count);
            return true;
        });
    GameApp* app = GameApp::peekInstance();
    if (query && app) app->showPopBox(query, true);
}

// Either service may be absent; the popup closes all the same.
void ItemSellPopbox::onSold() {
    if (SoundService* sound = SoundService::getInstance()) sound->playEffect("sound/getGold.mp3", false);
    if (GameApp* app = GameApp::peekInstance()) app->showWaiting(false, 1.0f);
    close(false);
}
