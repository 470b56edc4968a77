/*
 * Runs the guides frame by frame. update marks guides active once their gates pass, drives the
 * running ones and offers active ones to the last registered listener; offer opens an accepted
 * guide, and drive then asks that listener to show its step. Main guides share the single
 * m_current slot, while async guides run beside it. Screens answer through doStep, touches come in
 * through onTouchBegan, and finished guides come back through the reporter to reqOver. Callbacks
 * can change the lists and guides in use, hence the copies and RefPtrs held around them.
 */
#include "Classes/guide/NewhandGuideService.h"

#include <algorithm>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/guide/GuideWatch.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/scene/Node.h"

namespace {
NewhandGuideService* s_service = nullptr;
}  // namespace

GuideListener* GuideListener::create(eng::Ref* owner, UiGuide::GuideCallback onGuide,
                                     UiGuide::StepCallback onStep) {
    auto* listener = new GuideListener();
    listener->m_owner = owner;
    listener->m_onGuide = std::move(onGuide);
    listener->m_onStep = std::move(onStep);
    listener->autorelease();
    return listener;
}

// The pointer is set only after the constructor returns, so a getInstance call made during
// construction would start a second service.
NewhandGuideService* NewhandGuideService::getInstance() {
    if (!s_service) s_service = new NewhandGuideService();
    return s_service;
}

NewhandGuideService* NewhandGuideService::peekInstance() { return s_service; }

void NewhandGuideService::destroy() {
    if (NewhandGuideService* service = s_service) {
        // Cleared before the release, so that peekInstance called during destruction gives null
        // and not a dying object.
        s_service = nullptr;
        service->release();
    }
}

NewhandGuideService::NewhandGuideService() {
    m_previousGuide = UiGuide::set(this);
    // The reporter, the frame update and the touch callback all hold a bare this, so the
    // destructor has to undo each of them.
    NewhandGuide::setFinishReporter([this](GuideType type) { reqOver(type); });
    eng::Director* director = eng::Director::getInstance();
    director->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
    m_touchListener = eng::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) { return onTouchBegan(touch); };
    // Moved, ended and cancelled of a blocked touch go nowhere.
    m_touchListener->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    m_touchListener->onTouchEnded = [](eng::Touch*, eng::Event*) {};
    m_touchListener->onTouchCancelled = [](eng::Touch*, eng::Event*) {};
    director->getEventDispatcher()->addEventListenerWithFixedPriority(m_touchListener.get(), kTouchPriority);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(GuideStep::kFingerArmatureFile);
}

NewhandGuideService::~NewhandGuideService() {
    if (eng::Director* director = eng::Director::getInstance()) {
        director->getScheduler()->unscheduleUpdate(this);
        director->getEventDispatcher()->removeEventListener(m_touchListener.get());
    }
    for (NewhandGuide* guide : m_guides) {
        if (guide->m_currentStep) guide->m_currentStep->reset();
    }
    for (NewhandGuide* guide : m_asyncGuides) {
        if (guide->m_currentStep) guide->m_currentStep->reset();
    }
    NewhandGuide::setFinishReporter(nullptr);
    // Puts the earlier guide back only if nobody else has been installed meanwhile.
    if (UiGuide::get() == this) UiGuide::set(m_previousGuide == this ? nullptr : m_previousGuide);
    if (s_service == this) s_service = nullptr;
}

// ---- per frame ----

bool NewhandGuideService::activates(NewhandGuide* guide) {
    // A view flag of 0 means that no view has to be open. check can have side effects, and a guide
    // whose view is still closed does not reach it.
    PlayerDatas* player = PlayerDatas::getInstance();
    const unsigned view = getViewFlag(guide->m_type);
    if (view != 0 && (!player || !player->checkViewOpen(view, false))) return false;
    return check(guide->m_type);
}

void NewhandGuideService::update(float dt) {
    // Gates may report guides over (and so send), and screens may register while we walk.
    const eng::Vector<NewhandGuide*> guides = m_guides;
    for (NewhandGuide* guide : guides) {
        // The story guide is left out of this gate walk; doGuide can still activate it.
        if (guide->m_over || guide->m_active || guide->m_type == kGuideStory) continue;
        if (activates(guide)) guide->m_active = true;
    }
    const eng::Vector<NewhandGuide*> async = m_asyncGuides;
    for (NewhandGuide* guide : async) {
        if (guide->m_over) {
            m_asyncGuides.eraseObject(guide);
        } else if (guide->m_active) {
            drive(guide, dt);
        } else if (activates(guide)) {
            guide->m_active = true;
        }
    }
    if (m_current) {
        // overCurrent only sets m_over; the close here takes the display off and reports the
        // guide.
        if (m_current->m_over) {
            m_current->close();
            m_current = nullptr;
        } else {
            drive(m_current, dt);
        }
    }
    if (m_listeners.empty()) return;
    eng::RefPtr<GuideListener> top = m_listeners.back();
    if (top->m_paused) return;
    for (NewhandGuide* guide : eng::Vector<NewhandGuide*>(m_guides)) offer(top.get(), guide, true);
    for (NewhandGuide* guide : eng::Vector<NewhandGuide*>(m_asyncGuides)) offer(top.get(), guide, false);
}

