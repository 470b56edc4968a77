/*
 * Runs a hero draw page that is driven by server messages. init only prepares the widgets and
 * schedules a first request; until a notice fills m_info, reLoad, update and the button handler
 * all return early. One answer brings the hero ids and prizes and is just stored, and the notice
 * that brings the player's standing triggers the full redraw. Between notices the countdowns run
 * locally, and update asks for the state again when they call for it. Draws have their own command
 * and answer, while the chest uses the shared claim path.
 */
#include "Classes/activity/ActivitiesLimitTimeHerosView.h"

#include <cstdio>

#include "Classes/activity/ActivityRules.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kRequestDelay = 1.0f;
constexpr float kCardScale = 1.5f;
constexpr float kLightStepSeconds = 0.1f;
// Ten degrees every 0.1 seconds make 100 degrees a second, so the light takes 3.6 seconds for a
// full turn.
constexpr float kLightStepDegrees = 10.0f;
const char* const kButtons[] = {"Button_rule", "Button_free", "Button_once", "mapselect_left",
                                "mapselect_right"};

// The format may use one or two unsigned values; printf ignores surplus arguments, which is how
// number can pass a spare 0. The longest use, two ten-digit values with a slash, needs 22 bytes.
std::string printed(const char* format, uint32_t a, uint32_t b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
std::string number(uint32_t value) { return printed("%u", value, 0); }

// The card sheet of a hero's art, or "" when the table's name is not a plain file name.
std::string cardSheet(const CCharacterDataBase& hero) {
    const std::string& image = hero.m_image;
    // The name becomes part of a path, so one that is not a plain base name gives an empty result,
    // and reLoadHero then skips the picture. A name such as abc gives cards/abc.plist.
    if (!tw::IsPlainBaseName(image.c_str(), static_cast<int>(image.size()))) return std::string();
    return "cards/" + image + ".plist";
}
}  // namespace

ActivitiesLimitTimeHerosView* ActivitiesLimitTimeHerosView::create(ActivitiesOwner* owner,
                                                                   tw::Kro::KroActivityInfo* activity) {
    return createPage<ActivitiesLimitTimeHerosView>(owner, activity);
}

bool ActivitiesLimitTimeHerosView::init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) {
    // Unlike the other draw pages, this init does not call reLoad, since there is nothing to draw
    // before the first notice.
    if (!ActivitiesViewBase::init(owner, activity) || !loadRoot(kLayout)) return false;
    for (const char* name : kButtons) {
        Widget* button = Helper::seekWidgetByName(m_root, name);
        if (!button) continue;
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    m_left = Helper::seekWidgetByName(m_root, "mapselect_left");
    m_right = Helper::seekWidgetByName(m_root, "mapselect_right");
    // The armature data must be registered before an arrow can be created from it; the destructor
    // takes it out again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArrowArmatureFile);
    for (Widget* button : {m_left, m_right}) {
        if (!button) continue;
        eng::Armature* arrow = eng::Armature::create(kArrowArmature);
        if (!arrow) continue;
        const eng::Size& size = button->getContentSize();
        arrow->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        // Both arrows use the same art, so the left one is mirrored to point the other way.
        if (button == m_left) arrow->setScaleX(-1);
        arrow->getAnimation()->playWithIndex(0);
        button->addChild(arrow);
    }
    // The chest stays hidden until fillChest knows the state of its task.
    NamedWidgets::show(m_root, "Button_box", false);
    if (Widget* light = Helper::seekWidgetByName(m_root, "Image_light"))
        light->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(kLightStepSeconds, kLightStepDegrees)));
    // Stands in until reLoad writes the real counts.
    NamedWidgets::setText(m_root, "Label_ci", "0/1");
    m_rankTemplate = Helper::seekWidgetByName(m_root, "Panel_toplist_item");
    m_prizeTemplate = Helper::seekWidgetByName(m_root, "Panel_prize_list_item");
    // These are the three types that onUpdate handles itself; it hands others to the base class.
    listen({Ev::EventTypeActivityForLimitTimeHeros, Ev::EventTypeActivityForLimitTimeHerosNotify,
            Ev::EventTypeActivityRoulette});
    scheduleUpdate();
    // The first request waits for kFirstRequestDelay instead of going out during set-up. Its
    // answers arrive through onUpdate.
    runAction(eng::Sequence::createWithTwoActions(eng::DelayTime::create(kFirstRequestDelay),
                                                  eng::CallFunc::create([this] { askForState(); })));
    return true;
}

ActivitiesLimitTimeHerosView::~ActivitiesLimitTimeHerosView() {
    // Every sheet that reLoadHero loaded was noted in m_sheets, so the card frames are released
    // when the page goes.
    for (const std::string& sheet : m_sheets)
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArrowArmatureFile);
}

// Sends the request and returns at once. It is used for the first load and again whenever the
// countdowns report that fresh state is due.
void ActivitiesLimitTimeHerosView::askForState() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    handler->SendCommand(
        tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerActivityForLimitTimeHerosCommand()),
        true, kRequestDelay);
}

