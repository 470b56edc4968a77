// Scene changes, the scene-id stack beside the engine's scene stack, and view jumps.
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/base/Integer.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/scene/Transition.h"

namespace {

// Scene changes may start (g_isGoNextScene); down for kGuardSeconds after each accepted change,
// so that a double tap cannot stack two scenes.
bool g_isGoNextScene = false;
const float kGuardSeconds = 0.6f;
const float kFadeSeconds = 0.5f;
const char* const kGuardKey = "GameApp::waitFunction";
// The guide's step for the guild popup.
const int kGuideStepGuild = 64;

bool isSceneInTable(int id) {
    switch (id) {
        case SCENE_LOGIN:
        case SCENE_MAIN_CITY:
        case SCENE_INSTANCE_MAP:
        case SCENE_FIGHT:
        case SCENE_BAG:
        case SCENE_HERO_LIST:
        case SCENE_CG:
        case SCENE_SMITHY:
        case SCENE_WORLD_BOSS:
        case SCENE_GUILD_INSTANCE:
            return true;
        default:
            return false;
    }
}

bool isBagOrHeroList(int id) { return id == SCENE_BAG || id == SCENE_HERO_LIST; }

eng::Director* director() { return eng::Director::hasInstance() ? eng::Director::getInstance() : nullptr; }

// How a row of the view table opens its view.
enum class Opens { Popup, Scene };
enum class Animate { AsAsked, Never, Always };
struct ViewRow {
    unsigned view;
    Opens opens;
    int target;  // the popup kind or the scene id
    int arg;     // the popup's parameter
    Animate animate;
};

const ViewRow kViewTable[] = {
    {PlayerDatas::ViewHeroBar, Opens::Popup, GameApp::PopupHerosBar, 0, Animate::AsAsked},
    {PlayerDatas::ViewCampaign, Opens::Scene, SCENE_INSTANCE_MAP, 0, Animate::AsAsked},
    {PlayerDatas::ViewHeroList, Opens::Scene, SCENE_HERO_LIST, 0, Animate::AsAsked},
    {PlayerDatas::ViewBag, Opens::Scene, SCENE_BAG, 0, Animate::AsAsked},
    {PlayerDatas::ViewSign, Opens::Popup, GameApp::PopupSign, 0, Animate::AsAsked},
    {PlayerDatas::ViewMail, Opens::Popup, GameApp::PopupMail, 0, Animate::AsAsked},
    {PlayerDatas::ViewChat, Opens::Popup, GameApp::PopupChat, 0, Animate::AsAsked},
    {PlayerDatas::ViewShop, Opens::Popup, GameApp::PopupStore, 0, Animate::AsAsked},
    {PlayerDatas::ViewSmugglerShop, Opens::Popup, GameApp::PopupStore, 5, Animate::AsAsked},
    {PlayerDatas::ViewDarkShop, Opens::Popup, GameApp::PopupStore, 6, Animate::AsAsked},
    {PlayerDatas::ViewFriend, Opens::Popup, GameApp::PopupFriend, 0, Animate::AsAsked},
    {PlayerDatas::ViewActivities, Opens::Popup, GameApp::PopupActivities, 0, Animate::Never},
    {PlayerDatas::ViewArena, Opens::Popup, GameApp::PopupArena, 0, Animate::AsAsked},
    {PlayerDatas::ViewTrialRoom, Opens::Popup, GameApp::PopupTrialRoom, 0, Animate::AsAsked},
    {PlayerDatas::ViewTrialHero, Opens::Popup, GameApp::PopupTrialHero, 0, Animate::AsAsked},
    {PlayerDatas::ViewSmithy, Opens::Scene, SCENE_SMITHY, 0, Animate::AsAsked},
    {PlayerDatas::ViewTour, Opens::Popup, GameApp::PopupTour, 0, Animate::AsAsked},
    {PlayerDatas::ViewWorldBoss, Opens::Scene, SCENE_WORLD_BOSS, 0, Animate::AsAsked},
    {PlayerDatas::ViewPvp, Opens::Popup, GameApp::PopupPvp, 0, Animate::Never},
    {PlayerDatas::ViewMagneticField, Opens::Popup, GameApp::PopupMagneticField, 0, Animate::AsAsked},
};

const ViewRow* findViewRow(unsigned view) {
    for (const ViewRow& row : kViewTable)
        if (row.view == view) return &row;
    return nullptr;
}

bool animateFor(Animate rule, bool asked) {
    return rule == Animate::AsAsked ? asked : rule == Animate::Always;
}

}  // namespace

