/*
 * Builds list rows gradually for two pages, so that a long list does not have to be made in a
 * single frame. reLoad creates no rows: it empties the list, drops the old task bindings and
 * rewinds m_nextRow. The scheduled update then makes one row per frame until the index reaches the
 * task count. Presses go through the task bound to the button, and the task's state decides
 * between a claim and, in the shop, a jump to the VIP view. In the fund page task 0 fills a fixed
 * header, so its rows start at index 1.
 */
#include "Classes/activity/ActivitiesFrameRowViews.h"

#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr float kItemsMargin = 10;
constexpr float kRewardCell = 60;
constexpr float kRewardScale = 0.6f;
constexpr int kToastTenths = 15;
// Badge values: 1 to 9 a number on the layout's badge, then the two pictures.
constexpr uint32_t kBadgeNew = 10;
constexpr uint32_t kBadgeHot = 11;

std::string number(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

// Prepares the scrolling list that both pages use. It returns null when the layout has no such
// list; the pages keep that null, and reLoad and createItem test it before adding anything.
eng::ui::ListView* setUpList(Widget* root) {
    auto* list = Helper::seekByName<eng::ui::ListView*>(root, "ListView_content_list");
    if (!list) return nullptr;
    ScrollBar::create(list);
    list->setClippingEnabled(true);
    list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    list->setItemsMargin(kItemsMargin);
    return list;
}
}  // namespace

ActivitiesVipShopView* ActivitiesVipShopView::create(ActivitiesOwner* owner,
                                                     tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesVipShopView>(owner, activity);
}

bool ActivitiesVipShopView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout, true)) return false;
    m_list = setUpList(m_root);
    // The template serves only as a source of clones, and createItem makes each clone visible
    // again.
    if (m_rowTemplate) m_rowTemplate->setVisible(false);
    if (m_iconTemplate) m_iconTemplate->setVisible(false);
    reLoad(true);
    listen({});
    // Starts the per-frame calls to update, without which the list would stay empty after reLoad.
    scheduleUpdate();
    return true;
}

void ActivitiesVipShopView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    // Leaving here keeps the present rows and the row index as they are.
    if (!m_activity || m_activity->tasks.empty() || !m_list) return;
    m_list->removeAllItems();
    clearBoundTasks();
    // Rewinding the index is what restarts the building: update sees 0 below the task count and
    // begins again.
    m_nextRow = 0;
}

void ActivitiesVipShopView::update(float) {
    // The index is -1 until the first reLoad, which this test keeps out. With 3 tasks, three
    // frames make rows 0, 1 and 2, then the index stays at 3 and later frames return here.
    if (!m_activity || m_nextRow < 0 || static_cast<size_t>(m_nextRow) >= m_activity->tasks.size()) return;
    // The index moves on even when createItem skips an empty task, so such a gap costs one frame
    // and does not stop the rows after it.
    createItem(m_nextRow++);
}

