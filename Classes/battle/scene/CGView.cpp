/*
 * Plays the opening story as a scripted battle. init prepares the battle screen and parses the
 * script, the first update starts it, and later updates pass this object to the script, whose
 * commands come back as the do... methods that place fighters, open dialogs, show cut-scenes and
 * start turns. Cut-scene events move the script on through nextStory. The shown cut-scene and
 * those waiting for clean-up are tracked separately, so an armature file is dropped only when
 * neither still uses it. Once an end is requested, update repeats it until the scene change goes
 * through.
 */
#include "Classes/battle/scene/CGView.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/SceneBattleGuide.h"
#include "Classes/data/TextTables.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/KroScene.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/Helper.h"

const char* const CGView::kScript = "res://dat/open_show.dat";
std::string CGView::s_scriptUrl;

namespace {
constexpr int kStoryDeckGroup = 0;
// The lessons of "tec" and their guide steps and texts.
constexpr int kTeachLift = 0, kTeachSlide = 1;
constexpr int kStepLift = 79, kStepSlide = 80, kStepShown = 84;
constexpr int kMessageLift = 35, kMessageSlide = 36;
constexpr int kStoryDeckCards = 50;
constexpr int kCutSceneZ = 100;
constexpr int kDialogZ = 9999999;
// This order counts inside the cut-scene, whose child the skip button is; it does not compete with
// the dialog's, which counts in the root.
constexpr int kSkipZ = 99999;
constexpr float kSkipInset = 80.0f;
constexpr float kSkipLift = 40.0f;
const char* const kSkipImage = "common/skip.png";
// The first cut-scenes are reported to the statistics, with this label.
constexpr int kReportedCutScenes = 4;
const char* const kStatisticsLabel = "key";
}  // namespace

eng::Scene* CGView::createScene() {
    KroScene* scene = KroScene::create();
    if (!scene) return nullptr;
    scene->setName("CGView");
    CGView* layer = new CGView();
    if (layer->init(FightModeStory)) scene->addChild(layer);
    // The scene holds its own reference after addChild, so this gives up the one from new. After a
    // failed init it frees the layer, and the scene is returned empty.
    layer->release();
    return scene;
}

CGView::~CGView() {
    // The story's fighters held elsewhere no longer point at its sides.
    for (const tw::Ref<CCharacterData>& f : m_cast)
        if (f && (f->m_team == &m_setup.teams[0] || f->m_team == &m_setup.teams[1])) f->m_team = nullptr;
    // The listener added in init captures this object, so it must not outlive it.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    // A cut-scene still shown or waiting for its clean-up goes with its file.
    eng::ArmatureDataManager* files = eng::ArmatureDataManager::getInstance();
    if (m_cutScene) {
        m_cutScene->removeFromParentAndCleanup(true);
        files->removeArmatureFileInfo(m_cutSceneFile);
    }
    // The clean-up call-backs queued by removeCGArmature can no longer be counted on, so their
    // work is done here, without asking whether a file is shared: every cut-scene goes.
    for (Closing& c : m_closing) {
        c.node->removeFromParentAndCleanup(true);
        files->removeArmatureFileInfo(c.file);
    }
    m_closing.clear();
}