// A PopBox is asked about its enter transition, not merely whether it runs, so its steps wait
// until it has finished entering.
bool NewhandGuideService::ownerReady(eng::Ref* owner) {
    if (auto* box = dynamic_cast<PopBox*>(owner)) return box->isPopboxEnterTransitionDidFinish();
    if (auto* node = dynamic_cast<eng::Node*>(owner)) return node->isRunning();
    return owner != nullptr;
}

// An unshown step is put to the top screen every frame until show sets m_shown, so a screen that
// cannot show it yet may simply return.
void NewhandGuideService::drive(NewhandGuide* guide, float dt) {
    if (m_listeners.empty() || !guide->m_currentStep) return;
    GuideStep* step = guide->m_currentStep;
    if (step->m_shown) {
        step->update(dt);
        return;
    }
    eng::RefPtr<GuideListener> top = m_listeners.back();
    if (top->m_paused || !ownerReady(top->m_owner)) return;
    if (step->m_type == GuideSteps::kShownWithoutDisplay) {
        step->m_shown = true;
    } else if (top->m_onStep) {
        eng::RefPtr<GuideStep> keep = step;
        top->m_onStep(step, false);
    }
}

void NewhandGuideService::offer(GuideListener* top, NewhandGuide* guide, bool main) {
    if (guide->m_over || !guide->m_active || guide->m_open) return;
    // An interrupted guide goes on with the step it had: its place is kept with it.
    if (!guide->m_interrupted) guide->m_stepIndex = 0;
    // The screen is asked before the priority test, so its yes does not mean that the guide opens.
    if (!top->m_onGuide || !top->m_onGuide(guide)) return;
    if (main) {
        if (m_current && m_current != guide) {
            // A running guide gives way only to a higher priority, or to any priority once its
            // save step is passed: against an unsaved 5, an offered 5 waits and a 6 takes over.
            // The displaced guide stays active, so it is offered again later and can resume.
            if (m_current->m_priority >= guide->m_priority && !m_current->m_saved) return;
            m_current->m_interrupted = true;
            m_current->m_open = false;
        }
        m_current = guide;
    }
    guide->open();
}

// ---- what screens report ----

void NewhandGuideService::doStep(GuideStepType step, GuideFlag flag) {
    NewhandGuide* guide = m_current;
    if (!guide || !guide->m_currentStep || guide->m_currentStep->m_type != step) return;
    eng::RefPtr<NewhandGuide> keep = guide;
    switch (flag) {
        case GuideFlagAdvance:
            if (guide->m_currentStep->m_shown || guide->m_currentStep->countsAsShownAlone())
                guide->nextStep(false, false);
            break;
        case GuideFlagForce:
            guide->nextStep(true, false);
            break;
        case GuideFlagReset:
            guide->m_currentStep->reset();
            break;
    }
}

// Each step on the way is forced in turn, so a save step among them is still reported. The check
// beforehand keeps the loop from running the guide to its close. Example: standing at 10 in steps
// 10, 11, 12, a jump to 12 forces twice.
void NewhandGuideService::jumpStep(GuideStepType step) {
    NewhandGuide* guide = m_current;
    if (!guide || !guide->hasStepFromCurrent(step)) return;
    eng::RefPtr<NewhandGuide> keep = guide;
    while (m_current == guide && guide->m_currentStep && guide->m_currentStep->m_type != step)
        doStep(guide->m_currentStep->m_type, GuideFlagForce);
}

// The value must equal m_waitValue, which is 1 unless set otherwise: then 1 activates the guide
// and 2 is only recorded.
void NewhandGuideService::doGuide(GuideType type, int value) {
    for (NewhandGuide* guide : m_guides) {
        if (guide->m_type != type || guide->m_over || guide->m_active) continue;
        guide->m_receivedValue = value;
        if (guide->m_receivedValue == guide->m_waitValue) guide->m_active = true;
    }
}

void NewhandGuideService::pushGuide(GuideType type, GuideStepType step, const std::string& text) {
    NewhandGuide* guide = NewhandGuide::create(type, true, 0);
    guide->addStep(step)->m_text = text;
    // At the front, so that it is offered ahead of the other main guides and getGuide finds it
    // first.
    m_guides.insert(0, guide);
}

