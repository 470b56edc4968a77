#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"

// Apart from the icon's drawing: the tip is the only part that needs the tip panels.
void ItemIconWidget::showTouchTip(bool enable) {
    setTouchEnabled(enable);
    if (!enable) return;
    m_touchTip = nullptr;
    // The tip shows the item the icon holds when the finger goes down.
    m_touchTip = TouchTip::create(
        this, [this](eng::ui::Widget*, unsigned) -> eng::Node* { return KroUI::createItemTip(m_item.Get()); },
        kTipUserData);
}