bool CGView::init(FightSceneMode) {
    // The story is never played by the card AI: the player is taught to play.
    FightController::setAutoFlag(false);
    if (!FightScene::init(FightModeStory)) return false;
    m_background = kStoryBackground;
    loadBgEffect();
    if (m_autoBox) {
        m_autoBox->setVisible(false);
        m_autoBox->setTouchEnabled(false);
    }
    // Both battle panels are hidden, and their exit buttons stop taking touches as well.
    for (const char* panel : {"pve", "pvp"}) {
        eng::ui::Widget* p = find(panel);
        if (!p) continue;
        p->setVisible(false);
        if (eng::ui::Widget* exit = find("Button_exit", p)) exit->setTouchEnabled(false);
    }
    ActionCardDeck::initActionCardByMap(m_setup.deck, kStoryDeckGroup, kStoryDeckCards);
    showCardsLeft(static_cast<int>(m_setup.deck.size()));
    // The story loads its files as it goes: no loading step, the strip stands at once.
    m_loadStep = kLoadDone;
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->hideWaitting();
    eng::ArmatureDataManager* files = eng::ArmatureDataManager::getInstance();
    for (const char* name : battlenames::g_strCardEffectNames) {
        std::string file = std::string("effect/") + name + ".csb";
        // Only files that really loaded are recorded by name.
        if (files->addArmatureFileInfo(file)) addArmResNames(file);
    }
    initScroll(false);
    createCardEffects();
    m_controller->initMainState(StateStoryWait);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent&) { onCGUpdate(); },
                         {kUpdateFightDialogFinishedCG, kUpdateCGScriptPoint});
    // A script url set beforehand takes the place of the built-in one.
    std::string url = s_scriptUrl.empty() ? kScript : s_scriptUrl;
    std::string text, error;
    if (!StoryScript::readFile(url, &text, &error)) {
        tw::Log("CGView: %s", error.c_str());
        // A script that cannot be read or parsed does not fail init: the layer still stands, and
        // its first update ends the story.
        m_failed = true;
    } else if (!m_script.parse(text, &error)) {
        tw::Log("CGView: %s: %s", url.c_str(), error.c_str());
        m_failed = true;
    }
    return true;
}

void CGView::onEnterTransitionDidFinish() {
    // The battle's own start does not run: the script places the fighters.
    eng::Layer::onEnterTransitionDidFinish();
    // The transition may finish more than once for the same layer; the guide listener and the
    // music are set up only the first time.
    if (m_entered) return;
    m_entered = true;
    listenToGuide();
    if (SoundService* sound = SoundService::getInstance()) sound->playBackgroundMusic(kFightMusic, true);
}

void CGView::update(float dt) {
    FightScene::update(dt);
    // doStoryEnd may have to be tried on several frames. Until it succeeds the script stays still,
    // so no new command runs while the story is closing.
    if (m_endRequested) doStoryEnd();
    if (m_endRequested) return;
    // Without a script there is nothing to show: the new player goes on to the main city.
    if (m_failed) {
        doStoryEnd();
        return;
    }
    if (!m_started) {
        // The flag is set before the first command runs, and the script's own update begins with
        // the next frame.
        m_started = true;
        nextStory(true);
        return;
    }
    // A played card's action tells the script itself once every fighter stands idle again
    // (FightController::doActionEnd in this mode): one go-on per action.
    m_script.update(*this, dt);
}

void CGView::onStateEntered(int state) { FightScene::onStateEntered(state); }

void CGView::onCommandStart(bool advance) {
    // A finger may still be holding the fast-forward area, so each command begins at normal speed.
    setTimeScale(1.0f);
    if (advance && m_controller && m_controller->mainState() != StateStoryWait)
        m_controller->initMainState(StateStoryWait);
}

// Searches by the fighter's own seat, not by its index in the line, because the line can be
// shorter than the seats or have gaps. An empty seat gives null.
CCharacterData* CGView::fighterAt(int side, int seat) const {
    if (!m_controller) return nullptr;
    for (CCharacterData* f : m_controller->team(side).m_roles)
        if (f->m_seat == seat) return f;
    return nullptr;
}

