#include "Classes/battle/scene/CGView.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/SceneBattleGuide.h"
#include "Classes/data/TextTables.h"
#include "Classes/guide/GuideStep.h"
#include "Classes/guide/NewhandGuide.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/KroScene.h"
#include "framework/core/Log.h"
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
constexpr int kSkipZ = 99999;
constexpr float kSkipInset = 80.0f;
constexpr float kSkipLift = 40.0f;
const char* const kSkipImage = "common/skip.png";
}  // namespace

eng::Scene* CGView::createScene() {
    KroScene* scene = KroScene::create();
    if (!scene) return nullptr;
    scene->setName("CGView");
    CGView* layer = new CGView();
    if (layer->init(FightModeStory)) scene->addChild(layer);
    layer->release();
    return scene;
}

CGView::~CGView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (!m_cutSceneFile.empty())
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(m_cutSceneFile);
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
    for (const char* name : battlenames::kCardEffectNames) {
        std::string file = std::string("effect/") + name + ".csb";
        if (files->addArmatureFileInfo(file)) addArmResNames(file);
    }
    initScroll(false);
    createCardEffects();
    m_controller->initMainState(StateStoryWait);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent&) { onCGUpdate(); },
                         {kUpdateFightDialogFinishedCG, kUpdateCGScriptPoint});
    std::string url = s_scriptUrl.empty() ? kScript : s_scriptUrl;
    std::string text, error;
    if (!StoryScript::readFile(url, &text, &error)) {
        tw::Log("CGView: %s", error.c_str());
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
    if (m_entered) return;
    m_entered = true;
    listenToGuide();
    if (SoundService* sound = SoundService::getInstance()) sound->playBackgroundMusic(kFightMusic, true);
}

void CGView::update(float dt) {
    m_closing = nullptr;
    FightScene::update(dt);
    if (m_endRequested) storyEnd();
    if (m_endRequested) return;
    // Without a script there is nothing to show: the new player goes on to the main city.
    if (m_failed) {
        storyEnd();
        return;
    }
    if (!m_started) {
        m_started = true;
        m_script.next(*this, true);
        return;
    }
    if (m_actionPending && m_controller) {
        bool busy = false;
        for (int side = 0; side < 2; ++side)
            for (CCharacterData* f : m_controller->team(side).m_roles)
                busy = busy || f->m_state != RolesActionIdle;
        if (!busy) {
            m_actionPending = false;
            m_controller->initMainState(StateStoryWait);
            if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
                bus->dispatchListener(kUpdateCGScriptPoint);
            return;
        }
    }
    m_script.update(*this, dt);
}

void CGView::onStateEntered(int state) {
    FightScene::onStateEntered(state);
    // The played card's action is over once every fighter stands idle again.
    if (state == StateCardPlayed) m_actionPending = true;
}

void CGView::onCommandStart(bool advance) {
    setTimeScale(1.0f);
    if (advance && m_controller && m_controller->mainState() != StateStoryWait)
        m_controller->initMainState(StateStoryWait);
}

CCharacterData* CGView::fighterAt(int side, int seat) const {
    if (!m_controller) return nullptr;
    for (CCharacterData* f : m_controller->team(side).m_roles)
        if (f->m_seat == seat) return f;
    return nullptr;
}

