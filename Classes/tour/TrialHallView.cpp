/*
 * Runs either trial hall from one table entry: TrialRules::hall supplies the layout, button names,
 * request type, guide step and line-ups for the hall given to create. init prepares hidden
 * buttons, starts listening and asks for the trials; the answer leads to reLoad, which shows and
 * marks the buttons. A touch stores the chosen trial in the network handler and then opens the
 * next popup. A button's position in the table is also its index in the server's record, and the
 * two must stay in step.
 */
#include "Classes/tour/TrialHallView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/tour/TrialModeView.h"
#include "Classes/tour/TrialTipsView.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "framework/core/Log.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
const int kToastTenths = 15;

// Null while there is no handler or no trial record, so callers have one check to make.
const tw::Kro::KroTrialInfo* trials() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getTrialInfo().Get() : nullptr;
}
}  // namespace

TrialHallView* TrialHallView::create(TrialRules::Hall hall) {
    auto* view = new TrialHallView();
    if (!view->init(hall)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The hall is stored first because ask, trialButton and reLoad all look up their table entry
// through it.
bool TrialHallView::init(TrialRules::Hall hall) {
    if (!PopBox::init()) return false;
    m_hall = hall;
    const TrialRules::HallInfo& info = TrialRules::hall(hall);
    setName(info.node);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(info.layout));
    if (!m_root) return false;
    addChild(m_root);
    MainMenuHosts::attach(MainMenuHosts::HostTrialHall, m_root);
    for (size_t i = 0; i < info.buttons; ++i) {
        Widget* button = Helper::seekWidgetByName(m_root, info.buttonNames[i]);
        Widget* parent = button ? dynamic_cast<Widget*>(button->getParent()) : nullptr;
        if (!parent) continue;
        // Hidden until reLoad finds an entry for it, so no button can be touched before the trials
        // are known.
        button->setVisible(false);
        TouchWiget* wrapper = TouchWiget::create(button);
        if (!wrapper) continue;
        wrapper->setPosition(button->getPosition());
        parent->addChild(wrapper);
        // Moving the button into its wrapper takes it from its old parent, which may hold the last
        // reference. The local reference keeps it alive until the wrapper has it.
        eng::RefPtr<Widget> keep(button);
        button->removeFromParent();
        // The wrapper took over the button's old place, so inside it the button sits at the
        // middle, 50 percent each way.
        button->setPositionType(Widget::PositionType::PERCENT);
        button->setPositionPercent(eng::Vec2(0.5f, 0.5f));
        wrapper->addChild(button);
    }
    if (Widget* back = Helper::seekWidgetByName(m_root, "Button_backicon")) registerBtnClose(back);
    // Listening starts before the request below, so its answer cannot be missed.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeGetTrial, kUpdateBattleLeftTrial});
    ask();
    setRechargeSystemName(info.statistics);
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flagged) {
                UiGuide* g = UiGuide::get();
                const TrialRules::HallInfo& hallInfo = TrialRules::hall(m_hall);
                if (!g || g->getStepType(step) != hallInfo.guideStep) return false;
                const tw::Kro::KroTrialInfo* record = trials();
                const bool whole = record && record->sections.size() == hallInfo.buttons;
                if (!flagged && whole) {
                    for (size_t i = 0; i < hallInfo.buttons; ++i) {
                        if (!record->sections[i] || !record->sections[i]->trialFlag) continue;
                        g->showStep(step, trialButton(i));
                        break;
                    }
                }
                return m_hall == TrialRules::HallHero && !whole;
            });
    }
    return true;
}

// Both registrations hold callbacks that capture this view, so both have to go before it does.
TrialHallView::~TrialHallView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

void TrialHallView::ask() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqGetTrialInfo(TrialRules::hall(m_hall).requestType);
}

// The search by name still finds a button after init has moved it into a wrapper, since it
// descends through the children.
Widget* TrialHallView::trialButton(size_t position) const {
    const TrialRules::HallInfo& info = TrialRules::hall(m_hall);
    return position < info.buttons ? Helper::seekWidgetByName(m_root, info.buttonNames[position]) : nullptr;
}

// A record of the wrong size is reported, on screen in the hero hall and in the log in the
// training hall, and then drawn as far as it fits. Three buttons with two entries update positions
// 0 and 1 and leave the third as it was.
void TrialHallView::reLoad() {
    const tw::Kro::KroTrialInfo* record = trials();
    if (!record) return;
    const TrialRules::HallInfo& info = TrialRules::hall(m_hall);
    if (record->sections.size() != info.buttons) {
        if (m_hall == TrialRules::HallHero)
            GameApp::getInstance()->showMessage(kSizeError, kToastTenths);
        else
            tw::Log("%s", kSizeError);
    }
    for (size_t i = 0; i < info.buttons && i < record->sections.size(); ++i) {
        Widget* button = trialButton(i);
        const tw::Kro::KroTrialSection* entry = record->sections[i].Get();
        if (!button || !entry) continue;
        button->setTag(static_cast<int>(i));
        button->setVisible(true);
        button->setBright(entry->trialFlag != 0);
        // The touch handler only tests this pointer for null, as a sign that the button was drawn
        // from an entry; it does not read through it.
        button->setUserData(const_cast<tw::Kro::KroTrialSection*>(entry));
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
}

void TrialHallView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* button = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !button) return;
    const TrialRules::HallInfo& info = TrialRules::hall(m_hall);
    // The guide advances before the checks below, so its step is done even if the touch opens
    // nothing.
    if (UiGuide* guide = UiGuide::get()) guide->doStep(info.guideStep, UiGuide::kFlagAdvance);
    if (!button->getUserData()) return;
    const tw::Kro::KroTrialInfo* record = trials();
    // A negative tag turns into a huge unsigned value here and is rejected by the range check that
    // follows.
    const size_t position = static_cast<size_t>(button->getTag());
    // The entry is looked up again: the record may have been replaced since the redraw.
    if (!record || position >= record->sections.size() || position >= info.buttons) return;
    const tw::Kro::KroTrialSection* entry = record->sections[position].Get();
    if (!entry) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The choice is stored before either popup is created, so it is already in place when they are
    // built. The handler needs no check, because the record came from it.
    handler->m_trialRoom = static_cast<uint32_t>(position);
    handler->m_trialMode = entry;
    PopBox* next = nullptr;
    // A closed trial leads to the tips, an open one to the difficulty picker with the line-up of
    // its position. If creation fails, next stays null and nothing is shown.
    if (entry->trialFlag == 0)
        next = TrialTipsView::create();
    else if (TrialModeView* picker = TrialModeView::create())
        next = picker, picker->setLineUp(info.lineUps[position]);
    if (next) GameApp::getInstance()->showPopBox(next, true);
}

void TrialHallView::onUpdate(UpdateListenerEvent& event) {
    if (event.type == KroNetworkServiceEvent::EventTypeGetTrial) {
        SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
        // The order differs by hall: in the hero hall other listeners hear of the new trials
        // before the buttons are redrawn, in the training hall afterwards.
        if (m_hall == TrialRules::HallHero) {
            if (bus) bus->dispatchListener(kUpdateTrialInfoArrived);
            reLoad();
        } else {
            reLoad();
            if (bus) bus->dispatchListener(kUpdateTrialInfoArrived);
        }
    } else if (event.type == kUpdateBattleLeftTrial) {
        // A battle may have changed which trials are open, so the record is asked for again; the
        // buttons change once the answer arrives.
        ask();
    }
}