// Sends a draw of the given kind for this activity. The rewards come back as a roulette event, so
// m_claimingTask plays no part here.
void ActivitiesLimitTimeHerosView::draw(uint8_t kind) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler || !m_activity) return;
    handler->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                             new tw::Kro::KroGameServerActivityRouletteCommand(m_activity->activityId, kind)),
                         true, kRequestDelay);
}

void ActivitiesLimitTimeHerosView::onUpdate(UpdateListenerEvent& event) {
    auto* service = static_cast<Ev*>(event.data);
    // Missing data and failed results go to the base class, so the cases below can count on a
    // successful answer.
    if (!service || service->result != 0) {
        ActivitiesViewBase::onUpdate(event);
        return;
    }
    switch (event.type) {
        case Ev::EventTypeActivityForLimitTimeHeros: {
            // A static_cast checks nothing at run time, so the object's own type is compared
            // before the cast, here and in the other two cases.
            if (service->type != tw::Kro::KroActivityForLimitTimeHerosResEvent::kOwnType) return;
            auto& answer = static_cast<tw::Kro::KroActivityForLimitTimeHerosResEvent&>(*service);
            m_heroIds = answer.heroIds;
            m_prizes = answer.prizes;
            // The gallery's count has to match m_heroIds, because reLoadHero uses its index to
            // read that list. Nothing is drawn yet; the next reLoad does that.
            m_gallery.setCount(m_heroIds.size());
            return;
        }
        case Ev::EventTypeActivityForLimitTimeHerosNotify: {
            if (service->type != tw::Kro::KroActivityForLimitTimeHerosNotify::kOwnType) return;
            auto& notice = static_cast<tw::Kro::KroActivityForLimitTimeHerosNotify&>(*service);
            if (!notice.info) return;
            m_info = notice.info;
            // Started afresh from the times in the notice, which replaces whatever the local
            // counting had reached.
            m_countdowns = LimitTimeHeroRules::Countdowns(m_info->activityTimeLeft, m_info->playTimeLeft);
            // The first task's state is derived from the play count before reLoad runs, because
            // reload may sort the tasks and should see the new state.
            if (m_activity && !m_activity->tasks.empty() && m_activity->tasks.front())
                m_activity->tasks.front()->state = LimitTimeHeroRules::firstTaskState(m_info->playCount);
            reLoad(false);
            return;
        }
        case Ev::EventTypeActivityRoulette: {
            if (service->type != tw::Kro::KroActivityRouletteEvent::kOwnType) return;
            // Only the rewards are shown; the play count on the page changes with the next notice.
            showRewards(static_cast<tw::Kro::KroActivityRouletteEvent&>(*service).rewards);
            return;
        }
        default:
            ActivitiesViewBase::onUpdate(event);
    }
}

void ActivitiesLimitTimeHerosView::reLoad(bool fromSetUp) {
    // Tested before reload, so a refresh that comes ahead of the first notice changes nothing.
    if (!m_activity || !m_info || m_activity->tasks.empty() || !m_activity->tasks.front()) return;
    reload(fromSetUp);
    const tw::Kro::KroActivityLimitTimeHeroInfo& info = *m_info;
    // The sort may have moved the tasks; the first one is read after it, as the menu reads it.
    const tw::Kro::KroActivityTask& first = *m_activity->tasks.front();
    // Shows the plays made against values[0] of the first task, for example 1/5.
    NamedWidgets::setText(m_root, "Label_ci", printed("%u/%u", info.playCount, first.values[0]));
    NamedWidgets::setText(m_root, "Label_17",
                          Tools::getDate(m_activity->startTime) + "--" + Tools::getDate(m_activity->endTime));
    NamedWidgets::setText(m_root, "Label_play_info", info.playInfo.c_str());
    NamedWidgets::setText(m_root, "BitmapLabel_cost_count", number(info.cost));
    // The rank is counted from 0, so the leader's 0 is shown as 1.
    NamedWidgets::setText(m_root, "Label_self_top", number(info.ownRank + 1));
    NamedWidgets::setText(m_root, "Label_self_score", number(info.ownScore));
    fillRanking();
    fillPrizes();
    reLoadHero();
    fillChest();
}

void ActivitiesLimitTimeHerosView::fillRanking() {
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_toplist");
    Widget* row = m_rankTemplate.get();
    if (!list || !row) return;
    list->removeAllItems();
    // A clone takes over the template's visibility, so the template is shown while it is copied
    // and hidden again after the loop.
    row->setVisible(true);
    for (const tw::Kro::KroLimitTimeHeroTopInfo& top : m_info->topList) {
        const LimitTimeHeroRules::RankTexts texts = LimitTimeHeroRules::rankTexts(m_info->rankDotted, top);
        Widget* clone = row->clone();
        NamedWidgets::setText(clone, "Label_top", texts.top);
        NamedWidgets::setText(clone, "Label_score", texts.score);
        NamedWidgets::setText(clone, "Label_name", texts.name);
        list->pushBackCustomItem(clone);
    }
    row->setVisible(false);
}