// Places the command's fighters one by one. A hero without a base record or without hit points is
// logged and skipped, and the others still come in.
void CGView::doRoleIn(const StoryCommand& c, bool advance) {
    if (!m_controller) return;
    for (const StoryFighter& s : c.fighters) {
        const CCharacterDataBase* base = CCharacterData::getCharacterBase(static_cast<int>(s.heroId));
        if (!base) {
            tw::Log("CGView: no hero %u to walk in", s.heroId);
            continue;
        }
        // Any team number other than 1 counts as the player's side.
        int side = s.team == 1 ? 1 : 0;
        tw::Ref<CCharacterData> f = CCharacterData::create();
        f->cloneBase(base);
        f->m_star = 4;
        // Negative script numbers become 0 before the cast, which would otherwise wrap them to
        // huge unsigned values.
        f->m_level = static_cast<unsigned>(s.level < 0 ? 0 : s.level);
        f->m_grade = static_cast<unsigned>(s.grade < 0 ? 0 : s.grade);
        f->m_side = side;
        f->m_seat = s.pos;
        if (side == 1) f->m_playerData = nullptr;  // the player's field is not the enemy's
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        // A level the tables have no row for gives no hit points: such a fighter cannot stand.
        if (f->m_maxHp < 1) {
            tw::Log("CGView: hero %u has no attributes at level %d", s.heroId, s.level);
            continue;
        }
        f->m_team = &m_setup.teams[side];
        m_setup.teams[side].push_back(f);
        // The controller's line gets a bare pointer, so the reference kept here holds the fighter
        // alive, even after removeChar has taken it out of the line.
        m_cast.push_back(f);
        auto& line = m_controller->team(side).m_roles;
        // Seat 1 in a line of two is inserted before the second fighter; seat 2 in an empty line
        // is simply appended, as inserting past the end is not allowed.
        if (s.pos >= 0 && static_cast<size_t>(s.pos) < line.size())
            line.insert(line.begin() + s.pos, f.Get());
        else
            line.push_back(f.Get());
        // The enemy's places follow the player's three, so seat 1 of side 1 stands at place 4.
        addRoleArmature(f.Get(), side == 1 ? s.pos + 3 : s.pos, true);
        // Fighters walk in only when the command asks for it and the story is advancing; otherwise
        // they stand idle at once.
        bool walk = c.ani != 0 && advance;
        f->setState(walk ? RolesActionWalkIn : RolesActionIdle);
        if (walk) {
            // If the movement cannot be played, no completion event will come to end the walk. The
            // fighter is set idle here, or anyWalkingIn would stay true.
            if (!play(f.Get(), s.movement.empty() ? "goin-2" : s.movement, LoopOwn))
                f->setState(RolesActionIdle);
        } else {
            play(f.Get(), "normal", LoopForever);
        }
        m_controller->team(side).initActionPower();
    }
    setActionPower();
}

void CGView::onFighterMovementComplete(CCharacterData* fighter, const std::string& movement) {
    // The end of a walk-in is handled here and turns into the idle loop; other movements go on to
    // the battle's own handling.
    if (fighter && fighter->m_state == RolesActionWalkIn) {
        fighter->setState(RolesActionIdle);
        play(fighter, "normal", LoopForever);
        return;
    }
    FightScene::onFighterMovementComplete(fighter, movement);
}

bool CGView::anyWalkingIn() const {
    if (!m_controller) return false;
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : m_controller->team(side).m_roles)
            if (f->m_state == RolesActionWalkIn) return true;
    return false;
}

void CGView::doClean(const StoryCommand& c) {
    for (unsigned id : c.heroIds) removeChar(id);
}

