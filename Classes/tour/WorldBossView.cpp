/*
 * Runs the world boss scene from two records the network handler holds, the boss record and the
 * event's notice. init builds the layout and drops both records, onEnter asks the server anew, and
 * the update bus then calls back: a boss record redraws plate and figure, a notice redraws rank,
 * hit points and ranking, and a tick redraws the countdowns alone. The scene keeps no copy, so
 * each redraw fetches its record again and leaves the screen as it is when there is none. Touches
 * are told apart by widget name.
 */
#include "Classes/tour/WorldBossView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildChapterRankings.h"
#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/tour/WorldBossInfo.h"
#include "Classes/tour/WorldBossPictures.h"
#include "Classes/tour/WorldBossPrizeList.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/tour/WorldBossTopListView.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "Classes/ui/text/ShownText.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kButtons[] = {"Button_back",     "Button_rule", "Button_shuxing", "Button_card",
                                "Button_tiaozhan", "Button_box",  "Button_paihang", "Button_lishi"};

// Null without a handler, and also from init until the first notice arrives, since init forgets
// the old one. The pointer is borrowed from the handler's reference, so callers fetch it for one
// pass and do not store it.
const tw::Kro::KroWorldBossNofifyInfo* notice() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getWorldBossNotice().Get() : nullptr;
}
// Borrowed in the same way as the notice. A record can come without its boss part, so info->boss
// needs its own test before the id is read.
const tw::Kro::KroWorldBossInfo* boss() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getWorldBossInfo().Get() : nullptr;
}
// With a parent the search starts at that panel, which matters for names looked up in more than
// one: Label_cd_time is sought under both the open and the closed panel. A null parent searches
// from the root.
void show(Widget* root, const char* parent, const char* name, bool visible) {
    NamedWidgets::show(parent ? Helper::seekWidgetByName(root, parent) : root, name, visible);
}
}  // namespace

WorldBossView* WorldBossView::create() {
    auto* view = new WorldBossView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool WorldBossView::init() {
    if (!KroScene::init()) return false;
    setName("WorldBossView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    for (const char* name : kButtons)
        if (Widget* button = Helper::seekWidgetByName(m_root, name))
            button->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    // The armature's data has to be loaded before Armature::create can find it by name; the
    // destructor unloads the same file.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    if (Widget* bg = Helper::seekWidgetByName(m_root, "Image_bg2"))
        if (eng::Armature* armature = eng::Armature::create(kArmature)) {
            armature->getAnimation()->playWithIndex(0);
            // A child's position counts from its parent's lower left corner, so half the size
            // centres it: on a 600 by 400 background it stands at (300, 200).
            const eng::Size s = bg->getContentSize();
            armature->setPosition(eng::Vec2(s.width / 2, s.height / 2));
            bg->addChild(armature);
        }
    if (Widget* figure = Helper::seekWidgetByName(m_root, "Image_people")) {
        // An image takes no touches by default, unlike a button. Its taps join the buttons'
        // handler, which knows it by its name.
        figure->setTouchEnabled(true);
        figure->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    NamedWidgets::show(m_root, "Image_duihua", false);
    // Kept from the start: the rows made from it carry the same name.
    m_rowTemplate = Helper::seekWidgetByName(m_root, "Panel_toplist_item");
    // The lambda holds a bare this, so the destructor must take the listener off the bus before
    // the view is gone. It is added after m_root is set because the redraws search under m_root.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeWorldBossInfo,
                          KroNetworkServiceEvent::EventTypeWorldBossInfoNotify, kUpdateWorldBossTick});
    // Nothing of an earlier visit is shown.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) {
        // This has to come before onEnter sends its request, or a fresh answer would be thrown
        // away. Until answers arrive, the redraws return early and the buttons that need a record
        // do nothing.
        handler->forgetWorldBossNotice();
        handler->setWorldBossInfo(tw::Ref<tw::Kro::KroWorldBossInfo>());
    }
    return true;
}

WorldBossView::~WorldBossView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
}

void WorldBossView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
    // Asked here and not in init, so the request goes out again whenever the scene is entered
    // anew; the answers come in through onUpdate.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->SendCommand(new tw::Kro::KroGameServerWorldBossGetInfoCommand(), true, 1.0f);
}

void WorldBossView::onUpdate(UpdateListenerEvent& event) {
    switch (event.type) {
        case KroNetworkServiceEvent::EventTypeWorldBossInfoNotify:
            reLoad();
            break;
        case kUpdateWorldBossTick:
            reLoadTime();
            break;
        case KroNetworkServiceEvent::EventTypeWorldBossInfo:
            reLoadBoss();
            break;
        default:
            break;
    }
}