void ActivitiesVipShopView::createItem(int index) {
    if (!m_rowTemplate || !m_list || !m_activity) return;
    tw::Kro::KroActivityTask* task = m_activity->tasks[static_cast<size_t>(index)].Get();
    if (!task) return;
    Widget* row = m_rowTemplate->clone();
    row->setVisible(true);
    // Chooses the badge. 0 and anything above 11 remove it, 10 and 11 swap in a picture, and 1 to
    // 9 are printed as a number on the layout's own picture.
    const uint32_t badge = task->values[2];
    if (Widget* image = Helper::seekWidgetByName(row, "Image_44")) {
        if (badge == 0 || badge > kBadgeHot) {
            image->removeFromParent();
        } else if (badge == kBadgeNew || badge == kBadgeHot) {
            NamedWidgets::loadImage(
                row, "Image_44", badge == kBadgeNew ? "huodong/hd-green-new.png" : "huodong/hd-red-hot.png");
            // The new picture stands for the whole badge, so the layout's number and its companion
            // image must not show on top of it.
            NamedWidgets::show(image, "Image_38", false);
            NamedWidgets::show(image, "BitmapLabel_39", false);
        } else {
            NamedWidgets::setText(image, "BitmapLabel_39", number(badge));
        }
    }
    NamedWidgets::setText(row, "AtlasLabel_39", number(task->values[3]));
    NamedWidgets::setText(row, "Label_33", number(task->values[0]));
    NamedWidgets::setText(row, "BitmapLabel_25", number(task->values[1]));
    if (auto* items = Helper::seekByName<eng::ui::ListView*>(row, "ListView_items")) {
        items->setClippingEnabled(false);
        // The inner list is cloned along with the template, so anything the layout holds in it is
        // cleared first.
        items->removeAllItems();
        for (const tw::Kro::KroMailAttachment& reward : task->rewards) {
            Widget* cell = Widget::create();
            // A fresh Widget has no size of its own and a list places its items by size, so each
            // cell is given 60 by 60 explicitly.
            cell->setContentSize(eng::Size(kRewardCell, kRewardCell));
            tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(reward);
            if (BagItemIconWidget* icon = NamedWidgets::putIcon(cell, value.Get())) {
                icon->showCount(true);
                icon->showTouchTip(true);
                icon->setCustomScale(kRewardScale);
            }
            items->pushBackCustomItem(cell);
        }
    }
    Widget* get = Helper::seekWidgetByName(row, "Button_get");
    if (get) {
        bindTask(get, task);
        get->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        get->setTouchEnabled(false);
    }
    // All four are hidden first, so that the branches below only have to switch on what the state
    // calls for. An unknown state shows none of them.
    for (const char* name : {"Button_get", "Image_buy", "Image_recharge", "Image_had_get"})
        NamedWidgets::show(row, name, false);
    // Both states use the same button and differ only in the picture; onButtonTouchEvent reads the
    // state again to tell a purchase from a recharge.
    if (task->state == ActivityRules::StateClaimable || task->state == ActivityRules::StateNeedsRecharge) {
        if (get) {
            get->setVisible(true);
            get->setTouchEnabled(true);
        }
        NamedWidgets::show(row, task->state == ActivityRules::StateClaimable ? "Image_buy" : "Image_recharge",
                           true);
    } else if (task->state == ActivityRules::StateClaimed) {
        NamedWidgets::show(row, "Image_had_get", true);
    }
    m_list->pushBackCustomItem(row);
}

void ActivitiesVipShopView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    tw::Kro::KroActivityTask* task = taskOf(sender);
    // Forgotten first, so that a press which leads to no claim leaves no earlier task behind.
    m_claimingTask = nullptr;
    if (!task) return;
    if (task->state == ActivityRules::StateClaimable)
        claim(task);
    else if (task->state == ActivityRules::StateNeedsRecharge)
        GameApp::getInstance()->jumpView(PlayerDatas::ViewVip, true, false);
}

ActivitiesFoundationView* ActivitiesFoundationView::create(ActivitiesOwner* owner,
                                                           tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesFoundationView>(owner, activity);
}

bool ActivitiesFoundationView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout, true)) return false;
    m_list = setUpList(m_root);
    // The rows also have a Button_get, so the search starts inside the header panel. The listener
    // is attached once here; later refreshes only bind the button to the current first task.
    if (Widget* get =
            Helper::seekWidgetByName(Helper::seekWidgetByName(m_root, "Image_nerong"), "Button_get"))
        get->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    reLoadItem0();
    if (m_rowTemplate) m_rowTemplate->setVisible(false);
    if (m_iconTemplate) m_iconTemplate->setVisible(false);
    reLoad(true);
    listen({});
    scheduleUpdate();
    return true;
}

