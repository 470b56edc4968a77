/*
 * Runs a popup's life from set-up to removal. init prepares the touch listener and the dimming
 * switch, runEnterAction plays the entrance, and its last action marks the popup as standing,
 * which is what lets an outside tap close it. close locks itself with m_closing, silences the
 * children and queues remove, which detaches the listener, the background and finally the popup.
 * Guide listeners of other owners are paused from init on and resumed on exit or destruction.
 */
#include "Classes/ui/base/PopBox.h"

#include "Classes/app/services/KroPlatformService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/input/Touch.h"

// resumeOther is needed here as well as in onExit: a popup that was set up but never shown has
// paused the others in init and gets no onExit.
PopBox::~PopBox() {
    m_content.reset();
    if (UiGuide* guide = UiGuide::get()) guide->resumeOther();
    // A popup taken off its parent by someone else must not leave its dimming behind.
    if (m_background && m_background->getParent()) m_background->removeFromParent();
    if (m_ownListener) _eventDispatcher->removeEventListener(m_ownListener.get());
    removeAllChildren();
    KroPlatformService::removeUnusedMemory();
}

bool PopBox::init() {
    if (!eng::Layer::init()) return false;
    if (UiGuide* guide = UiGuide::get()) guide->pauseOther(this);
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->setSwallowTouches(true);
    setLocalZOrder(kPopupZOrder);
    setBackgroundAlpha(true);
    // Kept so that remove and the destructor can take exactly this listener off; close does not,
    // since it clears only the listeners of the children.
    m_ownListener = listener;
    m_keepOpen = false;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void PopBox::onEnter() {
    eng::Layer::onEnter();
    // Repeated from init because onExit resumes everyone: a popup that comes back on stage has to
    // pause the others again.
    if (UiGuide* guide = UiGuide::get()) guide->pauseOther(this);
    // Both names are read again in onExit, so changing either while the popup is on stage would
    // make the exit report differ from the entry.
    if (!m_rechargeSystemName.empty()) StatisticsService::getInstance()->pushView(m_rechargeSystemName);
    if (!getName().empty()) StatisticsService::getInstance()->viewEnter(getName());
}

void PopBox::onExit() {
    eng::Layer::onExit();
    if (UiGuide* guide = UiGuide::get()) guide->resumeOther();
    if (!m_rechargeSystemName.empty()) StatisticsService::getInstance()->popView(m_rechargeSystemName);
    if (!getName().empty()) StatisticsService::getInstance()->viewExit(getName());
}

// Always claimed: with swallowing on, nothing beneath the popup gets a touch.
bool PopBox::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A touch that starts during the entrance never counts as an outside tap, even if it ends
    // after the popup stands.
    m_beganOutside = checkTouchIn(touch) && m_enterFinished;
    return true;
}

void PopBox::onTouchMoved(eng::Touch*, eng::Event*) {}

void PopBox::onTouchEnded(eng::Touch* touch, eng::Event*) {
    // Both ends of the touch must lie outside: a drag from the content to the dimmed area, or the
    // other way, leaves the popup open.
    bool closes = m_enterFinished && m_beganOutside && checkTouchIn(touch) && !m_keepOpen;
    m_beganOutside = false;
    if (closes) close(false);
}

void PopBox::remove() {
    if (m_ownListener) {
        _eventDispatcher->removeEventListener(m_ownListener.get());
        // Cleared so that the destructor does not take the listener off a second time.
        m_ownListener.reset();
    }
    if (m_backgroundAlpha && m_background && m_background->getParent()) m_background->removeFromParent();
    removeFromParent();
}

void PopBox::removeClosingPopups(eng::Node* scene) {
    if (!scene) return;
    // A copy: each removal changes the list, and the copy keeps a popup alive until its remove ends.
    eng::Vector<eng::Node*> children = scene->getChildren();
    for (eng::Node* child : children) {
        auto* box = dynamic_cast<PopBox*>(child);
        // The parent is checked again because an earlier removal in this loop may already have
        // taken this popup off the scene.
        if (box && box->m_closing && box->getParent() == scene) box->remove();
    }
}

