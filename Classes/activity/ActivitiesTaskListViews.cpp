/*
 * Builds scrolling task lists by cloning a row template for each task, the first row at once and
 * the others through delayed actions. Both pages share setUp, which loads the layout, adds the
 * scroll bar, fills the page through the virtual reLoad and then listens. reLoad picks pictures by
 * activity type and hands over to reLoadList, which clears the old rows, waiting actions and
 * bindings before it schedules new ones. A press on a row's button is traced to its task and
 * claimed. The level gifts page also answers the guide, which can point at its claim and close
 * buttons.
 */
#include "Classes/activity/ActivitiesTaskListViews.h"

#include "Classes/activity/ActivityRules.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// Guide step types that onStep answers: this one points at the first row's claim button, the next
// at the owner's close button.
constexpr int kStepClaim = 52;
constexpr int kStepClose = 86;
constexpr float kItemsMargin = 10;
// A row due within this delay is made at once.
constexpr float kAtOnce = 0.0005f;
// Time text for the types listed in kCostDiamondPictures; the common page takes its text from
// timeText instead.
const char* const kForever = "活动时间：永久";

// Pictures of one activity type. An empty second picture belongs to the common page, whose
// setInfoBg ignores it.
struct TypePictures {
    uint32_t type;
    const char* info;
    const char* second;
    const char* title;
};
const TypePictures kCostDiamondPictures[] = {
    {ActivityRules::TypeServerOpening, "huodong/bg_hd7.png", "huodong/bg_hd7b.png", "huodong/bt_7.png"},
    {ActivityRules::TypeLevelGifts, "huodong/bg_hd9.png", "huodong/bg_hd9b.png", "huodong/bt_9.png"},
};
const TypePictures kCommonPictures[] = {
    {ActivityRules::TypeConsumption, "huodong/leihao.png", "", "huodong/bt_4.png"},
    {ActivityRules::TypeRecharge, "huodong/leichong.png", "", "huodong/bt_5.png"},
    {ActivityRules::TypeDailyLogin, "huodong/denglu-tongyong.png", "", "huodong/bt_12.png"},
    {ActivityRules::TypeSingleRecharge, "huodong/danchong.png", "", "huodong/bt_11.png"},
};
// Stands in for types not in kCommonPictures, which also show the activity's name in place of a
// title picture.
const char* const kCommonDefaultPicture = "huodong/libao-tongyong.png";

// The array size is deduced, so a table can grow without a count to maintain. Null means the type
// has no row, and each caller has its own way to go on from there.
template <size_t N>
const TypePictures* picturesOf(const TypePictures (&table)[N], uint32_t type) {
    for (const TypePictures& row : table)
        if (row.type == type) return &row;
    return nullptr;
}
}  // namespace

ActivitiesCostDiamondView* ActivitiesCostDiamondView::create(ActivitiesOwner* owner,
                                                             tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesCostDiamondView>(owner, activity);
}

