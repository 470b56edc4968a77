/*
 * Shows the guild's task slots as list cells and keeps their countdowns running. init loads the
 * layout, subscribes to the list and action events, then asks for the list; each list answer
 * replaces m_tasks and rebuilds the cells through reLoad and fillCell. Cell i always stands for
 * m_tasks[i]: buttons carry that index as their tag, and update uses it to find the labels it
 * rewrites. onButton sends actions or opens a popup, and each action answer leads to a new list
 * request, so slot states come from the server and are not worked out here.
 */
#include "Classes/guild/GuildTaskView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/guild/GuildTaskSelectPlayerView.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "framework/core/Time.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using Action = tw::Kro::KroGameServerGuildTaskActionCommand;

constexpr unsigned kBoxTipValue = 10;
const eng::Color3B kFailedTint(166, 166, 166);

void show(eng::Node* root, const char* name, bool shown) {
    if (eng::ui::Widget* w = CityWidgets::seek(root, name)) w->setVisible(shown);
}

void askList() { GuildNet::send(new tw::Kro::KroGameServerGuildTaskListCommand()); }

void sendAction(Action::GuildTaskAction action, uint32_t taskId) {
    GuildNet::send(new Action(action, taskId));
}

// An empty path from the rules, or a widget that is not an image view, leaves the picture of the
// layout in place.
void setLevelPicture(eng::Node* root, const char* name, uint32_t level) {
    const std::string path = GuildRules::taskLevelPicture(level);
    auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(root, name));
    if (image && !path.empty()) image->loadTexture(path);
}

// Whole seconds, rounded down: 1999 ms reads as 1 second. Zero and negative values become 0 before
// the cast, since a negative number turned into uint64_t would show as a huge time.
std::string timeText(int64_t ms) {
    return Tools::getTimeDownString(static_cast<uint64_t>(ms > 0 ? ms / 1000 : 0));
}

// A reward box that shows its contents while pressed.
void boxTip(eng::Node* cell, const char* name, const std::vector<tw::Kro::KroMailAttachment>& rewards,
            bool reveal) {
    eng::ui::Widget* box = CityWidgets::seek(cell, name);
    if (!box) return;
    // Used for boxes that fillCell has hidden beforehand. Without reveal the box keeps the
    // visibility and touch setting it already has.
    if (reveal) {
        box->setVisible(true);
        box->setTouchEnabled(true);
    }
    // The lambda owns a copy of the rewards, because the tip is built on a later press, when a new
    // list answer may already have replaced the task they came from.
    std::vector<tw::Kro::KroMailAttachment> held = rewards;
    TouchTip* tip = TouchTip::create(
        box,
        [held](eng::ui::Widget*, unsigned) mutable -> eng::Node* { return KroUI::createBoxItemTip(held); },
        kBoxTipValue);
    box->setUserObject(tip);
}

}  // namespace

// A view whose init fails is deleted and the caller gets nullptr. A good one is autoreleased, so
// it must be shown or retained before the pool drains.
GuildTaskView* GuildTaskView::create() {
    auto* view = new GuildTaskView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildTaskView::init() {
    if (!PopBox::init()) return false;
    setName("GuildTaskView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_11"));
    m_template = CityWidgets::seek(m_root, "Panel_24");
    // reLoad and update use both pointers without a check, so a layout lacking either one must
    // fail here.
    if (!m_list || !m_template) return false;
    ScrollBar::create(m_list);
    m_template->setVisible(false);
    if (eng::ui::Widget* help = CityWidgets::seek(m_root, "Button_?")) {
        help->addTouchEventListener([this, help](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(help);
        });
    }
    // The listener is in place before askList sends the request, so the answer finds somebody
    // waiting for it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildTaskList, E::EventTypeGuildTaskAction});
    }
    // From here update runs every frame; until the first list answer m_tasks is empty and its loop
    // does nothing.
    scheduleUpdate();
    askList();
    return true;
}

// The bus holds a lambda that captures this, so the registration has to go before the view does.
GuildTaskView::~GuildTaskView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Stores the slot index in the button's tag, where onButton reads it back. The index is right only
// for the m_tasks the cell was built from, which is why onUpdate rebuilds the cells as soon as it
// swaps the vector.
void GuildTaskView::bind(eng::ui::Widget* cell, const char* name, int index) {
    eng::ui::Widget* button = CityWidgets::seek(cell, name);
    if (!button) return;
    button->setTag(index);
    button->addTouchEventListener([this, button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(button);
    });
}

void GuildTaskView::reLoad() {
    m_list->removeAllItems();
    // Clones take over the template's visible flag, so it is shown while they are made and hidden
    // again after the loop. Cloned while hidden, the cells would be in the list but not seen.
    m_template->setVisible(true);
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        eng::ui::Widget* cell = m_template->clone();
        m_list->pushBackCustomItem(cell);
        fillCell(cell, *m_tasks[i], static_cast<int>(i));
    }
    m_template->setVisible(false);
}

