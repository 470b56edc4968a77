/*
 * Fills two activity pages whose widgets are fixed in their layouts, taking texts, marks and
 * buttons from the activity's tasks. Each init runs the base init, loads the layout, fills the
 * page once as set-up and then starts listening. A fill can be repeated on the same widgets, so it
 * first resets or hides what an earlier one left. A press is traced back to its task, by widget
 * tag on the meal page and by bound task on the recharge page, and then goes to claim or to the
 * recharge screen.
 */
#include "Classes/activity/ActivitiesOfferViews.h"

#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// Name given to the claim animation, so that a later reload finds it under the button and shows it
// again instead of adding a second one.
const char* const kClaimMark = "repeat_arc";
constexpr float kItemsMargin = 10;
}  // namespace

ActivitiesEnergyView* ActivitiesEnergyView::create(ActivitiesOwner* owner,
                                                   tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesEnergyView>(owner, activity);
}

// The layout must be loaded before the text and reload look up widgets in m_root. The description
// is set only here; reload does not touch it.
bool ActivitiesEnergyView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    if (m_activity) NamedWidgets::setText(m_root, "Label_58", m_activity->description.c_str());
    reload(true);
    listen({});
    return true;
}

// Until the delayed call sets m_ready, onButtonTouchEvent drops every press.
void ActivitiesEnergyView::onEnter() {
    ActivitiesViewBase::onEnter();
    runAction(eng::Sequence::createWithTwoActions(eng::DelayTime::create(kReadyDelay),
                                                  eng::CallFunc::create([this] { m_ready = true; })));
}

void ActivitiesEnergyView::reload(bool fromSetUp) {
    ActivitiesViewBase::reload(fromSetUp);
    // Cell i shows task i. With two tasks, cells 0 and 1 are filled and cell 2 is hidden.
    for (int i = 0; i < kCells; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Image_bzhuan_%d", i);
        Widget* cell = Helper::seekWidgetByName(m_root, name);
        if (!cell) continue;
        Widget* get = Helper::seekWidgetByName(cell, "Button_get");
        if (get) {
            // The tag carries the cell's index to onButtonTouchEvent: cell 2 gets 1002, and 1002 -
            // 1000 gives task 2.
            get->setTag(kButtonTagBase + i);
            KroUI::setTextShadowByName("Label_40", get, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2),
                                       2);
            // The buttons belong to the layout and outlive a reload, so they get their listener at
            // set-up only.
            if (fromSetUp)
                get->addTouchEventListener(
                    [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        }
        if (!m_activity || static_cast<size_t>(i) >= m_activity->tasks.size() || !m_activity->tasks[i]) {
            cell->setVisible(false);
            continue;
        }
        const uint16_t state = m_activity->tasks[i]->state;
        eng::Node* mark = get ? get->getChildByName(kClaimMark) : nullptr;
        // Hidden first, so that a task which is no longer claimable loses its animation; the
        // claimable branch below shows it again.
        if (mark) mark->setVisible(false);
        cell->setVisible(true);
        NamedWidgets::show(cell, "Image_guo", state == ActivityRules::StateMealMissed);
        NamedWidgets::show(cell, "Image_get_over", state == ActivityRules::StateClaimed);
        // The missed and claimed marks above do not depend on the button, so a cell without one
        // still gets them.
        if (!get) continue;
        const bool claimable = state == ActivityRules::StateClaimable;
        get->setVisible(claimable);
        get->setTouchEnabled(claimable);
        if (claimable) {
            if (mark)
                mark->setVisible(true);
            else if (eng::Node* made = KroUI::createGetAnimate(get))
                made->setName(kClaimMark);
        }
    }
}

void ActivitiesEnergyView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!m_ready || type != Widget::TouchEventType::ENDED || !widget || !m_activity) return;
    // A widget tagged below the base gives a negative index. The sign is tested before the cast to
    // size_t, which would turn it into a huge number.
    const int index = widget->getTag() - kButtonTagBase;
    if (index < 0 || static_cast<size_t>(index) >= m_activity->tasks.size()) return;
    claim(m_activity->tasks[static_cast<size_t>(index)].Get());
}

