/*
 * Wraps a layout widget and forwards its touches to a callback the owner may assign at any time.
 * init finds the two look children by name and hooks the widget; the remaining calls pass state on
 * to the widget and do nothing, or answer false, without one.
 */
#include "Classes/ui/feedback/ChangeButton.h"

ChangeButton* ChangeButton::create(eng::ui::Widget* widget) {
    auto* b = new ChangeButton();
    if (!b->init(widget)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool ChangeButton::init(eng::ui::Widget* widget) {
    if (!widget) return false;
    m_widget = widget;
    m_callback = nullptr;
    m_normal = nullptr;
    m_selected = nullptr;
    // The first match of each kind wins: of "buy_normal" and "old_normal" the earlier child is
    // taken. A name holding both marks counts as normal only. A look that is not found stays null,
    // and init still succeeds.
    for (eng::Node* child : widget->getSceneGraphChildren()) {
        const std::string& name = child->getName();
        if (name.find("_normal") != std::string::npos) {
            if (!m_normal) m_normal = child;
        } else if (!m_selected && name.find("_selected") != std::string::npos) {
            m_selected = child;
        }
    }
    // The lambda holds a bare this, so the object must live as long as the widget can send
    // touches.
    widget->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { onButtonTouchEvent(sender, type); });
    return true;
}

void ChangeButton::onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    // Tested at each touch, because init leaves the callback empty until the owner sets it.
    if (m_callback) m_callback(sender, type);
}

void ChangeButton::clicked(bool on) { (void)on; }

void ChangeButton::selected(bool on) {
    if (!m_widget) return;
    m_widget->setBrightStyle(
        on ? eng::ui::Widget::BrightStyle::HIGHLIGHT : eng::ui::Widget::BrightStyle::NORMAL, false);
}

void ChangeButton::setTouchEnabled(bool enabled) {
    if (m_widget) m_widget->setTouchEnabled(enabled);
}

bool ChangeButton::isTouchEnabled() const { return m_widget && m_widget->isTouchEnabled(); }

void ChangeButton::setVisible(bool visible) {
    if (m_widget) m_widget->setVisible(visible);
}

bool ChangeButton::isVisible() const { return m_widget && m_widget->isVisible(); }
