/*
 * Drives the activities popup from opening to closing. init loads the layout hidden, asks for the
 * list and puts up a waiting layer; the list event on the bus then reaches onUpdate, which
 * rebuilds the menu through reLoad and the page through showContent. A tap on a menu entry goes
 * straight to showContent. m_selected, an index into the activity list, ties menu and page
 * together. Pages call reLoad after a claim, which renews the menu and leaves the page standing.
 */
#include "Classes/activity/ActivitiesView.h"

#include "Classes/activity/ActivitiesDrawViews.h"
#include "Classes/activity/ActivitiesExchangeItemView.h"
#include "Classes/activity/ActivitiesFrameRowViews.h"
#include "Classes/activity/ActivitiesLimitTimeHerosView.h"
#include "Classes/activity/ActivitiesOfferViews.h"
#include "Classes/activity/ActivitiesTaskListViews.h"
#include "Classes/activity/ActivityRules.h"
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/MainMenuSlots.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

bool ActivitiesView::m_bInActivityView = false;
int ActivitiesView::s_eActivityType = 0;

namespace {
// The guide that walks through the level gifts, and its steps the popup takes part in.
constexpr int kGuide = 200;
constexpr int kStepOpened = 50;
constexpr int kStepShown = 85;
constexpr int kStepMenu = 51;
constexpr int kStepClose = 86;
constexpr float kScrollDelay = 0.3f;
constexpr float kScrollSeconds = 0.3f;

// An activity type that pageOf does not single out gets the common page, so a type new to this
// client still shows something. showContent tests the result for null before adding it.
ActivitiesViewBase* createPage(ActivitiesView* owner, tw::Kro::KroActivityInfo* activity) {
    using ActivityRules::Page;
    switch (ActivityRules::pageOf(activity->activityType)) {
        case Page::CostDiamond:
            return ActivitiesCostDiamondView::create(owner, activity);
        case Page::MealEnergy:
            return ActivitiesEnergyView::create(owner, activity);
        case Page::FirstRecharge:
            return ActivitiesFirstChargeView::create(owner, activity);
        case Page::VipShop:
            return ActivitiesVipShopView::create(owner, activity);
        case Page::GrowthFund:
            return ActivitiesFoundationView::create(owner, activity);
        case Page::Exchange:
            return ActivitiesExchangeItemView::create(owner, activity);
        case Page::LimitTimeHeroes:
            return ActivitiesLimitTimeHerosView::create(owner, activity);
        case Page::DiamondWheel:
            return ActivitiesRotaryTableView::create(owner, activity);
        case Page::LuckyDraw:
            return ActivitiesLuckyPrizeView::create(owner, activity);
        default:
            return ActivitiesCommonView::create(owner, activity);
    }
}
}  // namespace

ActivitiesView* ActivitiesView::create() {
    auto* view = new ActivitiesView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

std::string ActivitiesView::getActivityIconPath(unsigned type) { return ActivityRules::menuIconPath(type); }

std::string ActivitiesView::getActivityTwoIconPath(unsigned type) {
    return MainMenuSlots::activityIconPath(type);
}

// A reference is returned, so the fallback for a missing handler or service is a static empty list
// that outlives the call.
const tw::Kro::KroActivityList& ActivitiesView::activities() const {
    static const tw::Kro::KroActivityList kNone;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroNetworkService* service = handler ? handler->getKroNetworkService() : nullptr;
    return service ? service->GetActivityList() : kNone;
}

bool ActivitiesView::init() {
    if (!PopBox::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // Hidden until reLoad, so the bare template entry is not seen before there is a list to fill
    // the menu.
    m_root->setVisible(false);
    m_entryTemplate = Helper::seekWidgetByName(m_root, "Image_menu_icon");
    m_bInActivityView = true;
    m_selected = 0;
    // The list read here is what the service already holds, before this popup's own request goes
    // out. The wanted type is cleared once it is found; without a match it stays set and index 0
    // is selected. With types 1, 6 and 11 listed and 11 wanted, m_selected becomes 2.
    if (s_eActivityType != 0) {
        const tw::Kro::KroActivityList& list = activities();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && static_cast<int>(list[i]->activityType) == s_eActivityType) {
                m_selected = static_cast<int>(i);
                s_eActivityType = 0;
                break;
            }
        }
    }
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close"))
        close->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    setRechargeSystemName("活动系统");
    setName("ActivitiesView");
    if (eng::Scene* scene = GameApp::getTopScene()) {
        if (eng::Layer* waiting = KroUI::netWaittingLayerCreate()) {
            scene->addChild(waiting, kWaitingZOrder);
            m_waiting = waiting;
        }
    }
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqGetActivityList();
    // Bus and guide both keep a bare pointer to the popup, so the destructor must take both
    // entries out. A code handled in onUpdate must also be listed here to arrive there.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this,
            [](void* target, UpdateListenerEvent& e) { static_cast<ActivitiesView*>(target)->onUpdate(e); },
            {Ev::EventTypeActivityList, kUpdateRotaryStarted, kUpdateRotaryStopped});
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flagged) { return onStep(step, flagged); });
    scheduleUpdate();
    return true;
}

