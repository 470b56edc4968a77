/*
 * Turns the touch events of one widget into showing and removing a tip node. BEGAN calls showTip,
 * which asks the factory for a node, places it above the widget in world coordinates, clamps it
 * into the window and adds it to the running scene. Sliding, lifting or cancelling leads to
 * removeTip. m_tip holds the shown node and is null between touches.
 */
#include "Classes/ui/feedback/TouchTip.h"

#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"

TouchTip* TouchTip::create(eng::ui::Widget* widget, const Factory& factory, unsigned userData) {
    auto* t = new TouchTip();
    t->init(widget, factory, userData);
    t->autorelease();
    return t;
}

bool TouchTip::init(eng::ui::Widget* widget, const Factory& factory, unsigned userData) {
    if (widget) {
        m_widget = widget;
        widget->setTouchEnabled(true);
        // The listener keeps a bare pointer to this object, so the object has to outlive the
        // widget's touches. Without a widget nothing is registered and showTip returns at once.
        widget->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { onTouchEvent(sender, type); });
    }
    m_userData = userData;
    m_factory = factory;
    m_tip = nullptr;
    return true;
}

// The tip is a child of the scene and would otherwise stay on screen after its owner is gone.
TouchTip::~TouchTip() { removeTip(); }

// For p (940, 300), anchor (50, 0), a 100 x 40 tip and a 960 x 640 window, the left edge is at 890
// and the right edge 30 too far, so p.x becomes 910. All tests use the corner from before any
// push; a tip no larger than the window can overshoot only one side per axis.
eng::Vec2 TouchTip::clampIntoWindow(eng::Vec2 p, const eng::Vec2& anchorInPoints, const eng::Size& tipSize,
                                    const eng::Size& window) {
    const eng::Vec2 q = p - anchorInPoints;
    if (q.x < 0) p.x -= q.x;
    if (q.y < 0) p.y -= q.y;
    const float rx = q.x + tipSize.width - window.width;
    const float ry = q.y + tipSize.height - window.height;
    if (rx > 0) p.x -= rx;
    if (ry > 0) p.y -= ry;
    return p;
}

void TouchTip::onTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    (void)sender;
    using Type = eng::ui::Widget::TouchEventType;
    switch (type) {
        case Type::BEGAN:
            showTip();
            break;
        case Type::MOVED:
            if (m_widget && m_widget->getTouchBeganPosition().distance(m_widget->getTouchMovePosition()) >=
                                SLIDE_DISTANCE) {
                // Sliding back does not bring the tip again; that takes a new touch.
                removeTip();
            }
            break;
        case Type::ENDED:
        case Type::CANCELED:
            removeTip();
            break;
    }
}

void TouchTip::showTip() {
    if (!m_widget || !m_factory) return;
    removeTip();  // a second finger never leaves the first tip behind
    eng::Vec2 p = m_widget->getPosition();
    if (eng::Node* parent = m_widget->getParent()) p = parent->convertToWorldSpace(p);
    // From here p is the widget's lower left corner. A widget of 80 x 60 centred on (200, 100)
    // gives (160, 70), and the tip's base point becomes (200, 140).
    if (!m_widget->isIgnoreAnchorPointForPosition()) p = p - m_widget->getAnchorPointInPoints();

    eng::Node* tip = m_factory(m_widget, m_userData);
    if (!tip) return;
    const eng::Size& size = m_widget->getContentSize();
    p.x += size.width * 0.5f;
    p.y += size.height + TIP_GAP;
    // The position the factory gave the tip serves as an offset from that point.
    p = p + tip->getPosition();
    // An anchor of (0, 0) becomes (0.5, 0), which centres the tip over the point. This has to
    // precede the clamping, which reads the anchor in points.
    tip->setAnchorPoint(tip->getAnchorPoint() + eng::Vec2(0.5f, 0.0f));
    tip->setIgnoreAnchorPointForPosition(false);
    tip->setPosition(clampIntoWindow(p, tip->getAnchorPointInPoints(), tip->getContentSize(),
                                     eng::Director::getInstance()->getWinSize()));

    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    m_tip = tip;
    // The callback runs before the tip joins the scene, with getTip already set; its second
    // argument is null when the tip is not a Widget.
    if (m_shownCallback) m_shownCallback(this, dynamic_cast<eng::ui::Widget*>(tip));
    scene->addChild(tip, TIP_Z);
}

void TouchTip::removeTip() {
    if (!m_tip) return;
    // The member is cleared before the removal, so a nested call finds nothing to remove, while
    // the local reference keeps the node alive until the removal is done.
    eng::RefPtr<eng::Node> tip = std::move(m_tip);
    m_tip = nullptr;
    tip->removeFromParent();
}