void WorldBossView::reLoadBoss() {
    const tw::Kro::KroWorldBossInfo* info = boss();
    if (!info || !info->boss) return;
    const unsigned id = info->boss->id;
    if (Widget* plate = Helper::seekWidgetByName(m_root, "Image_86")) {
        plate->setLocalZOrder(10);
        WorldBossPictures::loadNamePlate(plate, id);
    }
    WorldBossPictures::loadFigure(Helper::seekWidgetByName(m_root, "Image_people"), id, kFigureScale);
}

bool WorldBossView::showDialog() {
    const tw::Kro::KroWorldBossInfo* info = boss();
    // Missing info, a missing boss part and a missing hero definition all end as a null hero, so
    // one test below covers the three, and info->boss can be read for the voice further down.
    const CCharacterDataBase* hero =
        info && info->boss ? CCharacterDataBase::getCharacterBase(static_cast<int>(info->boss->id)) : nullptr;
    Widget* bubble = Helper::seekWidgetByName(m_root, "Image_duihua");
    if (!hero || !bubble) return false;
    bubble->setLocalZOrder(10);
    bubble->setVisible(true);
    // getRand(2) has to give 0 or 1, an index into kDialogLines: a draw of 1 picks the entry 2 and
    // so m_texts[2].
    NamedWidgets::setText(bubble, "Label_dialog", hero->m_texts[kDialogLines[Tools::getRand(2)]]);
    // A sequence still running from an earlier call is stopped first, or its shrinking would work
    // against the new growth. The new one takes 0.3 + 3.0 + 0.3 = 3.6 seconds and ends at scale 0,
    // so the bubble disappears without being set invisible.
    bubble->stopAllActions();
    bubble->setScale(0.01f);
    bubble->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.0f), eng::DelayTime::create(3.0f),
                                            eng::ScaleTo::create(0.3f, 0.0f), nullptr));
    const std::string voice = WorldBossRules::voiceFile(info->boss->id);
    if (!voice.empty())
        if (SoundService* sound = SoundService::getInstance()) sound->playEffect(voice, false);
    return true;
}

void WorldBossView::reLoad() {
    const tw::Kro::KroWorldBossNofifyInfo* state = notice();
    if (!state) return;
    // The panels follow the new notice at once instead of waiting for the next tick.
    reLoadTime();
    // Rank 0 stands for unranked, and Label_no_top then takes the place of the number. With rank
    // 12 that label is hidden and the number reads "12".
    NamedWidgets::show(m_root, "Label_no_top", state->myRank == 0);
    NamedWidgets::show(m_root, "BitmapLabel_64", state->myRank != 0);
    if (state->myRank != 0)
        NamedWidgets::setText(m_root, "BitmapLabel_64", Tools::getFormatString("%u", state->myRank));
    NamedWidgets::show(m_root, "BitmapLabel_65", true);
    NamedWidgets::setText(m_root, "BitmapLabel_65", Tools::getFormatString("%u", state->myDamage));
    if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(m_root, "ProgressBar_hp"))
        bar->setPercent(state->bossHpPercent);
    NamedWidgets::setText(m_root, "BitmapLabel_hp_per", Tools::getFormatString("%u", state->bossHpPercent));
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_toplist");
    Widget* item = m_rowTemplate.get();
    if (!list || !item) return;
    list->removeAllItems();
    // A clone takes over the template's visibility, so the template is shown while rows are copied
    // and hidden again afterwards. Without this the rows of a second notice would come out
    // invisible.
    item->setVisible(true);
    for (const tw::Kro::KroWorldBossTopBase& entry : state->topList) {
        Widget* row = item->clone();
        NamedWidgets::setText(row, "Label_top", Tools::getFormatString("%u.", entry.rank));
        NamedWidgets::setText(row, "Label_name", ShownText::cut(entry.name.c_str(), ShownText::kName));
        NamedWidgets::setText(row, "Label_score", Tools::getFormatString("%u", entry.score));
        list->pushBackCustomItem(row);
    }
    item->setVisible(false);
}

