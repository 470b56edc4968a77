/*
 * Shows the daily or the main missions, lets the player collect rewards or jump to where a mission
 * is done, and serves three guide steps. reqList() asks the server for the list; onUpdate()
 * receives the events but only stores data and raises flags. update() acts on the flags each
 * frame: reLoad() restarts the row index and reloadList() builds rows a few at a time through
 * buildRow(). Rows carry their index into m_missions in their tag, so rows and list must keep the
 * same order for touches and guide steps to find the right mission.
 */
#include "Classes/shop/MissionListPopBox.h"

#include <cstdio>
#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shop/MissionRules.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {

// Guide steps of the popup.
constexpr int kStepClose = 86;
constexpr int kStepGo = 44;
constexpr int kStepCollect = 41;
// Marks the mission picture inside its holder, so that buildRow() can find an existing one and
// change its texture.
constexpr int kIconTag = 100;
// Marks the icons and labels made by fillRewards(), which removes by this tag what an earlier fill
// left.
constexpr int kRewardTag = 10;
// Space left after each reward icon and again after each reward label.
constexpr float kRewardGap = 5;
constexpr float kRewardFontSize = 20;
// Extra wait per row index on the first showing, which makes the rows slide in one after another.
constexpr float kRowStagger = 0.05f;
constexpr float kRowFadeSeconds = 0.2f;
constexpr float kAllShownDelay = 0.1f;
constexpr float kToastTenths = 15;

}  // namespace

MissionListPopBox* MissionListPopBox::create(Type kind) {
    auto* box = new MissionListPopBox();
    if (!box->init(kind)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// Fails without the layout or its list. A missing row template does not fail it, but reloadList()
// then builds nothing.
bool MissionListPopBox::init(Type kind) {
    if (!PopBox::init()) return false;
    m_missions.clear();
    // Set before reqList() is called, which picks the list to ask for by this field.
    m_kind = kind;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroUI::setTextShadowByName("Button_go", m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    if (Widget* row = Helper::seekWidgetByName(m_root, "Image_renwu")) {
        m_template = row;
        row->setVisible(false);
    }
    // The daily popup keeps the title picture that the layout came with.
    if (kind == TypeMain) NamedWidgets::loadImage(m_root, "Label_meirirenwu", "MianScene/shuxing-lab-7.png");
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_33");
    if (!m_list) return false;
    m_list->setTouchEnabled(true);
    m_list->setBounceEnabled(true);
    m_list->setClippingEnabled(true);
    m_list->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
    // Makes the engine call update() every frame; without it the flags raised by onUpdate() would
    // never be acted on.
    scheduleUpdate();
    reqList();
    setName(kind == TypeDaily ? "DayMission" : "Mission");
    setRechargeSystemName(kind == TypeDaily ? "日常系统" : "任务系统");
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_guanbi")) registerBtnClose(close);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_dakuang"));
    // One handler serves all four event types and switches on the type. The popup's address is the
    // key that the destructor uses to remove the registration.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this,
                         [](void* target, UpdateListenerEvent& e) {
                             static_cast<MissionListPopBox*>(target)->onUpdate(e);
                         },
                         {Ev::EventTypeGetMissionList, Ev::EventTypeMissionListUpdate,
                          Ev::EventTypeMissionReceiveReward, Ev::EventTypeMissionComplete});
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flagged) { return onStep(step, flagged); });
    return true;
}

// Step kStepClose is reported from here and not from the close button, so it counts whichever way
// the popup goes away. The listeners hold this popup's address and have to be withdrawn before it
// is gone.
MissionListPopBox::~MissionListPopBox() {
    m_missions.clear();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) {
        guide->doStep(kStepClose, 1);
        guide->removeListener(this);
    }
}

void MissionListPopBox::reqList() {
    // The numbers 1 for daily and 0 for main are the same ones that onUpdate() compares with
    // listKind in the answer.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqMissionList(m_kind == TypeDaily ? 1 : 0);
}

// Returns null for an unknown id. The pointer is borrowed: it is good only as long as something,
// such as m_missions, still holds the mission.
tw::Kro::KroMissionDetail* MissionListPopBox::getMission(uint32_t id) const {
    for (const tw::Ref<tw::Kro::KroMissionDetail>& m : m_missions)
        if (m && m->id == id) return m.Get();
    return nullptr;
}