bool GameApp::isGoNextScene() { return g_isGoNextScene; }
void GameApp::setGoNextScene(bool on) { g_isGoNextScene = on; }

void GameApp::armSceneGuard() {
    g_isGoNextScene = false;
    eng::Director* d = director();
    if (!d) return;
    m_scheduler = d->getScheduler();
    // Keyed to the guard itself, not to this object: the timer can never reach a dropped app.
    m_scheduler->unschedule(kGuardKey, &g_isGoNextScene);
    m_scheduler->schedule(
        [](float dt) {
            if (GameApp* app = GameApp::peekInstance())
                app->waitFunction(dt);
            else
                g_isGoNextScene = true;
        },
        &g_isGoNextScene, kGuardSeconds, 0, 0.0f, false, kGuardKey);
}

void GameApp::waitForOneSecond() { armSceneGuard(); }

void GameApp::waitFunction(float) { g_isGoNextScene = true; }

eng::Scene* GameApp::gotoScene(SCENE_ID id, bool replace, bool fade) {
    if (!g_isGoNextScene) return nullptr;
    eng::Director* d = director();
    if (!d) return nullptr;
    armSceneGuard();
    const int top = getLastSceneID();
    if (!isSceneInTable(id)) {
        setLastSceneIndex(id, replace);
        eng::log("GameApp::gotoScene no scene for id %d", static_cast<int>(id));
        return nullptr;
    }
    // Moving between the bag and the hero list never stacks them.
    if (isBagOrHeroList(id) && isBagOrHeroList(top)) replace = true;
    eng::Scene* scene = GameAppScreens::createScene(id);
    if (id == SCENE_MAIN_CITY) m_mainCityScene = scene;
    setLastSceneIndex(id, replace);
    if (!scene) {
        eng::log("GameApp::gotoScene scene %d was not created", static_cast<int>(id));
        return nullptr;
    }
    eng::Scene* shown = scene;
    if (fade) {
        if (eng::Scene* transition = eng::TransitionFade::create(kFadeSeconds, scene)) shown = transition;
    }
    if (replace)
        d->replaceScene(shown);
    else
        d->pushScene(shown);
    return scene;
}

eng::Scene* GameApp::gotoScene(eng::Scene* scene, SCENE_ID id, bool, bool) {
    if (!g_isGoNextScene) return nullptr;
    eng::Director* d = director();
    if (!d) return nullptr;
    armSceneGuard();
    if (!scene) return nullptr;
    setLastSceneIndex(id, true);
    d->pushScene(scene);
    return scene;
}

void GameApp::gotoFight(FightSceneMode mode) {
    if (!g_isGoNextScene) return;
    eng::Director* d = director();
    if (!d) return;
    armSceneGuard();
    eng::Scene* scene = GameAppScreens::createFightScene(mode);
    if (!scene) {
        eng::log("GameApp::gotoFight no battle scene for mode %d", static_cast<int>(mode));
        return;
    }
    // The battle takes the place of the top id while its scene is pushed over the running one.
    setLastSceneIndex(SCENE_FIGHT, true);
    d->pushScene(scene);
}

void GameApp::gobackScene() {
    if (!m_sceneIds.empty()) m_sceneIds.popBack();
    eng::Director* d = director();
    if (!d) return;
    eng::Scene* running = d->getRunningScene();
    eng::log("GameApp::gobackScene ref (%d)", running ? static_cast<int>(running->getReferenceCount()) : 0);
    // Popping the last scene would end the engine: going back never leaves the game.
    if (d->getSceneStackDepth() > 1) d->popScene();
}

void GameApp::gotoRootScene() {
    while (m_sceneIds.size() > 1) m_sceneIds.popBack();
    if (eng::Director* d = director()) d->popToRootScene();
}

eng::Scene* GameApp::getTopScene() {
    eng::Director* d = director();
    return d ? d->getRunningScene() : nullptr;
}

int GameApp::getLastSceneID() {
    if (m_sceneIds.empty()) return SCENE_NONE;
    return static_cast<eng::Integer*>(m_sceneIds.back())->getValue();
}