bool NewhandGuideService::isOverWithType(GuideType type) const {
    PlayerDatas* player = PlayerDatas::getInstance();
    // Finished guides are kept as bytes, so without the range test 256 would be looked up as 0.
    if (!player || type < 0 || type > 0xFF) return false;
    const auto& list = player->m_finishedGuides;
    return std::find(list.begin(), list.end(), static_cast<uint8_t>(type)) != list.end();
}

bool NewhandGuideService::isGuideWithStep(GuideType type, GuideStepType step) const {
    return m_current && m_current->m_type == type && m_current->m_currentStep &&
           m_current->m_currentStep->m_type == step;
}

// The player record is updated at once, without waiting for the server; with no network handler
// the finish stays local.
void NewhandGuideService::reqOver(GuideType type) {
    Tools::LOG("reqOver() %d", type);
    GuideNote note;
    note.kind = GuideNote::Reported;
    note.guide = type;
    GuideWatch::tell(note);
    finishWithType(type);
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqSaveNewhandGuide(static_cast<uint8_t>(type));
}

void NewhandGuideService::finishWithType(GuideType type) {
    Tools::LOG("finishWithType %d", type);
    if (PlayerDatas* player = PlayerDatas::getInstance())
        player->m_finishedGuides.push_back(static_cast<uint8_t>(type));
}

void NewhandGuideService::closeCurrentGuide() {
    if (!m_current) return;
    eng::RefPtr<NewhandGuide> keep = m_current;
    m_current->close();
    m_current = nullptr;
}

NewhandGuide* NewhandGuideService::getGuide(GuideType type) const {
    for (NewhandGuide* guide : m_guides) {
        if (guide->m_type == type) return guide;
    }
    for (NewhandGuide* guide : m_asyncGuides) {
        if (guide->m_type == type) return guide;
    }
    return nullptr;
}

// ---- touches ----

bool NewhandGuideService::blocks(NewhandGuide* guide, eng::Touch* touch) {
    if (!guide) return false;
    GuideStep* step = guide->m_currentStep;
    // A modal guide lets a touch through only on the click node, during a pass-through step or
    // while suspended; with no step yet it blocks too.
    if (guide->m_modal) {
        if (step && step->isPassThrough()) return false;
        return !(step && step->hit(touch)) && !m_suspend;
    }
    // Any touch moves a non-modal guide past its shown step, and this guide does not block it.
    if (step && step->m_shown) {
        eng::RefPtr<NewhandGuide> keep = guide;
        guide->nextStep(false, false);
    }
    return false;
}

bool NewhandGuideService::onTouchBegan(eng::Touch* touch) {
    bool block = blocks(m_current, touch);
    // The call stands before the || because blocks may also advance a guide; the other order would
    // skip that once the touch is blocked.
    for (NewhandGuide* guide : eng::Vector<NewhandGuide*>(m_asyncGuides))
        block = blocks(guide, touch) || block;
    return block;
}

// ---- listeners ----

void NewhandGuideService::pauseOther(eng::Ref* owner) {
    // Marks only the listeners registered by now; one pushed later starts unpaused. Pauses are not
    // counted, so a single resumeOther lifts them all.
    for (GuideListener* l : m_listeners) {
        if (l->m_owner != owner) l->m_paused = true;
    }
}

void NewhandGuideService::resumeOther() {
    for (GuideListener* l : m_listeners) l->m_paused = false;
}

void NewhandGuideService::pushListener(eng::Ref* owner, const GuideCallback& onGuide,
                                       const StepCallback& onStep) {
    m_listeners.pushBack(GuideListener::create(owner, onGuide, onStep));
}

void NewhandGuideService::removeListener(eng::Ref* owner) {
    if (m_listeners.empty()) return;
    const bool wasTop = m_listeners.back()->m_owner == owner;
    bool removed = false;
    // Runs from the end so that erasing does not shift entries still to be visited; one owner may
    // have several.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners.at(i)->m_owner == owner) {
            m_listeners.erase(i);
            removed = true;
        }
    }
    // The next screen on top shows the step again.
    if (removed && wasTop && m_current && m_current->m_currentStep) m_current->m_currentStep->reset();
}

void NewhandGuideService::showStep(GuideStep* step, eng::Node* node) {
    if (step) step->show(node, true, eng::Vec2(), eng::Vec2());
}

void NewhandGuideService::showStepAt(GuideStep* step, eng::Node* node, bool addToTop, eng::Vec2 fingerOffset,
                                     eng::Vec2 textOffset) {
    if (step) step->show(node, addToTop, fingerOffset, textOffset);
}