// Hides all four state panels, then shows the one that fits task.state; a state outside the enum
// leaves the cell with only its level picture and title. It expects a fresh clone: tints and
// hidden parts are not reset here.
void GuildTaskView::fillCell(eng::ui::Widget* cell, const tw::Kro::KroGuildTask& task, int index) {
    setLevelPicture(cell, "Image_level", task.grade);
    CityWidgets::setText(cell, "Label_title", task.title.c_str());
    for (const char* panel : {"Panel_jierenwu", "Panel_jinxingzhong", "Panel_chongzhi", "Panel_weikaiqi"})
        show(cell, panel, false);
    // The field is unsigned but is read as signed, because update may store a countdown that went
    // below 0; timeText and the progress rule then get a negative number instead of an enormous
    // one.
    const int64_t left = static_cast<int64_t>(task.timeLeftMs);
    switch (task.state) {
        case StateOpen: {
            eng::ui::Widget* panel = CityWidgets::seek(cell, "Panel_jierenwu");
            if (!panel) return;
            panel->setVisible(true);
            bind(panel, "Button_take", index);
            bind(panel, "Button_refrush", index);
            auto* items = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(panel, "ListView_items"));
            // The frame serves as the pattern for one reward slot: it is cloned once per reward.
            eng::ui::Widget* frame = CityWidgets::seek(panel, "Image_item");
            if (!items || !frame) return;
            items->removeAllItems();
            for (const tw::Kro::KroMailAttachment& reward : task.rewards) {
                eng::ui::Widget* holder = frame->clone();
                holder->setVisible(true);
                tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(reward);
                // A reward that yields no item value or no icon still adds its empty frame, so the
                // number of frames matches the number of rewards.
                if (BagItemIconWidget* icon = value ? BagItemIconWidget::create(value.Get()) : nullptr) {
                    icon->setPosition(
                        eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
                    icon->showCount(true);
                    icon->showTouchTip(true);
                    holder->addChild(icon);
                }
                items->pushBackCustomItem(holder);
            }
            return;
        }
        // Running, succeeded and failed tasks share one panel and differ in the button, the time
        // display and the bar's tint.
        case StateRunning:
        case StateSucceeded:
        case StateFailed: {
            eng::ui::Widget* panel = CityWidgets::seek(cell, "Panel_jinxingzhong");
            if (!panel) return;
            panel->setVisible(true);
            auto* bar = dynamic_cast<eng::ui::LoadingBar*>(CityWidgets::seek(panel, "ProgressBar_44"));
            if (bar) bar->setPercent(GuildRules::taskProgress(static_cast<int64_t>(task.totalTimeMs), left));
            // Everything that depends on the state or on the rewards is hidden first, so the code
            // below only has to switch on what applies.
            for (const char* name : {"Image_27", "Image_time_title", "Button_finish", "Button_fail",
                                     "Button_fangqi", "Image_box1", "Image_box2"})
                show(panel, name, false);
            // All three buttons are bound whatever the state; only the one shown below can be
            // pressed.
            for (const char* name : {"Button_finish", "Button_fail", "Button_fangqi"})
                bind(panel, name, index);
            // The numbering is shifted: boxRewards2 belongs to Image_box1 and boxRewards3 to
            // Image_box2, while Image_box3 holds the task's plain rewards. The first two stay
            // hidden when their rewards are empty; the third is not in the hidden group above and
            // so needs no reveal.
            if (!task.boxRewards2.empty()) boxTip(panel, "Image_box1", task.boxRewards2, true);
            if (!task.boxRewards3.empty()) boxTip(panel, "Image_box2", task.boxRewards3, true);
            boxTip(panel, "Image_box3", task.rewards, false);
            if (task.state == StateFailed) {
                if (bar) bar->setColor(kFailedTint);
                show(panel, "Button_fail", true);
            } else if (task.state == StateSucceeded) {
                show(panel, "Button_finish", true);
            } else {
                CityWidgets::setText(panel, "Label_left_time", timeText(left));
                for (const char* name : {"Image_time_title", "Image_27", "Button_fangqi"})
                    show(panel, name, true);
            }
            return;
        }
        case StateCooling: {
            eng::ui::Widget* panel = CityWidgets::seek(cell, "Panel_chongzhi");
            if (!panel) return;
            panel->setVisible(true);
            show(cell, "Image_di", false);
            show(cell, "Label_title", false);
            CityWidgets::setText(panel, "Label_left_time1", timeText(left));
            CityWidgets::setNumber(panel, "BitmapLabel_30", task.param3);
            bind(panel, "Button_chongzhi", index);
            return;
        }
        // Image_level exists both in the cell and in this panel. The cell's is hidden first and
        // the panel's own shown afterwards; the other way round, a lookup from the cell that
        // landed on the panel's picture would hide it again.
        case StateLocked: {
            eng::ui::Widget* panel = CityWidgets::seek(cell, "Panel_weikaiqi");
            if (!panel) return;
            panel->setVisible(true);
            for (const char* name : {"Image_level", "Image_di", "Label_title"}) show(cell, name, false);
            if (eng::ui::Widget* own = CityWidgets::seek(panel, "Image_level")) own->setVisible(true);
            setLevelPicture(panel, "Image_level", task.grade);
            // The figure counts from 0 and the text from 1: a figure of 4 reads "Lv5".
            CityWidgets::setText(panel, "BitmapLabel_37",
                                 "Lv" + std::to_string(GuildRules::taskUnlockFigure(task) + 1));
            return;
        }
        default:
            return;
    }
}