void ActivitiesLimitTimeHerosView::fillPrizes() {
    // With no new prizes the rows already in the list stay, because the list is emptied only
    // further down.
    if (m_prizes.empty()) return;
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_prize_list");
    Widget* row = m_prizeTemplate.get();
    if (!list || !row) return;
    list->removeAllItems();
    row->setVisible(true);
    for (const LimitTimeHeroRules::PrizeRow& prize : LimitTimeHeroRules::prizeRows(m_prizes)) {
        Widget* clone = row->clone();
        // Not every row has a heading; where there is none, the label copied from the template has
        // to be hidden.
        if (prize.withHeading)
            NamedWidgets::setText(clone, "Label_49_0", prize.heading);
        else
            NamedWidgets::show(clone, "Label_49_0", false);
        if (prize.withLine) NamedWidgets::setText(clone, "Label_44", prize.line);
        list->pushBackCustomItem(clone);
    }
    row->setVisible(false);
    // Drawn once per answer: later refreshes keep the list as it is.
    m_prizes.clear();
}

void ActivitiesLimitTimeHerosView::fillChest() {
    auto* box = Helper::seekWidgetByName(m_root, "Button_box");
    if (!box) return;
    box->setVisible(true);
    // Touch is off by default, so the chest can be seen in every state but pressed only when it is
    // claimable.
    box->setTouchEnabled(false);
    clearBoundTasks();
    tw::Kro::KroActivityTask* chest = m_info->task.Get();
    // Bound even when there is no task, so the box does not keep the one from an earlier notice.
    bindTask(box, chest);
    if (!chest) return;
    // A claimed chest is dimmed and a claimable one gets the animation and the touch handler. In
    // other states it is just shown.
    if (chest->state == ActivityRules::StateClaimed) {
        box->setBright(false);
    } else if (chest->state == ActivityRules::StateClaimable) {
        box->setTouchEnabled(true);
        KroUI::createGetAnimate(box);
        box->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
}

// Shows the gallery's current hero. It is called on a full refresh and after each arrow press, and
// it asks the server for nothing.
void ActivitiesLimitTimeHerosView::reLoadHero() {
    // The arrows are updated before the validity test, so that they also follow an empty gallery.
    if (m_left) m_left->setVisible(m_gallery.leftShown());
    if (m_right) m_right->setVisible(m_gallery.rightShown());
    if (!m_gallery.valid()) return;
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(
        static_cast<int>(m_heroIds[static_cast<size_t>(m_gallery.index)]));
    if (!hero) return;
    NamedWidgets::setText(m_root, "Label_63", hero->m_name);
    const std::string sheet = cardSheet(*hero);
    // The name has already been set by now. When the sheet is missing or does not load, the card
    // keeps the picture it had.
    if (sheet.empty() || !eng::FileUtils::getInstance()->isFileExist(sheet)) return;
    if (!eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) return;
    m_sheets.push_back(sheet);
    if (auto* card = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_char")) {
        // PLIST makes the image look up the name among the loaded sprite frames, so the sheet must
        // be in the cache first. For the name abc the frame is abc-1.png.
        card->loadTexture(hero->m_image + "-1.png", Widget::TextureResType::PLIST);
        card->setScale(kCardScale);
    }
}

void ActivitiesLimitTimeHerosView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    // No button works before the first notice, since the draws and the chest depend on the state
    // it brings.
    if (!m_info || type != Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "Button_box") {
        tw::Kro::KroActivityTask* task = taskOf(sender);
        // Cleared before the state test, so a press on a chest that cannot be claimed leaves no
        // task marked as being claimed.
        m_claimingTask = nullptr;
        if (task && task->state == ActivityRules::StateClaimable) claim(task);
    } else if (name == "mapselect_left") {
        // The gallery moves its own index, and reLoadHero then redraws the hero and decides anew
        // which arrows are shown.
        m_gallery.left();
        reLoadHero();
    } else if (name == "mapselect_right") {
        m_gallery.right();
        reLoadHero();
    } else if (name == "Button_rule") {
        if (HelpTipPopBox* box = HelpTipPopBox::createForHelp(kHelpKey))
            GameApp::getInstance()->showPopBox(box, true);
    } else if (name == "Button_free") {
        draw(kFreeDraw);
    } else if (name == "Button_once") {
        draw(kPaidDraw);
    }
}

// Advances the countdowns by the frame time and rewrites their labels, so the clock keeps moving
// between notices.
void ActivitiesLimitTimeHerosView::update(float dt) {
    if (!m_info) return;
    if (m_countdowns.tick(dt)) askForState();
    NamedWidgets::setText(
        m_root, "Label_activity_time_down",
        Tools::getTimeDownString(LimitTimeHeroRules::Countdowns::wholeSeconds(m_countdowns.activityLeft())));
    // The play timer is visible only while a free draw is still being waited for; its text is
    // updated either way.
    NamedWidgets::show(m_root, "Image_play_time_down", m_countdowns.waitingForFreeDraw());
    NamedWidgets::setText(
        m_root, "Label_play_time_down",
        Tools::getTimeDownString(LimitTimeHeroRules::Countdowns::wholeSeconds(m_countdowns.freeDrawLeft())));
}