// The main menu is told last, when m_bInActivityView is already false and doActivityData has run,
// so its listeners find the popup closed. The guide's closing step is reported while the popup is
// still registered with it.
ActivitiesView::~ActivitiesView() {
    m_bInActivityView = false;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) {
        if (guide->isGuideWithStep(kGuide, kStepClose)) guide->doStep(kStepClose, 1);
        guide->removeListener(this);
    }
    // The waiting layer stands on the scene, not on the popup: it goes with the popup.
    removeWaiting();
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        if (tw::Kro::KroNetworkService* service = handler->getKroNetworkService()) service->doActivityData();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateMainMenu);
}

// Called on a new list, on the timeout and on destruction. Whichever comes first does the work;
// the cleared pointer makes later calls do nothing and stops the clock in update.
void ActivitiesView::removeWaiting() {
    if (!m_waiting) return;
    m_waiting->removeFromParent();
    m_waiting = nullptr;
    m_waitingTime = 0;
}

// Time counts only while a waiting layer stands. At 60 frames a second the limit is reached after
// about 600 frames; the popup itself stays open.
void ActivitiesView::update(float dt) {
    PopBox::update(dt);
    if (!m_waiting) return;
    m_waitingTime += dt;
    if (m_waitingTime >= kWaitingTimeout) removeWaiting();
}

eng::ui::Widget* ActivitiesView::getPage() const {
    auto* content = m_root ? Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content") : nullptr;
    return content ? content->getItem(0) : nullptr;
}

void ActivitiesView::onUpdate(UpdateListenerEvent& event) {
    switch (event.type) {
        case kUpdateRotaryStopped:
            m_buttonsEnabled = true;
            return;
        case kUpdateRotaryStarted:
            // With the buttons off during a spin, neither the close button nor another menu entry
            // can take the page away while its wheel turns.
            m_buttonsEnabled = false;
            return;
        case Ev::EventTypeActivityList:
            break;
        default:
            return;
    }
    // This comes before the early return below, or a guided player would sit behind the waiting
    // layer until the timeout.
    removeWaiting();
    UiGuide* guide = UiGuide::get();
    if (guide && guide->isGuideWithStep(kGuide, kStepOpened)) guide->doStep(kStepOpened, 1);
    // While the guide points at a menu entry, the menu stays as it is; a menu not built yet (the
    // guide came to that step before the first list) is built, or the step has nothing to point
    // at and the player, held by the guide, could never go on.
    auto* menu = m_root ? Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_menu") : nullptr;
    const bool menuBuilt = menu && !menu->getItems().empty();
    if (guide && guide->isGuideWithStep(kGuide, kStepMenu) && menuBuilt) return;
    reLoad();
    const int count = static_cast<int>(activities().size());
    // A shorter list can leave the old selection past its end: index 6 with five activities falls
    // back to 0. showContent is then forced, because even with an unchanged index the standing
    // page still holds the activity of the old list.
    if (m_selected >= count) m_selected = 0;
    showContent(m_selected, true);
    if (guide) guide->doStep(kStepShown, 1);
}