void MissionListPopBox::onUpdate(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    switch (event.type) {
        case Ev::EventTypeGetMissionList: {
            // The type is checked before the downcast below, because the event carries only a
            // general pointer and a cast to the wrong class would read foreign memory.
            if (!service || service->type != tw::Kro::KroGetMissionList::kOwnType) return;
            auto* list = static_cast<tw::Kro::KroGetMissionList*>(service);
            // The other kind's list (the main city asks for both) is not this popup's.
            if (list->listKind != (m_kind == TypeDaily ? 1 : 0)) return;
            // The stored order decides the row order: row i shows m_missions[i], and the tags and
            // the guide's lookup count on that.
            m_missions = MissionRules::completedFirst(list->missions);
            m_rebuild = true;
            break;
        }
        // Redraws from the missions already held, without asking the server again.
        case Ev::EventTypeMissionComplete:
            m_rebuild = true;
            break;
        // Raises a flag instead of asking at once. A second event while update() is still counting
        // changes nothing and does not restart the timer, so a burst of events costs one request.
        case Ev::EventTypeMissionListUpdate:
            m_requestAgain = true;
            break;
        case Ev::EventTypeMissionReceiveReward: {
            if (!service || service->type != tw::Kro::KroMissionReceiveRewardEvent::kOwnType) return;
            auto* reward = static_cast<tw::Kro::KroMissionReceiveRewardEvent*>(service);
            // The title is needed for the message, so a reward for a mission that is not in the
            // list ends here, with no message and no new request.
            tw::Kro::KroMissionDetail* mission = getMission(reward->missionId);
            if (!mission) return;
            const std::string name = mission->title.c_str();
            if (mission->kind == 0)
                if (StatisticsService* stats = StatisticsService::getInstance()) stats->finishTask(name);
            const std::string text = name + "任务完成";
            if (AwardItemsMessagePopBox* box =
                    AwardItemsMessagePopBox::create("奖励", text.c_str(), reward->rewards))
                GameApp::getInstance()->showPopBox(box, true);
            m_requestAgain = true;
            break;
        }
        default:
            break;
    }
}

// The rebuild comes first so that a new list starts from row 0 in this same frame. The request
// goes out once more than kRequestDelay has passed since the flag was first seen, and the timer is
// zeroed for the next one. Row building stops by itself when m_nextRow reaches the end of the
// list.
void MissionListPopBox::update(float dt) {
    if (m_rebuild) {
        m_rebuild = false;
        reLoad();
    }
    if (m_requestAgain) {
        m_requestTimer += dt;
        if (m_requestTimer > kRequestDelay) {
            m_requestAgain = false;
            m_requestTimer = 0;
            reqList();
        }
    }
    if (m_nextRow >= 0 && static_cast<size_t>(m_nextRow) < m_missions.size()) reloadList();
}

// Prepares a rebuild and leaves the rows to reloadList(). The player's completed flag for this
// kind is written in both directions: one finished mission sets it, and a list with none clears
// it.
void MissionListPopBox::reLoad() {
    if (m_template) m_template->setVisible(false);
    bool anyCompleted = false;
    for (const tw::Ref<tw::Kro::KroMissionDetail>& m : m_missions) anyCompleted = anyCompleted || m->done;
    if (PlayerDatas* player = PlayerDatas::getInstance()) {
        if (m_kind == TypeDaily)
            player->setCompleteDayTask(anyCompleted);
        else
            player->setCompleteTask(anyCompleted);
    }
    m_nextRow = 0;
    // An empty list has no rows to build: it is emptied here.
    if (m_missions.empty() && m_list) m_list->removeAllItems();
}

void MissionListPopBox::reloadList() {
    if (!m_list || !m_template || m_nextRow < 0) return;
    // The old rows go only when the first new one is about to be built; clearing on later calls
    // would remove the rows of earlier frames.
    if (m_nextRow == 0) m_list->removeAllItems();
    // The first showing builds one row per frame for the entrance effect; later rebuilds take
    // kRowsPerFrame rows per frame and skip the effect.
    const int n = m_allShown ? kRowsPerFrame : 1;
    for (int built = 0; built < n && static_cast<size_t>(m_nextRow) < m_missions.size(); ++built) {
        buildRow(m_nextRow);
        ++m_nextRow;
    }
    // The last row of the first showing has been built. After a short delay m_allShown switches
    // later rebuilds to the quick path and lets onStep() point at rows.
    if (!m_allShown && static_cast<size_t>(m_nextRow) >= m_missions.size()) {
        runAction(eng::Sequence::createWithTwoActions(eng::DelayTime::create(kAllShownDelay),
                                                      eng::CallFunc::create([this] { m_allShown = true; })));
    }
    m_list->requestRefreshView();
}