void CGView::roleIn(const StoryCommand& c, bool advance) {
    if (!m_controller) return;
    for (const StoryFighter& s : c.fighters) {
        const CCharacterDataBase* base = CCharacterData::getCharacterBase(static_cast<int>(s.heroId));
        if (!base) {
            tw::Log("CGView: no hero %u to walk in", s.heroId);
            continue;
        }
        int side = s.team == 1 ? 1 : 0;
        tw::Ref<CCharacterData> f = CCharacterData::create();
        f->cloneBase(base);
        f->m_star = 4;
        f->m_level = static_cast<unsigned>(s.level < 0 ? 0 : s.level);
        f->m_grade = static_cast<unsigned>(s.grade < 0 ? 0 : s.grade);
        f->m_side = side;
        f->m_seat = s.pos;
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        // A level the tables have no row for gives no hit points: such a fighter cannot stand.
        if (f->m_maxHp < 1) {
            tw::Log("CGView: hero %u has no attributes at level %d", s.heroId, s.level);
            continue;
        }
        f->m_team = &m_setup.teams[side];
        m_setup.teams[side].push_back(f);
        m_cast.push_back(f);
        auto& line = m_controller->team(side).m_roles;
        if (s.pos >= 0 && static_cast<size_t>(s.pos) < line.size())
            line.insert(line.begin() + s.pos, f.Get());
        else
            line.push_back(f.Get());
        addRoleArmature(f.Get(), side == 1 ? s.pos + 3 : s.pos, true);
        bool walk = c.ani != 0 && advance;
        f->setState(walk ? RolesActionWalkIn : RolesActionIdle);
        if (walk) {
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

void CGView::clean(const StoryCommand& c) {
    for (unsigned id : c.heroIds) removeChar(id);
}

void CGView::removeChar(unsigned heroId) {
    if (!m_controller) return;
    for (int side = 0; side < 2; ++side) {
        auto& line = m_controller->team(side).m_roles;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i]->m_heroId != heroId) continue;
            removeDisplay(line[i]);
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool CGView::dialog(const StoryCommand& c) {
    const BattlePopups& popups = BattlePopups::installed();
    if (!popups.dialogBox || c.dialogId <= 0 || !m_root) return false;
    eng::Node* box = popups.dialogBox(c.dialogId);
    if (!box) return false;
    m_root->addChild(box, kDialogZ);
    m_seen.saw(BattleSightings::Dialogs);
    return true;
}

void CGView::changeRoleState(const StoryCommand& c) {
    if (!m_controller) return;
    for (const StoryRoleState& s : c.states)
        for (CCharacterData* f : m_controller->team(s.team == 1 ? 1 : 0).m_roles)
            if (f->m_seat == s.pos) play(f, s.movement, LoopOwn);
}

bool CGView::showCutScene(const StoryCommand& c) {
    std::string file = c.cutScene + ".csb";
    if (!eng::FileUtils::getInstance()->isFileExist(file + ".json") || !m_root) {
        tw::Log("CGView: no cut-scene %s", file.c_str());
        return false;
    }
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!m->addArmatureFileInfo(file)) return false;
    eng::Armature* a = eng::Armature::create(c.cutScene);
    if (!a) {
        m->removeArmatureFileInfo(file);
        return false;
    }
    removeCutScene();
    m_cutSceneFile = file;
    eng::Size size = m_root->getContentSize();
    a->setTag(kCutSceneTag);
    a->setName("cutscene");
    a->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    a->getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone*, const std::string& event, int, int) { onCGFrameEvent(event); });
    a->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature* arm, eng::MovementEventType t, const std::string&) {
            if (t == eng::MovementEventType::COMPLETE && arm == m_cutScene) m_script.onSignal(*this);
        });
    m_root->addChild(a, kCutSceneZ);
    // Holding anywhere plays the cut-scene faster; the button skips the whole story.
    eng::ui::Widget* fast = eng::ui::Widget::create();
    fast->setTag(kFastTag);
    fast->setName("cg_fast");
    fast->setContentSize(size);
    fast->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    fast->setPosition(eng::Vec2(0, 0));
    fast->setTouchEnabled(true);
    fast->addTouchEventListener(
        [this](eng::Ref* s, eng::ui::Widget::TouchEventType e) { onClickFast(s, e); });
    a->addChild(fast);
    if (eng::ui::Button* skip = eng::ui::Button::create(kSkipImage)) {
        skip->setTag(kSkipTag);
        skip->setName("cg_skip");
        skip->setPosition(eng::Vec2(size.width * 0.5f - kSkipInset, kSkipLift - size.height * 0.5f));
        skip->addTouchEventListener(
            [this](eng::Ref* s, eng::ui::Widget::TouchEventType e) { onClickSkip(s, e); });
        a->addChild(skip, kSkipZ);
    }
    m_cutScene = a;
    ++m_cutScenes;
    m_seen.saw(BattleSightings::StoryPictures);
    a->getAnimation()->playWithIndex(0, -1, -1);
    return true;
}

