/*
 * Lists the bag's sell-only items with their total worth and sells them through a chain of server
 * requests. init() filters the items into m_items, builds their rows and sums the total. A press
 * calls sellLast(), which takes the last entry off m_items and sends it; the server's event
 * reaches onSold(), which sends the next one or closes the popup. m_selling links the two and is
 * true only while an answer is awaited.
 */
#include "Classes/shop/FastSellPopBox.h"

#include <cstdint>
#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr int32_t kSellOnlySubType = 2;
}

FastSellPopBox* FastSellPopBox::create() {
    auto* box = new FastSellPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool FastSellPopBox::init() {
    if (!PopBox::init()) return false;
    setName("FastSellPopBox");
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (Widget* close = Helper::seekWidgetByName(root, "Button_3")) registerBtnClose(close);
    if (Widget* sell = Helper::seekWidgetByName(root, "Button_9"))
        sell->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    auto* list = Helper::seekByName<eng::ui::ListView*>(root, "ListView_45");
    // The row loop below reads its items without a null check and relies on this predicate turning
    // null entries away.
    if (BagItems* bag = BagItems::peekInstance())
        bag->fliterItems(m_items, [](ItemValue* item) {
            return item && item->isMainType(tw::Kro::KroPlayerItemTypeItem) &&
                   item->getItemSubType() == kSellOnlySubType;
        });
    Widget* rowTemplate = Helper::seekWidgetByName(root, "Image_wupin");
    // The template itself stays hidden; a clone copies that state, so each row is made visible
    // again.
    if (rowTemplate) rowTemplate->setVisible(false);
    if (!m_items.empty() && list && rowTemplate) {
        list->removeAllItems();
        for (const tw::Ref<ItemValue>& item : m_items) {
            Widget* row = rowTemplate->clone();
            row->setVisible(true);
            if (BagItemIconWidget* icon =
                    NamedWidgets::putIcon(Helper::seekWidgetByName(row, "Image_wp"), item.Get()))
                icon->showCount(true);
            NamedWidgets::setText(row, "Label_5", item->getItem() ? item->getItem()->m_name : std::string());
            list->pushBackCustomItem(row);
            // In 64 bits, and held at the top rather than wrapping: stacks can be large.
            const uint64_t worth =
                uint64_t{item->m_count} * (item->getItem() ? item->getItem()->m_sellPrice : 0);
            // Comparing with the room left avoids the overflow itself: with 5 left below the
            // maximum, a worth of 10 gives the maximum, while a worth of 3 is added normally.
            m_total = worth > UINT64_MAX - m_total ? UINT64_MAX : m_total + worth;
            NamedWidgets::setText(root, "BitmapLabel_8", std::to_string(m_total));
        }
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypeUseItem, [](void* target, UpdateListenerEvent&) {
            static_cast<FastSellPopBox*>(target)->onSold();
        });
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_di"));
    return true;
}

// The dispatcher holds a raw pointer to this popup, which must be withdrawn before the object is
// gone.
FastSellPopBox::~FastSellPopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void FastSellPopBox::sellLast() {
    if (m_items.empty()) return;
    // This reference keeps the item alive after pop_back() drops the one held by the list.
    tw::Ref<ItemValue> item = m_items.back();
    m_items.pop_back();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    m_selling = true;
    handler->onReqSellItem(static_cast<tw::Kro::KroPlayerItemType>(item->getItemMainType()),
                           item->getItemId(), item->m_count);
}

// With items A, B and C, the press sends C, its answer sends B, the next answer sends A, and the
// answer to A finds the list empty and closes the popup.
void FastSellPopBox::onSold() {
    // Only the answer to a sale of ours moves on: the player's press starts the run.
    if (!m_selling) return;
    m_selling = false;
    if (m_items.empty()) {
        close(false);
        return;
    }
    sellLast();
}

void FastSellPopBox::onButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || m_selling) return;
    sellLast();
}
