/*
 * Runs two draw pages that share one claim path: a finished touch on the draw button claims the
 * activity's first task, and the answer comes back to onClaimed. The lucky draw shows the rewards
 * at once. The wheel first turns to the sector found from the rewards and the price that reLoad
 * stored, and shows them when the turn ends. m_spinning ties the wheel's steps together: it
 * refuses presses during a turn and records that a started message still awaits its stopped one.
 * After the popup both pages request the activity list, so remaining draws are not counted down
 * locally.
 */
#include "Classes/activity/ActivitiesDrawViews.h"

#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"

using eng::ui::Helper;
using eng::ui::Widget;

// In degrees. It is written only when a spin ends, so a page destroyed in mid-turn leaves the
// previous resting angle in place.
int ActivitiesRotaryTableView::m_nRotate = 0;

namespace {
void askForTheList() {
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->onReqGetActivityList();
}
void dispatchCode(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}
// The largest value, 4294967295, takes ten digits and the terminator, so 16 bytes are enough.
std::string number(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}
}  // namespace

ActivitiesRotaryTableView* ActivitiesRotaryTableView::create(ActivitiesOwner* owner,
                                                             tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesRotaryTableView>(owner, activity);
}

bool ActivitiesRotaryTableView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    if (m_activity) {
        NamedWidgets::setText(m_root, "Label_guize", m_activity->description.c_str());
        NamedWidgets::setText(m_root, "Label_17", timeText(*m_activity));
    }
    m_wheel = Helper::seekWidgetByName(m_root, "Image_zhuanpan");
    // Restoring the angle before any draw matters because doRotate works out its turn from the
    // wheel's current rotation.
    if (m_wheel) m_wheel->setRotation(static_cast<float>(m_nRotate));
    if (Widget* draw = Helper::seekWidgetByName(m_root, "Button_choujiang"))
        draw->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_spinning = false;
    reLoad(true);
    listen({});
    return true;
}

ActivitiesRotaryTableView::~ActivitiesRotaryTableView() {
    // A page replaced during a spin takes its spin end with it: the popup's buttons are unlocked
    // here, or they would stay locked.
    if (m_spinning) dispatchCode(kUpdateRotaryStopped);
}

void ActivitiesRotaryTableView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    if (!m_activity) return;
    // Hidden first, so that an activity without a first task leaves through the next return with
    // no draw button on show.
    NamedWidgets::show(m_root, "Button_choujiang", false);
    if (m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    NamedWidgets::show(m_root, "Button_choujiang", true);
    // Kept beyond the label: onClaimed needs the same price to turn the winnings into a sector.
    m_price = m_activity->tasks.front()->values[0];
    NamedWidgets::setText(m_root, "BitmapLabel_price", number(m_price));
}

void ActivitiesRotaryTableView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (m_spinning || type != Widget::TouchEventType::ENDED || !m_activity) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || widget->getName() != "Button_choujiang") return;
    if (m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    claim(m_activity->tasks.front().Get());
}

void ActivitiesRotaryTableView::onClaimed(tw::Kro::KroGetEnergyEvent& answer) {
    // Stored in a member because the popup opens only after the spin, when the answer is no longer
    // at hand.
    m_rewards = answer.rewards;
    const int sector = ActivityRules::sectorFor(m_rewards, m_price);
    // Winnings that match no sector (or a price of 0) are shown all the same, without a spin.
    if (sector == ActivityRules::kNoSector) {
        showDrawn();
        return;
    }
    doRotate(sector);
}

void ActivitiesRotaryTableView::doRotate(int sector) {
    if (m_spinning || !m_wheel) return;
    // Set before the started message goes out. From here until onSpinEnd clears it, the destructor
    // knows that it has to send the stopped message itself.
    m_spinning = true;
    dispatchCode(kUpdateRotaryStarted);
    // RotateBy adds to the present angle, so the turn is computed relative to where the wheel
    // rests now and not as an absolute position.
    const int turn = ActivityRules::turnDegrees(sector, m_wheel->getRotation());
    m_wheel->runAction(eng::Sequence::createWithTwoActions(
        eng::EaseExponentialOut::create(eng::RotateBy::create(kSpinSeconds, static_cast<float>(turn))),
        eng::CallFunc::create([this] { onSpinEnd(); })));
}

void ActivitiesRotaryTableView::onSpinEnd() {
    if (m_wheel) {
        // The angle from restingDegrees is both stored and set on the wheel, so a reopened page
        // and the next turn start from the same value.
        m_nRotate = ActivityRules::restingDegrees(m_wheel->getRotation());
        m_wheel->setRotation(static_cast<float>(m_nRotate));
    }
    // Cleared before the stopped message, so that a page destroyed later does not send that
    // message a second time.
    m_spinning = false;
    dispatchCode(kUpdateRotaryStopped);
    showDrawn();
}

void ActivitiesRotaryTableView::showDrawn() {
    showRewards(m_rewards);
    askForTheList();
}

ActivitiesLuckyPrizeView* ActivitiesLuckyPrizeView::create(ActivitiesOwner* owner,
                                                           tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesLuckyPrizeView>(owner, activity);
}

bool ActivitiesLuckyPrizeView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    if (m_activity) {
        NamedWidgets::setText(m_root, "Label_guize", m_activity->description.c_str());
        NamedWidgets::setText(m_root, "Label_17", timeText(*m_activity));
    }
    if (Widget* draw = Helper::seekWidgetByName(m_root, "Button_choujiang"))
        draw->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    reLoad(true);
    listen({});
    return true;
}

// Fills the prize slots from the first task's rewards and shows either the free draws left or the
// price. It reads the task only after reload, which may replace or reorder what was there.
void ActivitiesLuckyPrizeView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    if (!m_activity || m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    const tw::Kro::KroActivityTask& first = *m_activity->tasks.front();
    for (int i = 0; i < kSlotCount; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Image_daoju%d", i);
        Widget* slot = Helper::seekWidgetByName(m_root, name);
        if (!slot) continue;
        // Emptied before the size check, so a refresh neither stacks icons nor leaves old ones.
        // With 10 rewards, slots 0 to 9 get icons and slots 10 to 13 end up empty.
        slot->removeAllChildren();
        if (static_cast<size_t>(i) >= first.rewards.size()) continue;
        tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(first.rewards[static_cast<size_t>(i)]);
        if (BagItemIconWidget* icon = NamedWidgets::putIcon(slot, value.Get())) {
            icon->showCount(true);
            icon->showTouchTip(true);
        }
    }
    // A nonzero values[0] is the number of free draws and wins over the price in values[1]. With 2
    // and 50 the label reads 2; with 0 and 50 it reads 50 under the diamond title.
    const bool free = first.values[0] != 0;
    NamedWidgets::setText(m_root, "Label_count_title", free ? "免费" : "钻石");
    NamedWidgets::setText(m_root, "Label_count", number(free ? first.values[0] : first.values[1]));
}

void ActivitiesLuckyPrizeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED || !m_activity) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || widget->getName() != "Button_choujiang") return;
    if (m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    // The page has a single button, so the task is taken straight from the front of the list,
    // without binding one to the widget.
    claim(m_activity->tasks.front().Get());
}

void ActivitiesLuckyPrizeView::onClaimed(tw::Kro::KroGetEnergyEvent& answer) {
    showRewards(answer.rewards);
    askForTheList();
}
