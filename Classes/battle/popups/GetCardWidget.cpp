/*
 * Builds a popup for a collected card and keeps it up until its button is tapped. The layout is
 * loaded once in init, which starts the endless glow and light actions on its widgets and ties the
 * button to onButtonTouchEvent. That handler starts the closing and then tells the bus that the
 * card was taken.
 */
#include "Classes/battle/popups/GetCardWidget.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/data/Tools.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// From opacity o up to full, back, down to nothing and back: two seconds a cycle.
eng::ActionInterval* twinkle(uint8_t o) {
    // Each duration is proportional to its opacity distance, so the fade speed stays the same: for
    // o = 51, up is 0.8 and down is 0.2, and the four fades take 0.8 + 0.8 + 0.2 + 0.2 = 2
    // seconds. The cycle ends at o, where the next one begins, so the repeat shows no jump.
    const float up = (255 - o) / 255.0f;
    const float down = o / 255.0f;
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::FadeTo::create(up, 255), eng::FadeTo::create(up, o),
                              eng::FadeTo::create(down, 0), eng::FadeTo::create(down, o), nullptr));
}

}  // namespace

GetCardWidget* GetCardWidget::create(int cardId) {
    auto* box = new GetCardWidget();
    if (!box->init(cardId)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool GetCardWidget::init(int cardId) {
    if (!PopBox::init()) return false;
    m_cardId = cardId;
    m_layout = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_layout) return false;
    addChild(m_layout);
    if (Widget* ok = Helper::seekWidgetByName(m_layout, "Button_ok"))
        ok->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    // 5 degrees every 0.1 seconds is 50 degrees a second, a full turn in 7.2 seconds.
    if (Widget* white = Helper::seekWidgetByName(m_layout, "Image_white"))
        white->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 5.0f)));
    for (int k = 1; k <= kLights; ++k) {
        Widget* light = Helper::seekWidgetByName(m_layout, "Image_p" + std::to_string(k));
        if (!light) continue;
        // A random start opacity puts the lights out of step with one another. It must be set
        // before the action runs, because twinkle computes its times from that same value.
        const uint8_t o = static_cast<uint8_t>(Tools::getRand(255));
        light->setOpacity(o);
        light->runAction(twinkle(o));
    }
    return true;
}

void GetCardWidget::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    // Only a finished tap counts, and one that arrives while the box is already closing is
    // dropped, so it does not send the bus code again.
    if (type != Widget::TouchEventType::ENDED || isClosing()) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w || w->getName() != "Button_ok") return;
    close(true);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateChanceCardTaken);
}