// The caller must pass an index inside m_missions; reloadList() checks the bound before each call.
void MissionListPopBox::buildRow(int index) {
    const tw::Kro::KroMissionDetail& mission = *m_missions[static_cast<size_t>(index)];
    Widget* row = m_template->clone();
    row->setVisible(true);
    row->setTouchEnabled(true);
    // The list positions the wrapper, which leaves the row inside it free to slide in with its own
    // action.
    TouchWiget* wrapper = TouchWiget::create(row);
    if (!wrapper) return;
    wrapper->addChild(row);
    m_list->pushBackCustomItem(wrapper);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    row->setTag(kRowTagBase + index);
    row->addTouchEventListener(press);
    if (Widget* go = Helper::seekWidgetByName(row, "Button_go")) {
        // The button carries the same tag as its row, so one handler gets the mission from the tag
        // and the kind of press from the widget name.
        go->setTag(kRowTagBase + index);
        go->addTouchEventListener(press);
        // Only an unfinished daily mission offers the jump; a main mission or a finished one has
        // the button both hidden and untouchable.
        const bool shown = m_kind == TypeDaily && !mission.done;
        go->setTouchEnabled(shown);
        go->setVisible(shown);
    }
    if (Widget* pic = Helper::seekWidgetByName(row, "Image_pic1")) {
        // Large enough for any 32-bit icon number: 13 characters of folder, at most 10 digits, 4
        // of extension and the terminator make 28.
        char path[48];
        std::snprintf(path, sizeof path, "icon/mission/%u.png", static_cast<unsigned>(mission.icon));
        if (auto* sprite = dynamic_cast<eng::Sprite*>(pic->getChildByTag(kIconTag))) {
            sprite->setTexture(path);
        } else if (eng::Sprite* icon = eng::Sprite::create(path)) {
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setPosition(eng::Vec2(pic->getContentSize().width / 2, pic->getContentSize().height / 2));
            pic->addChild(icon, 1, kIconTag);
        }
    }
    NamedWidgets::setText(row, "Label_title", mission.title.c_str());
    NamedWidgets::setText(row, "Label_content", mission.content.c_str());
    NamedWidgets::setText(row, "BitmapLabel_10", MissionRules::progressText(mission));
    // The progress text and the Image_get stamp exclude each other: an unfinished mission shows
    // the first, a finished one the second.
    NamedWidgets::show(row, "BitmapLabel_10", !mission.done);
    if (Widget* got = Helper::seekWidgetByName(row, "Image_get")) {
        got->setVisible(mission.done);
        if (mission.done) KroUI::createGetAnimate(got);
    }
    fillRewards(row, mission);

    const eng::Size size = row->getContentSize();
    // The list spaces its items by the wrapper's size, so the wrapper has to take over the row's.
    wrapper->setContentSize(size);
    if (!m_allShown) {
        // The row starts out of place and moves by its full width: at a width of 600 it goes from
        // x = -300 to 300, the same resting place that the other branch sets directly.
        row->setPosition(eng::Vec2(-size.width / 2, size.height / 2));
        row->setOpacity(0);
        row->runAction(eng::Sequence::createWithTwoActions(
            eng::DelayTime::create(index * kRowStagger),
            eng::Spawn::createWithTwoActions(
                eng::FadeIn::create(kRowFadeSeconds),
                eng::MoveBy::create(kRowFadeSeconds, eng::Vec2(size.width, 0)))));
    } else {
        row->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        row->setOpacity(255);
    }
}

// Lays the rewards out from left to right, an icon and then its label, with x as the running left
// edge. In a panel 40 high, an 80 by 80 icon is scaled to 0.5 and takes 40, its label starts at
// 45, and after a label 60 wide the next icon starts at 110.
void MissionListPopBox::fillRewards(Widget* row, const tw::Kro::KroMissionDetail& mission) {
    Widget* panel = Helper::seekWidgetByName(row, "Panel_award");
    if (!panel) return;
    // White is used when the panel has no sample label to take the colour from.
    eng::Color4B colour(255, 255, 255, 255);
    if (auto* sample = Helper::seekByName<eng::ui::Text*>(panel, "Label_jiangli"))
        colour = sample->getTextColor();
    // Only the rewards of an earlier fill go; the colour sample stays.
    for (eng::Node* old : std::vector<eng::Node*>(panel->getChildren().begin(), panel->getChildren().end()))
        if (old->getTag() == kRewardTag) old->removeFromParent();
    const float height = panel->getContentSize().height;
    const float y = height / 2;
    float x = 0;
    for (const tw::Kro::KroMailAttachment& reward : mission.rewards) {
        tw::Ref<ItemValue> value = KroNetworkUitls::createItemValue(reward);
        // A reward that yields no item or no icon is skipped without leaving a gap, as x has not
        // moved yet.
        if (!value) continue;
        BagItemIconWidget* icon = BagItemIconWidget::create(value.Get());
        if (!icon) continue;
        icon->setAnchorPoint(eng::Vec2(0, 0.5f));
        icon->setPosition(eng::Vec2(x, y));
        const float iconHeight = icon->getContentSize().height;
        // An icon without a height keeps its own scale, which avoids a division by zero.
        const float scale = iconHeight > 0 ? height / iconHeight : 1.0f;
        icon->setScale(scale);
        panel->addChild(icon, 1, kRewardTag);
        x += icon->getContentSize().width * scale + kRewardGap;
        char text[160];
        std::snprintf(text, sizeof text, "%s x%u", value->getItem() ? value->getItem()->m_name.c_str() : "",
                      value->m_count);
        eng::ui::Text* label = eng::ui::Text::create(text, "hk.TTF", kRewardFontSize);
        label->setTextColor(colour);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(eng::Vec2(x, y));
        panel->addChild(label, 1, kRewardTag);
        x += label->getContentSize().width + kRewardGap;
    }
}