void CGView::onCGFrameEvent(const std::string& event) {
    if (event == "stop") {
        if (m_cutScene) static_cast<eng::Armature*>(m_cutScene)->getAnimation()->pause();
        m_script.onSignal(*this);
        return;
    }
    rapidjson::Document doc;
    doc.Parse(event.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return;
    auto next = doc.FindMember("next");
    if (next != doc.MemberEnd() && next->value.IsInt())
        for (int i = 0; i < next->value.GetInt() && !m_script.isOver(); ++i) m_script.next(*this, false);
}

bool CGView::resumeCutScene() {
    if (!m_cutScene) return false;
    static_cast<eng::Armature*>(m_cutScene)->getAnimation()->resume();
    return true;
}

bool CGView::closeCutScene() {
    if (!m_cutScene) return false;
    setTimeScale(1.0f);
    removeCutScene();
    return true;
}

void CGView::removeCutScene() {
    if (!m_cutScene) return;
    // The cut-scene may be the one calling: it leaves the tree now and goes in the next frame.
    m_closing = m_cutScene;
    static_cast<eng::Armature*>(m_cutScene)->getAnimation()->stop();
    m_cutScene->removeFromParent();
    m_cutScene = nullptr;
    if (!m_cutSceneFile.empty())
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(m_cutSceneFile);
    m_cutSceneFile.clear();
}

void CGView::actWith(CCharacterData* fighter, int side) {
    auto& t = m_controller->team(side);
    for (size_t i = 0; i < t.m_roles.size(); ++i)
        if (t.m_roles[i] == fighter) t.m_cursor = static_cast<int>(i);
    // The fighter's turn begins as any other: its pose, then the player's or the card AI's choice.
    m_controller->doNextActor(side);
}

bool CGView::teach(const StoryCommand& c) {
    CCharacterData* f = m_controller ? fighterAt(0, c.pos) : nullptr;
    if (!f) return false;
    actWith(f, 0);
    // The lesson: lift the centre card, or slide to the script's card first.
    NewhandGuideService* guide = NewhandGuideService::peekInstance();
    if (!guide || (c.tidx != kTeachLift && c.tidx != kTeachSlide)) return true;
    if (c.tidx == kTeachLift) {
        guide->pushGuide(SceneBattleGuide::kStoryGuide, kStepLift, g_strMessages[kMessageLift]);
    } else {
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
    s->pushListener(
        this, [](NewhandGuide* g) { return g && g->m_type == SceneBattleGuide::kStoryGuide; },
        [this](GuideStep* step, bool hidden) {
            onGuideStep(step, hidden);
            return false;
        });
}

bool CGView::postCard(const StoryCommand& c) {
    int side = c.team == 1 ? 1 : 0;
    CCharacterData* f = m_controller && (c.team == 0 || c.team == 1) ? fighterAt(side, c.pos) : nullptr;
    if (!f) return false;
    m_scriptedCard = c.card;
    actWith(f, side);
    return true;
}

void CGView::storyEnd() {
    if (m_ended) return;
    m_endRequested = true;
    // The shell refuses a scene change right after another: the end is asked again each frame.
    if (!m_app || !GameApp::isGoNextScene()) return;
    m_ended = true;
    if (NewhandGuideService* guide = NewhandGuideService::peekInstance()) {
        guide->closeCurrentGuide();
        guide->reqOver(SceneBattleGuide::kStoryOverGuide);
    }
    m_app->gotoScene(SCENE_MAIN_CITY, true, true);
}

void CGView::onClickFast(eng::Ref*, eng::ui::Widget::TouchEventType e) {
    if (e == eng::ui::Widget::TouchEventType::BEGAN)
        setTimeScale(kFastScale);
    else if (e == eng::ui::Widget::TouchEventType::ENDED)
        setTimeScale(1.0f);
}

void CGView::onClickSkip(eng::Ref*, eng::ui::Widget::TouchEventType e) {
    if (e != eng::ui::Widget::TouchEventType::ENDED) return;
    tw::Log("CGView: skipped at cut-scene %d", m_cutScenes);
    storyEnd();
}