void PopBox::runEnterAction(bool animate) {
    auto* finished = eng::CallFunc::create([this]() { onPopboxEnterTransitionDidFinish(); });
    if (animate) {
        setScale(0.1f);
        if (m_backgroundAlpha && m_background) {
            // Starts almost transparent and fades up to kBackgroundOpacity over the same 0.2
            // seconds as the popup's scaling.
            m_background->setOpacity(1);
            m_background->runAction(eng::FadeTo::create(kAnimationSeconds, kBackgroundOpacity));
        }
        auto* scale = eng::EaseQuadraticActionOut::create(eng::ScaleTo::create(kAnimationSeconds, 1.0f));
        runAction(eng::Sequence::create(scale, finished, nullptr));
    } else {
        // Even without animation the finish goes through an action, so overrides of the finish
        // handler are reached by the same path in both cases.
        runAction(finished);
    }
    // close reads this to choose its exit: a popup shown without animation also leaves without
    // one.
    m_enteredAnimated = animate;
}

void PopBox::close(bool immediately) {
    if (immediately) m_enteredAnimated = false;
    if (m_closing) return;
    m_closing = true;
    // Only the children lose their listeners. The popup's own stays until remove, so touches are
    // still swallowed while it shrinks; a tap that reaches close again stops at m_closing.
    removeAllEventListeners();
    auto* removal = eng::CallFunc::create([this]() { remove(); });
    if (m_enteredAnimated) {
        auto* scale = eng::EaseBackIn::create(eng::ScaleTo::create(kAnimationSeconds, 0.0f));
        runAction(eng::Sequence::create(scale, removal, nullptr));
        // Lasts as long as the scaling, after which remove takes the layer off.
        if (m_backgroundAlpha && m_background)
            m_background->runAction(eng::FadeOut::create(kAnimationSeconds));
    } else {
        runAction(removal);
    }
}

void PopBox::removeAllEventListeners() { removeEventListeners(getChildren()); }

void PopBox::removeEventListeners(const eng::Vector<eng::Node*>& nodes) {
    // A copy: nothing here changes the tree, but the list may belong to a node being walked.
    eng::Vector<eng::Node*> copy = nodes;
    for (eng::Node* node : copy) {
        removeEventListeners(node->getChildren());
        _eventDispatcher->removeEventListenersForTarget(node);
    }
}

// Built on first request at the window's size and then reused. The z is copied on each call, so a
// popup whose order changed must have it set before it is shown.
eng::LayerColor* PopBox::getBackgroundColorLayer() {
    if (!m_backgroundAlpha) return nullptr;
    if (!m_background) {
        eng::Size win = eng::Director::getInstance()->getWinSize();
        m_background =
            eng::LayerColor::create(eng::Color4B(0, 0, 0, kBackgroundOpacity), win.width, win.height);
    }
    m_background->setLocalZOrder(getLocalZOrder());
    return m_background.get();
}

// init switches this on, so a popup without dimming must switch it off after init and before it is
// shown, when the layer is asked for.
void PopBox::setBackgroundAlpha(bool on) { m_backgroundAlpha = on; }

bool PopBox::isBackgroundAlpha() { return m_backgroundAlpha; }

bool PopBox::isPopboxEnterTransitionDidFinish() { return m_enterFinished; }

void PopBox::onPopboxEnterTransitionDidFinish() { m_enterFinished = true; }

void PopBox::onBtnCloseClick(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type == eng::ui::Widget::TouchEventType::ENDED) close(false);
}

void PopBox::registerBtnClose(eng::ui::Widget* widget) {
    if (!widget) return;
    widget->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { onBtnCloseClick(sender, type); });
}

void PopBox::setRechargeSystemName(const std::string& name) { m_rechargeSystemName = name; }

const std::string& PopBox::getRechargeSystemName() { return m_rechargeSystemName; }

void PopBox::addTouchEventListener(eng::ui::Widget* root, eng::ui::Widget* content) {
    if (!root) return;
    root->setTouchEnabled(false);
    m_content = content;
}

bool PopBox::checkTouchIn(eng::Touch* touch) {
    if (!m_content) return true;
    // Measured in the content's own space, so its position and scale are accounted for. With
    // content of 400x300, a touch at (450, 100) there gives true and one at (200, 100) gives
    // false.
    eng::Vec2 p = m_content->convertToNodeSpace(touch->getLocation());
    return !eng::Rect(eng::Vec2::ZERO, m_content->getContentSize()).containsPoint(p);
}
