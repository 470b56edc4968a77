/*
 * Builds one row per exchange task and keeps the rows in step with the player's claims. reLoad
 * empties the list and clones a template row for each task, and fillRow binds the task to the
 * row's button and sets how that button looks. A press finds the bound task again and claims it,
 * remembering it in m_claimingTask. When the answer arrives, onClaimed adjusts that task's
 * remaining count and materials locally and rebuilds the rows, so the page is right before the
 * next list comes.
 */
#include "Classes/activity/ActivitiesExchangeItemView.h"

#include <algorithm>
#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr int kStepClaim = 52;
constexpr float kItemsMargin = 10;
// The slot of the item obtained, after the materials'.
constexpr int kRewardSlot = 4;

// Puts an item's icon into the row's numbered slot: 0 to 3 take materials and 4 the reward. The
// icon can be null, so callers must test it before they touch its count label.
BagItemIconWidget* putItem(Widget* row, int slot, const tw::Kro::KroMailAttachment& item) {
    char name[32];
    std::snprintf(name, sizeof name, "Image_item_icon_%d", slot);
    tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(item);
    BagItemIconWidget* icon = NamedWidgets::putIcon(Helper::seekWidgetByName(row, name), value.Get());
    if (icon) {
        icon->showCount(true);
        icon->showTouchTip(true);
    }
    return icon;
}
}  // namespace

ActivitiesExchangeItemView* ActivitiesExchangeItemView::create(ActivitiesOwner* owner,
                                                               tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesExchangeItemView>(owner, activity);
}

// In each material, param is the amount owned and count the amount needed: 3 owned of 5 needed
// fails, 5 of 5 passes. A task without materials passes. Materials after the fourth are not looked
// at here, although onClaimed deducts them.
bool ActivitiesExchangeItemView::affordable(const tw::Kro::KroActivityTask& task) {
    const size_t shown = std::min<size_t>(task.exchangeItems.size(), kShownMaterials);
    for (size_t j = 0; j < shown; ++j)
        if (task.exchangeItems[j].param < task.exchangeItems[j].count) return false;
    return true;
}

bool ActivitiesExchangeItemView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    // The page layout has an Image_item too. It is taken out because the rows are cloned from the
    // one in kRowLayout.
    if (Widget* own = Helper::seekWidgetByName(m_root, "Image_item")) own->removeFromParent();
    // A clone is kept instead of the found row, since the row still belongs to the tree just
    // loaded, which is not kept.
    if (auto* rows = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kRowLayout)))
        if (Widget* row = Helper::seekWidgetByName(rows, "Image_item")) m_rowTemplate = row->clone();
    // Without a template no row could ever be built, so the page refuses to open.
    if (!m_rowTemplate) return false;
    if (m_activity) {
        NamedWidgets::setText(m_root, "Label_25", m_activity->description.c_str());
        NamedWidgets::setText(m_root, "Label_17", timeText(*m_activity));
    }
    NamedWidgets::show(m_root, "Label_act_name", false);
    NamedWidgets::loadImage(m_root, "Image_title", "huodong/bt_15.png");
    NamedWidgets::loadImage(m_root, "Image_9", "huodong/duihuan.png");
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list"))
        ScrollBar::create(list);
    reLoad(true);
    listen({});
    return true;
}

void ActivitiesExchangeItemView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list");
    if (!m_activity || !list || !m_rowTemplate) return;
    list->setClippingEnabled(true);
    list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    list->setItemsMargin(kItemsMargin);
    // Rows and bindings are dropped together: each rebuild makes new buttons, and fillRow binds
    // every one of them afresh.
    list->removeAllItems();
    clearBoundTasks();
    for (const tw::Ref<tw::Kro::KroActivityTask>& task : m_activity->tasks) {
        if (!task) continue;
        Widget* row = m_rowTemplate->clone();
        row->setVisible(true);
        fillRow(row, task.Get());
        list->pushBackCustomItem(row);
    }
}