void GameApp::setLastSceneIndex(int id, bool replaceTop) {
    m_sceneHistory.pushBack(eng::Integer::create(id));
    if (replaceTop && !m_sceneIds.empty()) m_sceneIds.popBack();
    m_sceneIds.pushBack(eng::Integer::create(id));
}

void GameApp::resetScenesForTests() {
    m_sceneIds.clear();
    m_sceneHistory.clear();
    m_mainCityScene = nullptr;
    m_returnLoginAction = nullptr;
}

void GameApp::openPopup(PopupKind kind, int arg, bool animate) {
    if (PopBox* box = GameAppScreens::createPopup(kind, arg)) {
        showPopBox(box, animate);
    } else {
        eng::log("GameApp no popup of kind %d", static_cast<int>(kind));
    }
}

bool GameApp::jumpView(PlayerDatas::ViewFlag view, bool animate, bool replace) {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || !player->checkViewOpen(view, true)) return false;
    const GameAppHooks& hooks = GameAppHooks::get();
    switch (view) {
        case PlayerDatas::ViewVip:
        case PlayerDatas::ViewVip2:
            if (hooks.views.vipViewOpen && hooks.views.vipViewOpen()) return true;
            openPopup(PopupVip, 0, view == PlayerDatas::ViewVip2 && animate);
            return true;
        case PlayerDatas::ViewMission:
        case PlayerDatas::ViewMission2: {
            if (isBagOrHeroList(getLastSceneID())) gobackScene();
            if (PopBox* box =
                    GameAppScreens::createPopup(PopupMissionList, view == PlayerDatas::ViewMission ? 0 : 1))
                showPopBox(m_mainCityScene.get(), box, animate);
            return true;
        }
        case PlayerDatas::ViewGuild: {
            KroNetworkHandler* handler = KroNetworkHandler::getInstance();
            tw::Kro::KroPlayerInfo* cache = handler ? handler->getKroPlayerInfo() : nullptr;
            if (cache && cache->guildId != 0) {
                if (hooks.guide.doStep) hooks.guide.doStep(kGuideStepGuild, 1);
                openPopup(PopupGuild, 0, true);
            } else {
                openPopup(PopupGuildSearch, 0, true);
            }
            return true;
        }
        case PlayerDatas::ViewEliteCampaign:
            if (eng::Scene* map = gotoScene(SCENE_INSTANCE_MAP, replace, animate)) {
                if (hooks.campaign.changeInstance) hooks.campaign.changeInstance(map, 1);
            }
            return true;
        default:
            break;
    }
    const ViewRow* row = findViewRow(view);
    if (!row) {
        // Features the table does not list open only through an opener the program registered.
        GameAppScreens::openView(view, animate, replace);
        return true;
    }
    if (row->opens == Opens::Scene)
        gotoScene(static_cast<SCENE_ID>(row->target), replace, animate);
    else
        openPopup(static_cast<PopupKind>(row->target), row->arg, animateFor(row->animate, animate));
    return true;
}

void GameApp::returnLoginView() {
    if (getLastSceneID() == SCENE_LOGIN) return;
    // One return at a time (a kick-off and a lost login may come together). The action manager
    // holds the action while it waits; one dropped with its scene is held by us alone.
    if (m_returnLoginAction && m_returnLoginAction->getReferenceCount() > 1) return;
    eng::Scene* running = getTopScene();
    if (!running) return;
    // Deferred to the next action update: the caller (a tip's button, a reply) is still on the stack.
    m_returnLoginAction = eng::CallFunc::create([]() {
        if (GameApp* app = GameApp::peekInstance()) app->returnLoginNow();
    });
    running->runAction(static_cast<eng::Action*>(m_returnLoginAction.get()));
}

void GameApp::returnLoginNow() {
    m_returnLoginAction = nullptr;
    if (!g_isGoNextScene) {
        // A scene change was just accepted: leaving the game world now would strand the player
        // on a dismantled scene, so the return waits (one action update at a time) for the guard.
        returnLoginView();
        return;
    }
    exitGameWorld();
    // The director still holds the main city while it is the root; the login scene replaces it.
    m_mainCityScene = nullptr;
    if (m_sceneIds.empty()) {
        gotoRootScene();
    } else {
        const int top = getLastSceneID();
        if (top == SCENE_LOGIN) return;
        if (top != SCENE_MAIN_CITY) gotoRootScene();
    }
    gotoScene(SCENE_LOGIN, true, false);
}