void GuildTaskView::update(float) {
    const int64_t now = tw::GetCurrentTimeMillis();
    const size_t cells = m_list->getItems().size();
    // Bounded by both the tasks and the cells, since getItem below needs a cell for every index it
    // is given.
    for (size_t i = 0; i < m_tasks.size() && i < cells; ++i) {
        tw::Kro::KroGuildTask& task = *m_tasks[i];
        if (task.state != StateRunning && task.state != StateCooling) continue;
        int64_t left = static_cast<int64_t>(task.timeLeftMs);
        int64_t last = static_cast<int64_t>(task.countdownBaseMs);
        // A countdown that has already run out is skipped. Without this the list would be
        // requested again on every frame until the answer arrives.
        if (left <= 0) continue;
        // countDown works on the local copies of the remaining time and its time base; both are
        // written back to the task, so the next frame carries on from there.
        const bool ended = GuildRules::countDown(left, last, now);
        task.timeLeftMs = static_cast<uint64_t>(left);
        task.countdownBaseMs = static_cast<uint64_t>(last);
        // Landing exactly on 0 ends the phase as well: the server has moved the slot on.
        if (ended) {
            // One request covers all slots, so the loop stops here; the tasks after this one are
            // counted again from the next frame.
            askList();
            return;
        }
        eng::ui::Widget* cell = m_list->getItem(static_cast<ssize_t>(i));
        // The two panels use different label names, so a lookup from the whole cell finds the
        // right one without going through the panel.
        if (task.state == StateCooling) {
            CityWidgets::setText(cell, "Label_left_time1", timeText(left));
        } else {
            CityWidgets::setText(cell, "Label_left_time", timeText(left));
            if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(CityWidgets::seek(cell, "ProgressBar_44")))
                bar->setPercent(GuildRules::taskProgress(static_cast<int64_t>(task.totalTimeMs), left));
        }
    }
}

void GuildTaskView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const std::string& name = sender->getName();
    // The help button belongs to no slot and gets no tag from bind, so it is handled before the
    // index check.
    if (name == "Button_?") {
        CityWidgets::show(HelpTipPopBox::createForHelp(kHelpKey), true);
        return;
    }
    const int index = sender->getTag();
    if (index < 0 || index >= static_cast<int>(m_tasks.size())) return;
    // A counted reference, so the task outlives a replacement of m_tasks while the popup opened
    // below works with it.
    const tw::Ref<tw::Kro::KroGuildTask> task = m_tasks[index];
    const uint32_t id = task->taskId;
    // The question captures the task id and not the index: a new list may arrive while the box is
    // open, and the index could then mean another task. Only a confirm sends the action.
    auto query = [id](const char* text, Action::GuildTaskAction action) {
        CityWidgets::show(
            MessageTipBox::createQuery(text,
                                       [id, action](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                                           if (e == MessageTipBox::MessageBoxEventConfirm)
                                               sendAction(action, id);
                                           return true;
                                       }),
            true);
    };
    // Taking a task sends nothing from here; the record is handed to the player selection.
    if (name == "Button_take")
        CityWidgets::show(GuildTaskSelectPlayerView::create(task), true);
    else if (name == "Button_refrush")
        query(kExchangeQuery, Action::TaskChange);
    else if (name == "Button_fangqi")
        query(kGiveUpQuery, Action::TaskGiveUp);
    else if (name == "Button_finish" || name == "Button_fail")
        sendAction(Action::TaskClose, id);
    else if (name == "Button_chongzhi")
        sendAction(Action::TaskReset, id);
}

void GuildTaskView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* list = serviceEventAs<tw::Kro::KroGuildTaskListEvent>(event)) {
        // The vector is replaced whole and the cells rebuilt at once, which keeps tags and cell
        // positions in step with the tasks.
        m_tasks = list->tasks;
        reLoad();
    } else if (auto* done = serviceEventAs<tw::Kro::KroGuildTaskActionEvent>(event)) {
        // Only a closed task brings up the reward popup; the other actions just lead to the new
        // list.
        if (done->actionResult == Action::TaskClose) {
            std::vector<tw::Kro::KroMailAttachment> rewards = done->rewards, extra = done->extraRewards;
            CityWidgets::show(AwardItemsMessagePopBox::create(kRewardTitle, rewards, extra), true);
        }
        askList();
    }
}