// Redraws the header from the first task: title, two numbers and the button or claimed mark. It
// only reads the task; reLoad binds the button to it afterwards.
void ActivitiesFoundationView::reLoadItem0() {
    if (!m_activity) return;
    NamedWidgets::setText(m_root, "Label_17", timeText(*m_activity));
    if (m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    tw::Kro::KroActivityTask* fund = m_activity->tasks.front().Get();
    Widget* panel = Helper::seekWidgetByName(m_root, "Image_nerong");
    if (!panel) return;
    NamedWidgets::setText(panel, "Label_item_title", fund->title.c_str());
    NamedWidgets::setText(panel, "Label_getCount", number(fund->values[0]));
    NamedWidgets::setText(panel, "BitmapLabel_price", number(fund->values[1]));
    NamedWidgets::show(panel, "Image_had_get", false);
    Widget* get = Helper::seekWidgetByName(panel, "Button_get");
    if (!get) return;
    get->setUserObject(nullptr);
    // Closed by default, then opened for the two states that can be pressed, so a refresh after a
    // purchase takes the button away.
    get->setVisible(false);
    get->setTouchEnabled(false);
    if (fund->state == ActivityRules::StateClaimable || fund->state == ActivityRules::StateNeedsRecharge) {
        get->setVisible(true);
        get->setTouchEnabled(true);
    } else if (fund->state == ActivityRules::StateClaimed) {
        NamedWidgets::show(m_root, "Label_17", false);
        NamedWidgets::show(panel, "Image_had_get", true);
    }
}

void ActivitiesFoundationView::reLoad(bool fromSetUp) {
    // Runs after reload, because the header must show the task that is first once the list has
    // been refreshed.
    reload(fromSetUp);
    reLoadItem0();
    if (!m_activity || m_activity->tasks.empty() || !m_list) return;
    m_list->removeAllItems();
    clearBoundTasks();
    // The fund's own button is bound first, so that its tag stays the first one.
    if (Widget* get =
            Helper::seekWidgetByName(Helper::seekWidgetByName(m_root, "Image_nerong"), "Button_get"))
        bindTask(get, m_activity->tasks.front().Get());
    // Task 0 is already in the header, so the rows begin with the second task.
    m_nextRow = 1;
}

void ActivitiesFoundationView::update(float) {
    // Any index below 1 is refused, which covers the initial -1 and keeps the fund out of the
    // rows. With 4 tasks, the rows are made for 1, 2 and 3.
    if (!m_activity || m_nextRow < 1 || static_cast<size_t>(m_nextRow) >= m_activity->tasks.size()) return;
    createItem(m_nextRow++);
}

void ActivitiesFoundationView::createItem(int index) {
    if (!m_rowTemplate || !m_list || !m_activity) return;
    Widget* row = m_rowTemplate->clone();
    row->setVisible(true);
    resetItem(row, m_activity->tasks[static_cast<size_t>(index)].Get());
    if (Widget* get = Helper::seekWidgetByName(row, "Button_get"))
        get->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    m_list->pushBackCustomItem(row);
}

void ActivitiesFoundationView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    tw::Kro::KroActivityTask* task = taskOf(sender);
    m_claimingTask = nullptr;
    if (!task || !m_activity) return;
    // Recorded before the claim, since the answer alone does not tell onClaimed whether the fund
    // or a row was pressed. The tasks are compared by address.
    m_lastPressed = task == m_activity->tasks.front().Get() ? 0 : 1;
    // Unlike in the shop, a task that needs a recharge is sent through claim as well, with no jump
    // to another view.
    if (task->state == ActivityRules::StateClaimable || task->state == ActivityRules::StateNeedsRecharge)
        claim(task);
}

void ActivitiesFoundationView::onClaimed(tw::Kro::KroGetEnergyEvent& answer) {
    // Buying the fund brings a short message, while a row opens the reward popup.
    if (m_lastPressed == 0)
        GameApp::getInstance()->showMessage(kBoughtText, kToastTenths);
    else
        showRewards(answer.rewards);
    if (!m_claimingTask) return;
    // Marked locally so that the rebuild below shows the change at once. The rebuild starts the
    // rows again from index 1, one per frame.
    m_claimingTask->state = ActivityRules::StateClaimed;
    reLoad(false);
}
