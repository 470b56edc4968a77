/*
 * Asks the player to confirm the purchase of a seat and reports a yes through the callback given
 * to create; it sends no request itself. init loads the layout, wires both buttons and registers a
 * guide listener, which the destructor takes off again.
 */
#include "Classes/battle/popups/UnlockSeatPopBox.h"

#include <utility>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

// Returns an autoreleased box, so the caller must show or retain it to keep it. A failed init
// gives null.
UnlockSeatPopBox* UnlockSeatPopBox::create(eng::Ref* opener, int seat, unsigned price, Purchase purchase) {
    auto* box = new UnlockSeatPopBox();
    if (!box->init(opener, seat, price, std::move(purchase))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Returns 0 for a seat outside 1 to 3 or while there is no player record, so 0 does not mean that
// the seat is free.
unsigned UnlockSeatPopBox::priceOf(unsigned seat) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroPlayerInfo* info = handler ? handler->getKroPlayerInfo() : nullptr;
    if (!info) return 0;
    // The three 16-bit values after the seat mask price seats 1, 2 and 3.
    switch (seat) {
        case 1:
            return info->reserved3;
        case 2:
            return info->reserved4;
        case 3:
            return info->reserved5;
        default:
            return 0;
    }
}

UnlockSeatPopBox::~UnlockSeatPopBox() {
    // The listener is registered under this pointer and must not outlive the box. This also runs
    // after an init that failed before registering.
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

bool UnlockSeatPopBox::init(eng::Ref* opener, int seat, unsigned price, Purchase purchase) {
    // An empty callback is refused here because Button_ok calls it without a check.
    if (!PopBox::init() || !purchase) return false;
    m_opener = opener;
    m_purchase = std::move(purchase);
    m_seat = seat;
    m_price = price;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (auto* label = eng::ui::Helper::seekByName<eng::ui::Text*>(root, "Label_shuliang"))
        label->setString(std::to_string(price));
    for (const char* name : {"Button_cancel", "Button_ok"}) {
        if (eng::ui::Widget* b = eng::ui::Helper::seekWidgetByName(root, name)) {
            b->setTouchEnabled(true);
            b->addTouchEventListener(
                [this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        }
    }
    if (UiGuide* guide = UiGuide::get()) {
        eng::ui::Widget* ok = eng::ui::Helper::seekWidgetByName(root, "Button_ok");
        // The second callback claims only the buy step, and claims it even when the button cannot
        // be shown.
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [ok](GuideStep* step, bool) {
                UiGuide* g = UiGuide::get();
                if (!g || g->getStepType(step) != kGuideStepBuy) return false;
                if (ok && ok->isVisible()) g->showStep(step, ok);
                return true;
            });
    }
    return true;
}

void UnlockSeatPopBox::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    // A second tap while the box is closing is ignored; otherwise it could run the purchase twice.
    if (type != eng::ui::Widget::TouchEventType::ENDED || isClosing()) return;
    auto* w = dynamic_cast<eng::ui::Widget*>(sender);
    if (!w) return;
    if (w->getName() == "Button_ok") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStepBuy, UiGuide::kFlagAdvance);
        // Runs before close, while the box that owns the callback is still open.
        m_purchase(static_cast<unsigned>(m_seat));
        close(false);
    } else if (w->getName() == "Button_cancel") {
        close(false);
    }
}