// The guide's callbacks hold this page's pointer, so they must be removed before it goes. The call
// is also made for pages that never registered.
ActivitiesCostDiamondView::~ActivitiesCostDiamondView() {
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Runs from init, not from a constructor, so the virtual reLoad already reaches the override of
// ActivitiesCommonView. The scroll bar is made once here, as refills keep the same list widget.
bool ActivitiesCostDiamondView::setUp(const char* layout) {
    if (!loadRoot(layout, true)) return false;
    if (auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list"))
        ScrollBar::create(list);
    reLoad(true);
    listen({});
    return true;
}

bool ActivitiesCostDiamondView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    if (!ActivitiesViewBase::init(owner, activity) || !setUp(kLayout)) return false;
    // Only the level gifts page joins the guide, and only after setUp has filled the list that
    // onStep searches.
    if (activity && activity->activityType == ActivityRules::TypeLevelGifts)
        if (UiGuide* guide = UiGuide::get())
            guide->pushListener(
                this, [](NewhandGuide*) { return false; },
                [this](GuideStep* step, bool flagged) { return onStep(step, flagged); });
    return true;
}

void ActivitiesCostDiamondView::setInfoBg(const std::string& picture, const std::string& second) {
    NamedWidgets::loadImage(m_root, "Image_9", picture);
    NamedWidgets::loadImage(m_root, "Image_16", second);
}

// A type without a row in the table keeps the pictures and time text already on the page; its list
// is still built.
void ActivitiesCostDiamondView::reLoad(bool fromSetUp) {
    reload(fromSetUp);
    if (!m_activity) return;
    if (const TypePictures* pictures = picturesOf(kCostDiamondPictures, m_activity->activityType)) {
        setInfoBg(pictures->info, pictures->second);
        NamedWidgets::setText(m_root, "Label_17", kForever);
        NamedWidgets::loadImage(m_root, "Image_title", pictures->title);
    }
    reLoadList(false);
}

void ActivitiesCostDiamondView::reLoadList(bool) {
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list");
    if (!list || !m_activity) return;
    list->setClippingEnabled(true);
    list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    list->setItemsMargin(kItemsMargin);
    list->removeAllItems();
    // Rows still waiting from an earlier build would show their tasks twice.
    stopAllActionsByTag(kRowActionTag);
    clearBoundTasks();
    Widget* row = m_rowTemplate.get();
    Widget* icon = m_iconTemplate.get();
    // Row i waits i * 0.05 seconds: row 0 is made at once, row 1 after 0.05 and row 3 after 0.15.
    for (size_t i = 0; row && i < m_activity->tasks.size(); ++i) {
        const float delay = static_cast<float>(i) * kRowStagger;
        if (delay <= kAtOnce) {
            makeRow(i);
            continue;
        }
        // The action captures the index, not the task, so makeRow reads the task list as it stands
        // when the delay ends.
        eng::Action* later = eng::Sequence::createWithTwoActions(
            eng::DelayTime::create(delay), eng::CallFunc::create([this, i] { makeRow(i); }));
        // The tag lets the next reLoadList stop this row if it is still waiting.
        later->setTag(kRowActionTag);
        runAction(later);
    }
    // Rows made later are cloned from the hidden template, which is why makeRow shows each clone.
    if (row) row->setVisible(false);
    if (icon) icon->setVisible(false);
}

void ActivitiesCostDiamondView::makeRow(size_t index) {
    Widget* row = m_rowTemplate.get();
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list");
    // Checked again because a delayed call may find fewer tasks than when it was scheduled; such a
    // row is left out.
    if (!row || !list || !m_activity || index >= m_activity->tasks.size()) return;
    Widget* clone = row->clone();
    clone->setVisible(true);
    resetItem(clone, m_activity->tasks[index].Get());
    if (Widget* get = Helper::seekWidgetByName(clone, "Button_get"))
        get->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    list->pushBackCustomItem(clone);
}

void ActivitiesCostDiamondView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Reported before the task is looked up, so the guide's step counts as done even when the
    // button has no task.
    if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepClaim, 1);
    tw::Kro::KroActivityTask* task = taskOf(sender);
    m_claimingTask = task;
    if (task) claim(task);
}

// Returns false on every path, whether or not a step was shown. Flagged steps are ignored.
bool ActivitiesCostDiamondView::onStep(GuideStep* step, bool flagged) {
    UiGuide* guide = UiGuide::get();
    if (!guide || flagged) return false;
    const int type = guide->getStepType(step);
    if (type == kStepClose) {
        // The close button lies in the owner's window, not under this page's root.
        if (m_owner)
            if (Widget* close = Helper::seekWidgetByName(m_owner->getRoot(), "Button_close"))
                guide->showStep(step, close);
    } else if (type == kStepClaim) {
        // reLoadList makes row 0 without delay, so it can be found here while the later rows are
        // still waiting.
        auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_content_list");
        Widget* first = list ? list->getItem(0) : nullptr;
        Widget* get = first ? Helper::seekWidgetByName(first, "Button_get") : nullptr;
        if (get) guide->showStep(step, get);
        // Nothing to claim: the step is passed (forced when it could not be shown).
        if (!get || !get->isTouchEnabled()) guide->doStep(kStepClaim, get ? 1 : UiGuide::kFlagForce);
    }
    return false;
}

ActivitiesCommonView* ActivitiesCommonView::create(ActivitiesOwner* owner,
                                                   tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesCommonView>(owner, activity);
}

// Goes past ActivitiesCostDiamondView::init, which would load that page's layout and might join
// the guide; only the shared setUp is used, with this class's layout.
bool ActivitiesCommonView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    return ActivitiesViewBase::init(owner, activity) && setUp(kLayout);
}

// Only one background is set here, so the second picture is dropped.
void ActivitiesCommonView::setInfoBg(const std::string& picture, const std::string&) {
    NamedWidgets::loadImage(m_root, "Image_9", picture);
}

void ActivitiesCommonView::reLoad(bool fromSetUp) {
    // This is the base class's reload. Calling the parent's reLoad instead would search the other
    // picture table and build the list once more.
    reload(fromSetUp);
    if (!m_activity) return;
    NamedWidgets::setText(m_root, "Label_25", m_activity->description.c_str());
    NamedWidgets::setText(m_root, "Label_17", timeText(*m_activity));
    // Hidden before the type is looked up, so a type with a title picture does not show the name
    // beside it; the fallback branch turns it on again.
    NamedWidgets::show(m_root, "Label_act_name", false);
    if (const TypePictures* pictures = picturesOf(kCommonPictures, m_activity->activityType)) {
        setInfoBg(pictures->info, pictures->second);
        NamedWidgets::loadImage(m_root, "Image_title", pictures->title);
    } else {
        setInfoBg(kCommonDefaultPicture, "");
        NamedWidgets::show(m_root, "Image_title", false);
        NamedWidgets::show(m_root, "Label_act_name", true);
        NamedWidgets::setText(m_root, "Label_act_name", m_activity->name.c_str());
    }
    reLoadList(false);
}
