/*
 * Carries a reward claim from the button press to the redrawn page. Filling a row binds its button
 * to a task; a press finds that task again through taskOf, and claim sends the request. The answer
 * comes back over the bus to onUpdate and onClaimed, which shows the rewards, marks the task
 * claimed and refreshes. The page shares its activity object with the popup's list, so that mark
 * also reaches the menu's red dots. A page must call listen, or no answer arrives.
 */
#include "Classes/activity/ActivitiesViewBase.h"

#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kClaimDelay = 1.0f;
// The tag of a bound claim button is this plus the index of its task.
constexpr int kBoundTagBase = 5000;
}  // namespace

// The bus holds a bare pointer to the page, so the page has to be off it before its memory goes.
ActivitiesViewBase::~ActivitiesViewBase() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool ActivitiesViewBase::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!eng::ui::Layout::init()) return false;
    m_owner = owner;
    m_activity = activity;
    return true;
}

// With rows, a template name absent from the layout does not fail the load; the pointer stays null
// and resetItem then leaves the reward list empty.
bool ActivitiesViewBase::loadRoot(const char* layout, bool withRows) {
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(layout));
    if (!m_root) return false;
    addChild(m_root);
    setContentSize(m_root->getContentSize());
    if (!withRows) return true;
    m_rowTemplate = Helper::seekWidgetByName(m_root, "Image_item");
    m_iconTemplate = Helper::seekWidgetByName(m_root, "Image_prize_icon");
    return true;
}

// Sorting comes first and changes the shared activity in place. A page still being set up passes
// true, which spares the owner a menu rebuild.
void ActivitiesViewBase::reload(bool fromSetUp) {
    sortTask();
    if (!fromSetUp && m_owner) m_owner->reLoad();
}

void ActivitiesViewBase::sortTask() {
    if (m_activity) ActivityRules::sortTasks(*m_activity);
}

// The tag is the task's position in m_boundTasks: the first button gets 5000, the third 5002.
// Clearing the bound tasks makes earlier tags stale, so the buttons must then be bound again.
void ActivitiesViewBase::bindTask(Widget* button, tw::Kro::KroActivityTask* task) {
    if (!button) return;
    button->setTag(kBoundTagBase + static_cast<int>(m_boundTasks.size()));
    m_boundTasks.emplace_back(task);
}

// Anything that is not a widget, or has a tag outside the bound range, gives null.
tw::Kro::KroActivityTask* ActivitiesViewBase::taskOf(eng::Ref* sender) const {
    auto* button = dynamic_cast<Widget*>(sender);
    if (!button) return nullptr;
    const int index = button->getTag() - kBoundTagBase;
    if (index < 0 || static_cast<size_t>(index) >= m_boundTasks.size()) return nullptr;
    return m_boundTasks[static_cast<size_t>(index)].Get();
}

void ActivitiesViewBase::resetItem(Widget* row, tw::Kro::KroActivityTask* task) {
    if (!row || !task || !m_root) return;
    Widget* iconTemplate = m_iconTemplate.get();
    NamedWidgets::setText(row, "Label_item_title", task->title.c_str());
    char progress[32];
    // values[1] is the progress and values[0] the goal: 3 of 10 reads "3/10". Two 32-bit numbers
    // with the slash and the end mark need 22 characters at most, so the buffer is large enough.
    std::snprintf(progress, sizeof progress, "%u/%u", task->values[1], task->values[0]);
    NamedWidgets::setText(row, "BitmapLabel_progress", progress);
    if (auto* items = Helper::seekByName<eng::ui::ListView*>(row, "ListView_items")) {
        items->setClippingEnabled(false);
        items->removeAllItems();
        for (const tw::Kro::KroMailAttachment& reward : task->rewards) {
            if (!iconTemplate) break;
            Widget* cell = iconTemplate->clone();
            cell->setVisible(true);
            tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(reward);
            if (BagItemIconWidget* icon = NamedWidgets::putIcon(cell, value.Get())) {
                icon->showCount(true);
                icon->showTouchTip(true);
            }
            items->pushBackCustomItem(cell);
        }
    }
    Widget* get = Helper::seekWidgetByName(row, "Button_get");
    if (get) {
        // The button is bound in every state, but starts hidden and untouchable; the claimable
        // state alone turns it on. In states other than claimable and claimed, the progress text
        // is left as it is.
        bindTask(get, task);
        get->setVisible(false);
        get->setTouchEnabled(false);
    }
    NamedWidgets::show(row, "Image_had_get", false);
    if (task->state == ActivityRules::StateClaimable) {
        NamedWidgets::show(row, "BitmapLabel_progress", false);
        if (get) {
            get->setVisible(true);
            get->setTouchEnabled(true);
            KroUI::createGetAnimate(get);
        }
    } else if (task->state == ActivityRules::StateClaimed) {
        NamedWidgets::show(row, "BitmapLabel_progress", false);
        NamedWidgets::show(row, "Image_had_get", true);
    }
}

void ActivitiesViewBase::claim(tw::Kro::KroActivityTask* task) {
    // Stored before the checks, so onClaimed knows which task to mark; a null task clears the
    // previous one.
    m_claimingTask = task;
    if (!task || !m_activity) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    tw::Ref<tw::Kro::KroGameServerCommand> command(
        new tw::Kro::KroGameServerGetEnergyCommand(m_activity->activityId, task->taskId));
    handler->SendCommand(command, true, kClaimDelay);
}

void ActivitiesViewBase::listen(std::initializer_list<int32_t> codes) {
    // The claim answer is listened for whatever codes are passed. The base onUpdate ignores the
    // further codes, so a page that adds some must override it.
    std::vector<int32_t> all{Ev::EventTypeGetEnergy};
    all.insert(all.end(), codes.begin(), codes.end());
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(
            this,
            [](void* target, UpdateListenerEvent& e) {
                static_cast<ActivitiesViewBase*>(target)->onUpdate(e);
            },
            all);
}

// The bus carries untyped data and static_cast checks nothing, so both the bus code and the
// event's own type must match before the cast.
tw::Kro::KroGetEnergyEvent* ActivitiesViewBase::claimAnswer(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    if (event.type != Ev::EventTypeGetEnergy || !service ||
        service->type != tw::Kro::KroGetEnergyEvent::kOwnType)
        return nullptr;
    return static_cast<tw::Kro::KroGetEnergyEvent*>(service);
}

void ActivitiesViewBase::onUpdate(UpdateListenerEvent& event) {
    if (tw::Kro::KroGetEnergyEvent* answer = claimAnswer(event)) onClaimed(*answer);
}

std::string ActivitiesViewBase::timeText(const tw::Kro::KroActivityInfo& activity) {
    return "活动时间：" + Tools::getDate(activity.startTime) + "--" + Tools::getDate(activity.endTime);
}

void ActivitiesViewBase::showRewards(const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    std::vector<tw::Kro::KroMailAttachment> shown(rewards);
    if (AwardItemsMessagePopBox* box = AwardItemsMessagePopBox::create(kClaimedTitle, "", shown))
        GameApp::getInstance()->showPopBox(box, true);
}

// The rewards are shown even when no claim is recorded. The state changes locally, before the
// refresh, so that sorting and the red dots already count the task as claimed without a new list
// from the server.
void ActivitiesViewBase::onClaimed(tw::Kro::KroGetEnergyEvent& answer) {
    showRewards(answer.rewards);
    if (!m_claimingTask) return;
    m_claimingTask->state = ActivityRules::StateClaimed;
    refresh(false);
}