void ActivitiesExchangeItemView::fillRow(Widget* row, tw::Kro::KroActivityTask* task) {
    NamedWidgets::setText(row, "Label_item_title", task->title.c_str());
    // values[0] is the number of exchanges left. At 0 the counter part is hidden instead of
    // showing a zero.
    if (task->values[0] == 0) {
        NamedWidgets::show(row, "Label_fnt_count", false);
    } else {
        char left[16];
        std::snprintf(left, sizeof left, "%u", task->values[0]);
        NamedWidgets::setText(row, "Label_exchange_count", left);
    }
    if (!task->rewards.empty()) putItem(row, kRewardSlot, task->rewards.front());
    const size_t shown = std::min<size_t>(task->exchangeItems.size(), kShownMaterials);
    for (size_t j = 0; j < shown; ++j) {
        const tw::Kro::KroExchangeItem& material = task->exchangeItems[j];
        // The material is repacked as an attachment so that putItem can draw it like a reward. Its
        // plain count is then overwritten with owned and needed, for example 3/5. Two ten-digit
        // numbers, the slash and the terminator take 22 of the 32 bytes.
        BagItemIconWidget* icon = putItem(
            row, static_cast<int>(j), tw::Kro::KroMailAttachment{material.kind, material.id, material.count});
        if (icon && icon->getCountLabel()) {
            char owned[32];
            std::snprintf(owned, sizeof owned, "%u/%u", material.param, material.count);
            icon->getCountLabel()->setString(owned);
        }
    }
    Widget* get = Helper::seekWidgetByName(row, "Button_get");
    if (get) {
        bindTask(get, task);
        // Hidden and untouchable is the starting point, and the state below opens the button up. A
        // state that is neither claimable nor claimed therefore shows no button and no claimed
        // mark.
        get->setVisible(false);
        get->setTouchEnabled(false);
        get->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    NamedWidgets::show(row, "Image_had_get", false);
    if (task->state == ActivityRules::StateClaimable && get) {
        get->setVisible(true);
        // A claimable row always shows its button, but only an affordable one takes touches. The
        // grey look goes on the button's normal picture and needs a real Button; with another
        // widget type it just stays untouchable.
        if (affordable(*task)) {
            get->setTouchEnabled(true);
        } else if (auto* button = dynamic_cast<eng::ui::Button*>(get)) {
            KroUI::setGrayWithNode(button->getRendererNormal(), true);
        }
    } else if (task->state == ActivityRules::StateClaimed) {
        NamedWidgets::show(row, "Image_had_get", true);
    }
}

void ActivitiesExchangeItemView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // The guide is told of every finished touch, before it is known whether the button has a task.
    if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepClaim, 1);
    tw::Kro::KroActivityTask* task = taskOf(sender);
    // Overwritten even with null, so that a later answer cannot be booked on the task of an
    // earlier press.
    m_claimingTask = task;
    if (task) claim(task);
}

void ActivitiesExchangeItemView::onClaimed(tw::Kro::KroGetEnergyEvent& answer) {
    showRewards(answer.rewards);
    // The rewards are shown in any case; only the local bookkeeping needs to know which task was
    // claimed.
    if (!m_claimingTask) return;
    tw::Kro::KroActivityTask& task = *m_claimingTask;
    // The test keeps an unsigned 0 from wrapping round to 4294967295. Going from 2 to 1 leaves the
    // row claimable, while going from 1 to 0 marks it claimed in the next line.
    if (task.values[0] > 0) --task.values[0];
    if (task.values[0] == 0) task.state = ActivityRules::StateClaimed;
    // Every material is spent, not only the shown ones; the next list brings the true counts.
    for (tw::Kro::KroExchangeItem& material : task.exchangeItems)
        material.param = material.param > material.count ? material.param - material.count : 0;
    // Rebuilding runs affordable again with the reduced amounts: a row that had 7 of 5 now has 2
    // of 5 and turns grey.
    reLoad(false);
}