void ActivitiesView::reLoad() {
    if (!m_root) return;
    m_root->setVisible(true);
    Widget* entry = m_entryTemplate.get();
    // Clones copy the template's visibility, so it is shown for the cloning and hidden again after
    // the loop.
    if (entry) entry->setVisible(true);
    if (auto* content = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content")) {
        content->setClippingEnabled(false);
        content->setTouchEnabled(false);
    }
    auto* menu = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_menu");
    if (!menu) return;
    menu->removeAllItems();
    const tw::Kro::KroActivityList& list = activities();
    for (size_t i = 0; entry && i < list.size(); ++i) {
        const tw::Kro::KroActivityInfo* activity = list[i].Get();
        if (!activity) continue;
        Widget* clone = entry->clone();
        NamedWidgets::show(clone, "Image_28", false);
        // The tag is the index into the activity list, which a tap hands to showContent.
        clone->setTag(static_cast<int>(i));
        NamedWidgets::show(clone, "Image_redspot", ActivityRules::hasClaimable(*activity));
        clone->setTouchEnabled(true);
        clone->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(clone)) {
            const std::string icon = getActivityIconPath(activity->activityType);
            if (!icon.empty()) image->loadTexture(icon);
        }
        NamedWidgets::show(clone, "Image_28", static_cast<int>(i) == m_selected);
        menu->pushBackCustomItem(clone);
    }
    if (entry) entry->setVisible(false);
    // The opening scroll is tried once; later rebuilds start none. Index 5 of 10 activities gives
    // 70 percent, while an index below 4 gives a negative value and no action runs.
    if (m_firstScrollPending) {
        m_firstScrollPending = false;
        const float percent = ActivityRules::menuScrollPercent(m_selected, static_cast<int>(list.size()));
        if (percent >= 0) {
            // The action fires 0.3 seconds later, so the lambda holds a counted reference that
            // keeps the menu list alive until then.
            eng::RefPtr<eng::ui::ListView> keep(menu);
            runAction(eng::Sequence::createWithTwoActions(
                eng::DelayTime::create(kScrollDelay), eng::CallFunc::create([keep, percent] {
                    keep->scrollToPercentHorizontal(percent, kScrollSeconds, true);
                })));
        }
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->dispatchListener(kUpdateActivityList);
}

// The wanted and the current index must both lie in the list, so an empty list ends here. Without
// force, a tap on the selected entry leaves its page as it is.
void ActivitiesView::showContent(int index, bool force) {
    const tw::Kro::KroActivityList& list = activities();
    const int count = static_cast<int>(list.size());
    if (index < 0 || index >= count || m_selected < 0 || m_selected >= count) return;
    if (index == m_selected && !force) return;
    if (!m_root) return;
    auto* menu = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_menu");
    auto* content = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content");
    if (menu)
        for (Widget* item : menu->getItems()) NamedWidgets::show(item, "Image_28", false);
    // The old page leaves before the new one is made, so the content list holds one page at most,
    // and getPage can rely on item 0.
    if (content) content->removeAllItems();
    m_selected = index;
    if (menu) NamedWidgets::show(menu->getItem(index), "Image_28", true);
    tw::Kro::KroActivityInfo* activity = list[static_cast<size_t>(index)].Get();
    if (!activity || !content) return;
    if (ActivitiesViewBase* page = createPage(this, activity)) content->pushBackCustomItem(page);
}

// The close button and the menu entries share this handler and are told apart by name. Clones keep
// the template's name, so renaming it in the layout would break both this test and the look-up in
// init.
void ActivitiesView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (!m_buttonsEnabled || type != Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    if (widget->getName() == "Button_close") {
        close(false);
        return;
    }
    if (widget->getName() == "Image_menu_icon") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepMenu, 1);
        showContent(widget->getTag(), false);
    }
}

// For the menu step, the position of the level gifts in the list picks the menu item to point at:
// at index 2 it is item 2. For other steps the answer is whether the popup's opening transition
// has finished.
bool ActivitiesView::onStep(GuideStep* step, bool flagged) {
    UiGuide* guide = UiGuide::get();
    if (!guide) return false;
    if (guide->getStepType(step) != kStepMenu || !guide->isGuideWithStep(kGuide, kStepMenu))
        return isPopboxEnterTransitionDidFinish();
    if (flagged) return true;
    const tw::Kro::KroActivityList& list = activities();
    auto* menu = m_root ? Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_menu") : nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || list[i]->activityType != ActivityRules::TypeLevelGifts) continue;
        Widget* item = menu ? menu->getItem(static_cast<long>(i)) : nullptr;
        if (item) guide->showStep(step, item);
        return false;
    }
    // No level gifts to point at: the step is passed (forced: it was never shown).
    guide->doStep(kStepMenu, UiGuide::kFlagForce);
    return true;
}