void WorldBossView::reLoadTime() {
    const tw::Kro::KroWorldBossNofifyInfo* state = notice();
    if (!state) return;
    const int64_t phase = static_cast<int64_t>(state->timeLeftMs);
    const int64_t coolDown = static_cast<int64_t>(state->cooldownMs);
    // WorldBossRules::look turns the state, the cool-down and the presence of a text into flags.
    // The code here only applies them, so a change to what shows when belongs there.
    const WorldBossRules::Look look =
        WorldBossRules::look(state->bossState, coolDown, state->bossText.Length() > 0);
    NamedWidgets::show(m_root, "Panel_open_bg", look.openPanel);
    NamedWidgets::show(m_root, "Panel_close_bg", look.closedPanel);
    NamedWidgets::show(m_root, "Image_time", look.fightTime);
    NamedWidgets::show(m_root, "Image_last", look.lastHit);
    if (look.openPanel) {
        NamedWidgets::setText(m_root, "Label_fight_time_down", WorldBossRules::countdownText(phase));
        show(m_root, "Panel_open_bg", "Label_cd_time", look.coolDown);
        show(m_root, nullptr, "Image_daojishi", look.coolDown);
        show(m_root, "Panel_open_bg", "Image_kuang2", look.coolDown);
        // The challenge button carries two pictures, of which one shows at a time. A tap decides
        // by cooldownMs itself, so look.coolDown and that test must agree on when a cool-down
        // runs.
        show(m_root, "Button_tiaozhan", "Image_reset", look.coolDown);
        show(m_root, "Button_tiaozhan", "Image_tiaozhan", !look.coolDown);
        if (look.coolDown) {
            Widget* open = Helper::seekWidgetByName(m_root, "Panel_open_bg");
            NamedWidgets::setText(open, "Label_cd_time", WorldBossRules::countdownText(coolDown));
            NamedWidgets::setText(open, "BitmapLabel_cost_cd", Tools::getFormatString("%u", state->param));
        }
        return;
    }
    Widget* closed = Helper::seekWidgetByName(m_root, "Panel_close_bg");
    NamedWidgets::show(closed, "Image_daojishi", look.nextOpening);
    NamedWidgets::show(closed, "Label_next_time_down", look.nextOpening);
    NamedWidgets::show(closed, "Label_ending", look.ending);
    if (look.nextOpening)
        NamedWidgets::setText(closed, "Label_cd_time", WorldBossRules::countdownText(phase));
    if (look.lastHit) NamedWidgets::setText(m_root, "Label_72", state->bossText.c_str());
}

void WorldBossView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    GameApp* app = GameApp::getInstance();
    const std::string& name = widget->getName();
    if (name == "Button_back") {
        // Nothing of the view is used after this, since going back can release it together with
        // the widget that owns the name.
        app->gobackScene();
        return;
    }
    if (name == "Button_paihang") {
        if (WorldBossTopListView* ranking = WorldBossTopListView::create()) app->showPopBox(ranking, true);
        return;
    }
    if (name == "Button_lishi") {
        if (PopBox* history =
                GuildChapterHurtTopListView::create(GuildChapterHurtTopListView::KindWorldBoss, 0, 0))
            app->showPopBox(history, true);
        return;
    }
    if (name == "Button_rule") {
        if (HelpTipPopBox* box = HelpTipPopBox::createForHelp(kHelpKey)) app->showPopBox(box, true);
        return;
    }
    const tw::Kro::KroWorldBossNofifyInfo* state = notice();
    const tw::Kro::KroWorldBossInfo* info = boss();
    // The branches above work without server data; those below need both records. A notice also
    // proves that the network handler exists, which is why the challenge branch uses the handler
    // without a test.
    if (!state || !info) return;
    const unsigned bossId = info->boss ? info->boss->id : 0;
    if (name == "Button_shuxing") {
        if (WorldBossInfo* attributes = WorldBossInfo::create(bossId)) app->showPopBox(attributes, true);
        return;
    }
    if (name == "Button_card") {
        if (CardsShowPopBox* cards = CardsShowPopBox::create()) {
            // Both vectors end with this block, so reLoadWithData must be finished with the
            // pointers when it returns.
            const std::vector<unsigned> ids(info->idList.begin(), info->idList.end());
            const std::vector<unsigned> none;
            cards->reLoadWithData(&ids, &none);
            app->showPopBox(cards, true);
        }
        return;
    }
    if (name == "Image_people") {
        showDialog();
        // The figure answers again once the bubble has gone.
        widget->setTouchEnabled(false);
        // The reference captured by the lambda keeps the figure alive until the delayed call. The
        // action runs on the scene, not on the figure.
        eng::RefPtr<Widget> figure(widget);
        runAction(eng::Sequence::create(eng::DelayTime::create(kDialogPause),
                                        eng::CallFunc::create([figure] { figure->setTouchEnabled(true); }),
                                        nullptr));
        return;
    }
    if (name == "Button_box") {
        if (WorldBossPrizeList* prizes = WorldBossPrizeList::create()) app->showPopBox(prizes, true);
        return;
    }
    if (name != "Button_tiaozhan") return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // Compared as signed, so zero and below count as ready. While the cool-down runs, a tap only
    // asks for its clearing; the hero selection takes another tap once cooldownMs is down to zero.
    if (static_cast<int64_t>(state->cooldownMs) > 0) {
        handler->SendCommand(new tw::Kro::KroGameServerWorldBossCleanCdCommand(info->param), true, 1.0f);
        return;
    }
    // The begin request names the instance kind, and the battle ends with the world boss's result by it.
    handler->m_battleKind = WorldBossRules::kBattleKind;
    handler->setCurrentInstanceKind(static_cast<int>(WorldBossRules::kBattleKind));
    // No section belongs to this battle, so one chosen earlier is cleared before the hero
    // selection opens.
    handler->setCurrentSection(nullptr);
    if (PopBox* box = GameAppScreens::createPopup(GameApp::PopupSelectPlayer, WorldBossRules::kFightMode))
        app->showPopBox(box, false);
}
