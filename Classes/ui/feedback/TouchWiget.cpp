/*
 * Animates the wrapper's own scale when its press state changes. init records the inner widget's
 * scale as the base, and the state handlers hand bounce a list of factors of that base. Changes by
 * touch play a bounce, while pressed and normal states set from code take their scale at once.
 */
#include "Classes/ui/feedback/TouchWiget.h"

#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInterval.h"

TouchWiget* TouchWiget::create(eng::ui::Widget* inner) {
    if (!inner) return nullptr;
    auto* w = new TouchWiget();
    if (!w->init(inner, DEFAULT_STRENGTH)) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

bool TouchWiget::init(eng::ui::Widget* inner, float strength) {
    if (!inner || !Widget::init()) return false;
    m_strength = strength;
    setName("TouchWiget");
    m_baseScaleX = inner->getScaleX();
    m_baseScaleY = inner->getScaleY();
    const eng::Size& size = inner->getContentSize();
    setContentSize(eng::Size(size.width * m_baseScaleX, size.height * m_baseScaleY));
    setTouchEnabled(true);
    // Needs the base scales read above: it gives the wrapper that scale without an animation.
    onPressStateChangedToNormal(false);
    // Lets a touch on the inner widget go on to the wrapper.
    inner->setSwallowTouches(false);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return true;
}

// Stops every action on the wrapper, including a move started by a caller. The targets are
// absolute scales, so an interrupted bounce does not make the size drift.
void TouchWiget::bounce(std::initializer_list<Step> steps) {
    stopAllActions();
    eng::Vector<eng::FiniteTimeAction*> actions;
    for (const Step& s : steps) {
        actions.pushBack(eng::EaseBounceInOut::create(
            eng::ScaleTo::create(s.seconds, m_baseScaleX * s.x, m_baseScaleY * s.y)));
    }
    runAction(eng::Sequence::create(actions));
}

void TouchWiget::onPressStateChangedToPressed(bool byTouch) {
    const float s = m_strength;
    if (!byTouch) {
        // The strength is subtracted here, not multiplied: at 0.1 a base of 1 becomes 0.8.
        setScale(m_baseScaleX - 2 * s, m_baseScaleY - 2 * s);
        return;
    }
    // With strength 0.1 the factors are 0.9 by 0.8, then 0.95, 0.85 and 0.9, in 0.2 seconds
    // altogether. The wrapper stays at 0.9 until the state changes.
    bounce({{1 - s, 1 - 2 * s, 0.08f},
            {1 - 0.5f * s, 1 - 0.5f * s, 0.04f},
            {1 - 1.5f * s, 1 - 1.5f * s, 0.04f},
            {1 - s, 1 - s, 0.04f}});
}

void TouchWiget::onPressStateChangedToNormal(bool byTouch) {
    const float s = m_strength;
    if (!byTouch) {
        stopAllActions();
        setScale(m_baseScaleX, m_baseScaleY);
        return;
    }
    bounce({{1 + s, 1 + s, 0.08f},
            {1 - 0.5f * s, 1 - 0.5f * s, 0.04f},
            {1 + 0.5f * s, 1 + 0.5f * s, 0.04f},
            {1, 1, 0.04f}});
}

void TouchWiget::onPressStateChangedToDisabled() {
    const float s = m_strength;
    bounce({{1 + s, 1 + s, 0.08f}, {1 - s, 1 - s, 0.04f}, {1, 1, 0.04f}});
}