void CGView::removeChar(unsigned heroId) {
    if (!m_controller) return;
    for (int side = 0; side < 2; ++side) {
        auto& line = m_controller->team(side).m_roles;
        for (size_t i = 0; i < line.size(); ++i) {
            // Removes the first fighter with this hero id, searching the player's side first.
            // Buffs and display go while the fighter is still in the line, and the return follows
            // at once because erase shifts the entries being walked.
            if (line[i]->m_heroId != heroId) continue;
            line[i]->clearBuff(BuffAll);
            removeDisplay(line[i]);
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool CGView::doDialog(const StoryCommand& c) {
    // The command itself is the dialog's text: its "dd" lists the lines.
    const BattlePopups& popups = BattlePopups::installed();
    // False tells the caller that no dialog was opened, so there is none whose closing could be
    // awaited.
    if (!popups.dialogText || !m_root) return false;
    eng::Node* box = popups.dialogText(c.text);
    if (!box) return false;
    m_root->addChild(box, kDialogZ);
    m_seen.saw(BattleSightings::Dialogs);
    return true;
}

void CGView::doChangeRoleState(const StoryCommand& c) {
    if (!m_controller) return;
    for (const StoryRoleState& s : c.states)
        for (CCharacterData* f : m_controller->team(s.team == 1 ? 1 : 0).m_roles)
            if (f->m_seat == s.pos) play(f, s.movement, LoopOwn);
}

bool CGView::doShowCG(const StoryCommand& c) {
    std::string file = c.cutScene + ".csb";
    // The file looked for is the layout name with ".json" added: cut-scene "a" needs "a.csb.json".
    if (!eng::FileUtils::getInstance()->isFileExist(file + ".json") || !m_root) {
        tw::Log("CGView: no cut-scene %s", file.c_str());
        return false;
    }
    if (!eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) return false;
    // A cut-scene still shown when the next one comes goes first, not left on the screen.
    if (m_cutScene) removeCGArmature(m_cutScene);
    m_cutSceneName = c.cutScene;
    m_cutSceneFile = file;
    // Called directly, so its result is known at once: it sets m_cutScene only on success, and a
    // null pointer afterwards means the armature could not be made.
    onArmResAsynCallBack(1.0f);
    if (!m_cutScene) {
        // An earlier cut-scene waiting for its clean-up may come from the same file, which must
        // then stay loaded.
        if (!cutSceneFileInUse(file)) eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
        m_cutSceneName.clear();
        m_cutSceneFile.clear();
        return false;
    }
    ++m_cutScenes;
    // The first four cut-scenes report as "CG1" to "CG4"; later ones are counted but not sent.
    if (m_cutScenes <= kReportedCutScenes)
        StatisticsService::getInstance()->sendEvent("CG" + std::to_string(m_cutScenes), kStatisticsLabel);
    return true;
}

void CGView::onArmResAsynCallBack(float) {
    eng::Armature* a = eng::Armature::create(m_cutSceneName);
    if (!a || !m_root) return;
    eng::Size size = m_root->getContentSize();
    a->setTag(kCutSceneTag);
    a->setName("cutscene");
    a->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    a->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone* bone, const std::string& event, int origin, int current) {
            onCGFrameEvent(bone, event, origin, current);
        });
    a->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature* arm, eng::MovementEventType t, const std::string& movement) {
            onCGMovementEvent(arm, t, movement);
        });
    m_root->addChild(a, kCutSceneZ);
    // Holding anywhere plays the cut-scene faster; the button skips the whole story.
    if (!a->getChildByTag(kFastTag)) {
        eng::ui::Widget* fast = eng::ui::Widget::create();
        fast->setTag(kFastTag);
        fast->setName("cg_fast");
        fast->setContentSize(size);
        fast->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // The armature stands at the centre of the root, so a root-sized widget centred on its
        // origin covers the whole screen.
        fast->setPosition(eng::Vec2(0, 0));
        fast->setTouchEnabled(true);
        fast->addTouchEventListener(
            [this](eng::Ref* s, eng::ui::Widget::TouchEventType e) { onClickFast(s, e); });
        a->addChild(fast);
    }
    if (!a->getChildByTag(kSkipTag)) {
        if (eng::ui::Button* skip = eng::ui::Button::create(kSkipImage)) {
            skip->setTag(kSkipTag);
            skip->setName("cg_skip");
            // Positions are relative to the screen's centre: on a 960 by 640 root this gives (400,
            // -280), which is 80 in from the right edge and 40 above the bottom.
            skip->setPosition(eng::Vec2(size.width * 0.5f - kSkipInset, kSkipLift - size.height * 0.5f));
            skip->addTouchEventListener(
                [this](eng::Ref* s, eng::ui::Widget::TouchEventType e) { onClickSkip(s, e); });
            a->addChild(skip, kSkipZ);
        }
    }
    // Set before playing starts, because both event handlers compare with or act on m_cutScene.
    m_cutScene = a;
    m_seen.saw(BattleSightings::StoryPictures);
    a->getAnimation()->playWithIndex(0, -1, -1);
}