ActivitiesFirstChargeView* ActivitiesFirstChargeView::create(ActivitiesOwner* owner,
                                                             tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesFirstChargeView>(owner, activity);
}

// The reward template is found before reLoad, which clones it. The button's listener is added here
// because reLoad runs again on the same button.
bool ActivitiesFirstChargeView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    m_rewardTemplate = Helper::seekWidgetByName(m_root, "Image_equip");
    if (Widget* button = Helper::seekWidgetByName(m_root, "Button_36"))
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    reLoad(true);
    listen({});
    return true;
}

// Only the first task is shown; without one, the page stays as the base reload leaves it. That
// reload is a different method from this reLoad, which the base reaches through refresh.
void ActivitiesFirstChargeView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    if (!m_activity || m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    tw::Kro::KroActivityTask* first = m_activity->tasks.front().Get();
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_29")) {
        list->setClippingEnabled(true);
        list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
        list->setItemsMargin(kItemsMargin);
        // Emptied first, or a repeated fill would append the rewards a second time.
        list->removeAllItems();
        for (const tw::Kro::KroMailAttachment& reward : first->rewards) {
            // Without a template the list stays empty, but the button below is still set up.
            if (!m_rewardTemplate) break;
            Widget* cell = m_rewardTemplate->clone();
            // The template is hidden at the end of the first fill, and clones made in later fills
            // take that over.
            cell->setVisible(true);
            tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(reward);
            if (BagItemIconWidget* icon =
                    NamedWidgets::putIcon(Helper::seekWidgetByName(cell, "Image_23"), value.Get())) {
                icon->showCount(true);
                icon->showTouchTip(true);
            }
            // A reward named Gold with count 5 reads "Goldx5"; without an item only "x5" remains.
            // Text beyond 159 bytes is cut off.
            char label[160];
            std::snprintf(label, sizeof label, "%sx%u",
                          value && value->getItem() ? value->getItem()->m_name.c_str() : "", reward.count);
            NamedWidgets::setText(cell, "Label_35", label);
            list->pushBackCustomItem(cell);
        }
    }
    if (m_rewardTemplate) m_rewardTemplate->setVisible(false);
    // Earlier bindings are dropped before the button is bound to the present first task, which
    // taskOf looks up on a press.
    clearBoundTasks();
    Widget* button = Helper::seekWidgetByName(m_root, "Button_36");
    if (button) bindTask(button, first);
    // All state widgets go off first and the switch turns on those the state needs, so nothing
    // from a former state remains. A state without a case shows none of them.
    for (const char* name : {"Button_36", "Image_linqu", "Image_chongzhi", "Image_yilin"})
        NamedWidgets::show(m_root, name, false);
    if (button) button->setTouchEnabled(false);
    switch (first->state) {
        // Both states use the same button; only the picture on it differs, and the touch handler
        // tests the state again to choose the action.
        case ActivityRules::StateClaimable:
        case ActivityRules::StateNeedsRecharge:
            if (button) {
                button->setVisible(true);
                button->setTouchEnabled(true);
            }
            NamedWidgets::show(
                m_root, first->state == ActivityRules::StateClaimable ? "Image_linqu" : "Image_chongzhi",
                true);
            break;
        case ActivityRules::StateClaimed:
            NamedWidgets::show(m_root, "Image_yilin", true);
            break;
        default:
            break;
    }
}

void ActivitiesFirstChargeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    tw::Kro::KroActivityTask* task = taskOf(sender);
    // Cleared before the state is looked at, so a press that leads to the recharge screen leaves
    // no task from an earlier claim here.
    m_claimingTask = nullptr;
    if (!task) return;
    if (task->state == ActivityRules::StateClaimable)
        claim(task);
    else if (task->state == ActivityRules::StateNeedsRecharge)
        GameApp::getInstance()->jumpView(PlayerDatas::ViewVip, true, false);
}