// Serves both the rows and their go buttons. A tap on a row asks for the reward of a finished
// mission, or shows a message that the mission is not finished yet.
void MissionListPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    const int index = widget->getTag() - kRowTagBase;
    // The list may have been replaced by a shorter one since the row was built, so a tag can point
    // past its end.
    if (index < 0 || static_cast<size_t>(index) >= m_missions.size()) return;
    // Holds its own reference, so the mission stays valid even if a call below leads to m_missions
    // being replaced.
    const tw::Ref<tw::Kro::KroMissionDetail> mission = m_missions[static_cast<size_t>(index)];
    UiGuide* guide = UiGuide::get();
    if (widget->getName() == "Image_renwu") {
        if (guide) guide->doStep(kStepCollect, 1);
        if (mission->done) {
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->onReqMissionReceiveReward(mission->id);
        } else {
            GameApp::getInstance()->showMessage("任务尚未完成", kToastTenths);
        }
    } else if (widget->getName() == "Button_go") {
        if (guide) guide->doStep(kStepGo, 1);
        goTo(*mission);
    }
}

// MissionRules turns the mission's show mode into a kind of move and a target view; this method
// only carries it out. The result is a local copy, so it can still be used after the popup has
// closed.
void MissionListPopBox::goTo(const tw::Kro::KroMissionDetail& mission) {
    const MissionRules::GoTo go = MissionRules::goTo(mission.showMode);
    GameApp* app = GameApp::getInstance();
    const auto view = static_cast<PlayerDatas::ViewFlag>(go.view);
    switch (go.kind) {
        case MissionRules::GoKind::JumpView:
            app->jumpView(view, go.animate, false);
            break;
        case MissionRules::GoKind::BuyGold:
            app->queryBuyGold(false);
            break;
        case MissionRules::GoKind::CloseThenJumpView: {
            // close() may drop the last outside reference; this one keeps the popup alive until
            // the jump has been made and the case ends.
            eng::RefPtr<MissionListPopBox> keep(this);
            close(true);
            app->jumpView(view, go.animate, false);
            break;
        }
        case MissionRules::GoKind::Nothing:
            break;
    }
}

void MissionListPopBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    // Added only after the entrance transition has finished, and after the base class has handled
    // that event.
    if (m_list) ScrollBar::create(m_list);
}

// Returns false for a step that is not one of this popup's three. For its own steps it returns
// true even when nothing can be pointed at yet, for example while the rows are still being built.
bool MissionListPopBox::onStep(GuideStep* step, bool flagged) {
    UiGuide* guide = UiGuide::get();
    if (!guide) return false;
    const int type = guide->getStepType(step);
    if (type != kStepClose && type != kStepGo && type != kStepCollect) return false;
    if (flagged) return true;
    eng::Node* target = nullptr;
    if (type == kStepClose) {
        target = Helper::seekWidgetByName(m_root, "Button_guanbi");
    } else if (isPopboxEnterTransitionDidFinish() && m_allShown && m_list) {
        // The first unfinished daily mission's go button, or the first completed main mission's stamp.
        const bool daily = type == kStepGo;
        // The go step belongs to the daily popup and the collect step to the main one; in the
        // other popup no target is shown.
        if (daily != (m_kind == TypeDaily)) return true;
        for (size_t i = 0; i < m_missions.size(); ++i) {
            // For the daily popup daily is true, so finished missions are skipped; for the main
            // popup it is false, so unfinished ones are skipped.
            if (m_missions[i]->done == daily) continue;
            Widget* item = m_list->getItem(static_cast<long>(i));
            if (!item) break;
            // Lifts the row above its neighbours in the list, so that they do not draw over it
            // while the guide points at it.
            item->setLocalZOrder(1000);
            target = Helper::seekWidgetByName(item, daily ? "Button_go" : "Image_get");
            break;
        }
    }
    if (target) guide->showStep(step, target);
    return true;
}