// A frame event is either the word "stop", which pauses the picture and moves the script on, or a
// JSON object. Its "snd" names a sound to play and its "next" a number of script steps; any other
// text is ignored.
void CGView::onCGFrameEvent(eng::Bone*, const std::string& event, int, int) {
    if (event == "stop") {
        if (m_cutScene) static_cast<eng::Armature*>(m_cutScene)->getAnimation()->pause();
        nextStory(true);
        return;
    }
    rapidjson::Document doc;
    doc.Parse(event.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto snd = doc.FindMember("snd");
    if (snd != doc.MemberEnd() && snd->value.IsString())
        if (SoundService* sound = SoundService::getInstance())
            sound->playEffect(std::string("sound/") + snd->value.GetString() + ".mp3", false);
    auto next = doc.FindMember("next");
    // A "next" of 2 runs two commands, fewer if the script ends first; zero or a negative number
    // runs none.
    if (next != doc.MemberEnd() && next->value.IsInt())
        for (int i = 0; i < next->value.GetInt() && !m_script.isOver(); ++i) nextStory(false);
}

void CGView::onCGMovementEvent(eng::Armature* armature, eng::MovementEventType type, const std::string&) {
    // Only the shown cut-scene drives the script: one on its way out has had its say.
    if (type != eng::MovementEventType::COMPLETE || !armature || armature->getTag() != kCutSceneTag ||
        armature != m_cutScene)
        return;
    nextStory(true);
}

// Undoes the pause made by the "stop" event. False means there is no cut-scene to go on with.
bool CGView::resumeCutScene() {
    if (!m_cutScene) return false;
    static_cast<eng::Armature*>(m_cutScene)->getAnimation()->resume();
    return true;
}

bool CGView::doCloseCG() {
    if (!m_cutScene) return false;
    // Closing takes the fast-forward widget away with the cut-scene, so its release may never
    // arrive to restore the speed.
    setTimeScale(1.0f);
    removeCGArmature(m_cutScene);
    // The counter still holds the number of the cut-scene just closed, so this event pairs with
    // the one sent by doShowCG.
    if (m_cutScenes >= 1 && m_cutScenes <= kReportedCutScenes)
        StatisticsService::getInstance()->sendEvent("CGBattle" + std::to_string(m_cutScenes),
                                                    kStatisticsLabel);
    return true;
}

void CGView::removeCGArmature(eng::Node* node) {
    if (!node) return;
    // A node already waiting is not queued again, so its clean-up runs once.
    for (const Closing& c : m_closing)
        if (c.node.get() == node) return;
    // It stops where it is and is no longer the one shown: its events are over, and the next
    // command may show another cut-scene before the call-back runs.
    if (auto* a = dynamic_cast<eng::Armature*>(node)) a->getAnimation()->stop();
    // The file must be looked up before the fields below are cleared, since cutSceneFileOf reads
    // them for the shown cut-scene. The entry's reference keeps the node alive until the clean-up.
    m_closing.push_back({eng::RefPtr<eng::Node>(node), cutSceneFileOf(node)});
    if (m_cutScene == node) {
        m_cutScene = nullptr;
        m_cutSceneName.clear();
        m_cutSceneFile.clear();
    }
    // The removal waits for an action because this can be reached from the armature's own event
    // call-back, where destroying it would pull the object from under the running code.
    runAction(eng::CallFunc::create([this, node] { onCleanCGRes(node); }));
}

void CGView::onCleanCGRes(eng::Node* node) {
    auto it = std::find_if(m_closing.begin(), m_closing.end(),
                           [node](const Closing& c) { return c.node.get() == node; });
    // The pointer serves only as a key here; if its entry is gone, nothing is touched.
    if (it == m_closing.end()) return;
    // The copy holds the node while it is taken off the screen. Its entry is erased first, or
    // cutSceneFileInUse would count this very cut-scene as a user and the file would never be
    // dropped.
    Closing gone = *it;
    m_closing.erase(it);
    gone.node->removeFromParentAndCleanup(true);
    // The file stays while another cut-scene still shows from it.
    if (!gone.file.empty() && !cutSceneFileInUse(gone.file))
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(gone.file);
    GameApp::removeUnusedMemory();
    if (m_cutScene == node) m_cutScene = nullptr;
}

// The shown cut-scene is checked first, then those waiting; an unknown or null node gives an empty
// name.
std::string CGView::cutSceneFileOf(eng::Node* node) const {
    if (node && node == m_cutScene) return m_cutSceneFile;
    for (const Closing& c : m_closing)
        if (c.node.get() == node) return c.file;
    return "";
}

bool CGView::cutSceneFileInUse(const std::string& file) const {
    if (m_cutScene && m_cutSceneFile == file) return true;
    for (const Closing& c : m_closing)
        if (c.file == file) return true;
    return false;
}

void CGView::actWith(CCharacterData* fighter, int side, int state) {
    // The scripted turn starts at the choice: no buffs run down, no start-of-action healing.
    m_controller->scriptedTurn(side, fighter, state);
}

bool CGView::doTeach(const StoryCommand& c) {
    CCharacterData* f = m_controller ? fighterAt(0, c.pos) : nullptr;
    // Only an empty seat or a lacking controller fails the command. Without a guide, or with an
    // unknown lesson, the fighter's turn has still begun and the result is true.
    if (!f) return false;
    actWith(f, 0, StatePlayerTurn);
    // The lesson: lift the centre card, or slide to the script's card first.
    NewhandGuideService* guide = NewhandGuideService::peekInstance();
    if (!guide || (c.tidx != kTeachLift && c.tidx != kTeachSlide)) return true;
    if (c.tidx == kTeachLift) {
        guide->pushGuide(SceneBattleGuide::kStoryGuide, kStepLift, g_strMessages[kMessageLift]);
    } else {
        // The target card is set before the guide step that tells the player to slide to it.
        m_controller->setGuideTargetIndex(c.card);
        guide->pushGuide(SceneBattleGuide::kStoryGuide, kStepSlide, g_strMessages[kMessageSlide]);
    }
    guide->doGuide(SceneBattleGuide::kStoryGuide, 1);
    guide->doStep(kStepShown, GuideFlagAdvance);
    return true;
}

void CGView::listenToGuide() {
    NewhandGuideService* s = NewhandGuideService::peekInstance();
    if (!s) return;
    // The filter lets through only steps of the story's own guide, and a null guide is turned
    // down.
    s->pushListener(
        this, [](NewhandGuide* g) { return g && g->m_type == SceneBattleGuide::kStoryGuide; },
        [this](GuideStep* step, bool hidden) {
            onGuideStep(step, hidden);
            return false;
        });
}

bool CGView::doPostCard(const StoryCommand& c) {
    int side = c.team == 1 ? 1 : 0;
    // Unlike doRoleIn, a team other than 0 or 1 is refused here instead of being taken for the
    // player's side.
    CCharacterData* f = m_controller && (c.team == 0 || c.team == 1) ? fighterAt(side, c.pos) : nullptr;
    if (!f) return false;
    // Stored before the turn starts, so that the card is already known when the automatic choice
    // is entered.
    m_scriptedCard = c.card;
    actWith(f, side, StateAutoChoice);
    return true;
}

void CGView::doStoryEnd() {
    if (m_ended) return;
    // Two flags keep the end apart from its request: this one makes update ask again, while
    // m_ended is set once the change can go ahead and turns later calls away.
    m_endRequested = true;
    // The shell refuses a scene change right after another: the end is asked again each frame.
    if (!m_app || !GameApp::isGoNextScene()) return;
    m_ended = true;
    if (NewhandGuideService* guide = NewhandGuideService::peekInstance()) {
        // The guide is closed and reported over only when the scene change is really due, so
        // waiting frames do not repeat it.
        guide->closeCurrentGuide();
        guide->reqOver(SceneBattleGuide::kStoryOverGuide);
    }
    // The city fades in from white out of the story.
    if (const auto& white = GameAppHooks::get().views.enterCityFromStory) white();
    m_app->gotoScene(SCENE_MAIN_CITY, true, true);
}

void CGView::onClickFast(eng::Ref*, eng::ui::Widget::TouchEventType e) {
    if (e == eng::ui::Widget::TouchEventType::BEGAN)
        setTimeScale(kFastScale);
    else if (e == eng::ui::Widget::TouchEventType::ENDED)
        setTimeScale(1.0f);
}

void CGView::onClickSkip(eng::Ref*, eng::ui::Widget::TouchEventType e) {
    // Acts on release, not on touch. The cut-scene number is sent along to show how far the player
    // got.
    if (e != eng::ui::Widget::TouchEventType::ENDED) return;
    tw::Log("CGView: skipped at cut-scene %d", m_cutScenes);
    std::vector<StatisticsEventValue> step = {{"CGSkip step", std::to_string(m_cutScenes)}};
    StatisticsService::getInstance()->sendEvent("CGSkip", step);
    doStoryEnd();
}
