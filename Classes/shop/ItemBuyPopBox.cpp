/*
 * Shows one shop offer for confirmation and sends the purchase request. init() keeps the offer and
 * the shop id, fills the labels from the offer and the player's bag, and leaves the descriptive
 * part to fillDescription(). The buy button sends the stored pair to the server without closing
 * anything; the popup closes when the dispatcher reports the purchase event, and the destructor
 * takes the listener off again.
 */
#include "Classes/shop/ItemBuyPopBox.h"

#include <cstdint>
#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

ItemBuyPopBox* ItemBuyPopBox::create(StoreItemValue* value, uint32_t shopId) {
    auto* box = new ItemBuyPopBox();
    if (!box->init(value, shopId)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ItemBuyPopBox::init(StoreItemValue* value, uint32_t shopId) {
    if (!value || !PopBox::init()) return false;
    // Must be set before fillDescription() runs, which reads the offer from here and does not take
    // it as a parameter.
    m_value = value;
    m_shopId = shopId;
    setName("ItemBuyPopBox");
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    NamedWidgets::show(root, "Image_19", true);
    NamedWidgets::putIcon(Helper::seekWidgetByName(root, "Image_equipicon"), value);
    NamedWidgets::setText(root, "Label_name", value->getItem() ? value->getItem()->m_name : std::string());
    BagItems* bag = BagItems::peekInstance();
    // Looked up by id and main type together; without a bag or a match held stays null, which is
    // shown as a count of 0.
    ItemValue* held =
        bag ? bag->getItemById(value->getItemId(), static_cast<uint32_t>(value->getItemMainType())) : nullptr;
    if (Widget* panel = Helper::seekWidgetByName(root, "Panel_14"))
        NamedWidgets::setText(panel, "BitmapLabel_count", std::to_string(held ? held->m_count : 0));
    fillDescription(root);
    if (auto* coin = Helper::seekByName<eng::ui::ImageView*>(root, "Image_jinbi")) {
        const std::string icon = KroUI::getMoneyIconWithCurrencyType(static_cast<int>(value->m_currency));
        if (!icon.empty()) coin->loadTexture(icon);
        coin->setVisible(true);
    }
    NamedWidgets::setText(root, "Label_buy_count", std::to_string(value->m_count));
    // Widened to 64 bits before multiplying: 100000 pieces at 50000 each cost 5000000000, more
    // than 32 bits can hold.
    NamedWidgets::setText(root, "BitmapLabel_cost",
                          std::to_string(uint64_t{value->m_count} * value->m_unitPrice));
    if (Widget* buy = Helper::seekWidgetByName(root, "Button_equip"))
        buy->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    if (Widget* close = Helper::seekWidgetByName(root, "Button_13")) registerBtnClose(close);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypeBuyShopItem, [](void* target, UpdateListenerEvent&) {
            static_cast<ItemBuyPopBox*>(target)->close(false);
        });
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_bg"));
    return true;
}

// Equipment gets its bonuses inside Label_desc_1 and its text in Label_desc_2; other goods get
// their text in Label_desc_1. The first label and the level are reset before the item is checked,
// so an offer without item data shows neither.
void ItemBuyPopBox::fillDescription(Widget* root) {
    auto* first = Helper::seekByName<eng::ui::Text*>(root, "Label_desc_1");
    if (first) first->setString("");
    NamedWidgets::show(root, "Label_need_lv", false);
    ItemBase* item = m_value->getItem();
    if (!item) return;
    if (m_value->isEquip() || m_value->isEquipFargment()) {
        // The level label comes back only when the equipment table has an entry for this id.
        if (const CEquipItemData* equip =
                CEquipItemData::getEquipItemData(static_cast<int>(m_value->getItemId()))) {
            NamedWidgets::show(root, "Label_need_lv", true);
            NamedWidgets::setText(root, "Label_need_lv", std::to_string(equip->m_needLevel));
        }
    }
    if (m_value->isEquip() && first) {
        eng::ui::RichText* bonuses = eng::ui::RichText::create();
        // Turns off sizing by content, so that the box set on the next line holds and long bonus
        // text wraps inside it.
        bonuses->ignoreContentAdaptWithSize(false);
        bonuses->setContentSize(first->getContentSize());
        bonuses->setAnchorPoint(eng::Vec2(0, 1));
        // Fractions of the label's size: in a label 200 wide the text starts at x = -100, with its
        // top edge on the label's top edge.
        bonuses->setNormalizedPosition(eng::Vec2(-0.5f, 1));
        KroUI::getRichElementsByItem(bonuses, m_value.Get());
        first->addChild(bonuses);
        NamedWidgets::setText(root, "Label_desc_2", item->m_desc);
    } else if (first) {
        first->setString(item->m_desc);
    }
}

ItemBuyPopBox::~ItemBuyPopBox() {
    // The listener was registered with a raw pointer to this popup and must not outlive it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void ItemBuyPopBox::onButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || !m_value) return;
    // Whole offers only: the request buys the full count at count times the unit price.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqBuyItem(m_shopId, m_value.Get());
}
