// Scene changes under the guard, the scene-id stack beside the engine's, view jumps and the
// deferred return to the login scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/scene/Transition.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace {

using shelltest::ProbeBox;

// Checks two records of where the player is: the controller's list of scene ids and the engine's
// stack of scenes, which may differ in length. Changes through gotoScene and gotoFight pass a
// guard that stays down for 0.6 s and drops further ones, so tests call waitForGuard between steps
// that must both take effect. View jumps build on the same changes or put a popup on the top
// scene. The return to login is deferred to a later frame, waits out the guard, and then clears
// the game world before the login scene takes over.
class GameAppScenesTest : public shelltest::ShellScreenTest {};

// One step and the state expected once the guard is up again. The ids and the depth are given
// separately because neither follows from the other: a battle over the map gives the ids {2, 4}
// but a depth of 3.
struct Transition {
    const char* what;
    std::function<void(GameApp*)> change;
    std::vector<int> ids;
    const char* running;
    size_t depth;
};

TEST_F(GameAppScenesTest, TheSceneIdsFollowEachChangeBesideTheEnginesStack) {
    // The rows build on each other, so their order matters. An id usually takes the place of the
    // one on top, and the first pushes after the main city add to it. The battle overwrites the
    // map's 3 with 4 while its scene is stacked over the map's. Going back then drops the 4 and
    // one scene, which leaves the map running with just {2} recorded.
    const Transition steps[] = {
        {"the login scene starts the game",
         [](GameApp* a) { a->gotoScene(SCENE_LOGIN, true, false); },
         {1},
         "scene 1",
         1},
        {"the main city replaces it with a fade",
         [](GameApp* a) { a->gotoScene(SCENE_MAIN_CITY, true, true); },
         {2},
         "scene 2",
         1},
        {"the campaign map is pushed",
         [](GameApp* a) { a->gotoScene(SCENE_INSTANCE_MAP, false, false); },
         {2, 3},
         "scene 3",
         2},
        {"a battle takes the map's id and is pushed over it",
         [](GameApp* a) { a->gotoFight(FightModeNormal); },
         {2, 4},
         "fight 0",
         3},
        {"leaving the battle shows the map again under the main city's id",
         [](GameApp* a) { a->gobackScene(); },
         {2},
         "scene 3",
         2},
        {"the bag is pushed",
         [](GameApp* a) { a->gotoScene(SCENE_BAG, false, false); },
         {2, 5},
         "scene 5",
         3},
        {"the hero list replaces the bag although a push was asked",
         [](GameApp* a) { a->gotoScene(SCENE_HERO_LIST, false, false); },
         {2, 6},
         "scene 6",
         3},
        {"and the bag the hero list",
         [](GameApp* a) { a->gotoScene(SCENE_BAG, false, false); },
         {2, 5},
         "scene 5",
         3},
        {"the root keeps the first id and the root scene",
         [](GameApp* a) { a->gotoRootScene(); },
         {2},
         "scene 2",
         1},
        {"an id outside the table is only recorded",
         [](GameApp* a) { a->gotoScene(static_cast<SCENE_ID>(9), false, false); },
         {2, 9},
         "scene 2",
         1},
        {"a scene without factory is recorded and changes nothing",
         [](GameApp* a) { a->gotoScene(SCENE_SMITHY, true, false); },
         {2, 8},
         "scene 2",
         1},
        {"going back removes the top id; the root scene stays",
         [](GameApp* a) { a->gobackScene(); },
         {2},
         "scene 2",
         1},
    };
    for (const Transition& t : steps) {
        SCOPED_TRACE(t.what);
        t.change(app);
        // Without this wait the next row's change would fall inside the guard and be dropped.
        waitForGuard();
        EXPECT_EQ(sceneIds(), t.ids);
        EXPECT_EQ(runningName(), t.running);
        EXPECT_EQ(depth(), t.depth);
        EXPECT_EQ(app->getLastSceneID(), t.ids.back());
    }
    // The history grows with each id recorded, also for 9 and 8, which brought no scene. The two
    // ways back and the return to the root add nothing to it.
    EXPECT_EQ(sceneHistory(), (std::vector<int>{1, 2, 3, 4, 5, 6, 5, 9, 8}));
    EXPECT_EQ(app->getMainCityScene()->getName(), "scene 2");
}

TEST_F(GameAppScenesTest, ASecondChangeWithinTheGuardIsDropped) {
    enterMainCity();
    eng::Scene* map = app->gotoScene(SCENE_INSTANCE_MAP, false, false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getName(), "scene 3");
    EXPECT_FALSE(GameApp::isGoNextScene());
    // Still down just before 0.6 s: a scene, a battle and a given scene are all refused.
    engine->advance(0.55f);
    // At 0.55 s the guard has still 0.05 s to run. A refused change answers null, which callers
    // must expect.
    EXPECT_EQ(app->gotoScene(SCENE_BAG, false, false), nullptr);
    app->gotoFight(FightModePvp);
    // The test holds its own reference, because a refused scene is not put on a stack that would
    // keep it.
    eng::RefPtr<eng::Scene> given = eng::Scene::create();
    EXPECT_EQ(app->gotoScene(given.get(), SCENE_SMITHY, false, false), nullptr);
    // The refusal comes before the factories are called, so no scene is built just to be thrown
    // away.
    EXPECT_EQ(scenesMade[SCENE_BAG], 0);
    EXPECT_EQ(fightsMade, 0);
    EXPECT_EQ(sceneIds(), (std::vector<int>{2, 3}));
    // Brings the total to 0.65 s, past the 0.6 s of the guard.
    engine->advance(0.1f);
    EXPECT_TRUE(GameApp::isGoNextScene());
    EXPECT_NE(app->gotoScene(SCENE_BAG, false, false), nullptr);
    waitForGuard();
    EXPECT_EQ(runningName(), "scene 5");

    // waitForOneSecond downs the guard as a change does.
    app->waitForOneSecond();
    EXPECT_FALSE(GameApp::isGoNextScene());
    waitForGuard();
}

TEST_F(GameAppScenesTest, AGivenSceneIsPushedWithItsIdInPlaceOfTheTop) {
    enterMainCity();
    eng::Scene* given = eng::Scene::create();
    EXPECT_EQ(app->gotoScene(given, SCENE_SMITHY, false, true), given);
    EXPECT_EQ(app->gotoScene(nullptr, SCENE_BAG, false, false), nullptr);  // the guard is down
    waitForGuard();
    // The id 8 has replaced the main city's 2 although the scene itself was pushed, hence one id
    // beside a depth of two.
    EXPECT_EQ(sceneIds(), (std::vector<int>{8}));
    EXPECT_EQ(GameApp::getTopScene(), given);
    EXPECT_EQ(depth(), 2u);
    // Nothing given: the guard goes down all the same, nothing is recorded.
    EXPECT_EQ(app->gotoScene(nullptr, SCENE_BAG, false, false), nullptr);
    EXPECT_FALSE(GameApp::isGoNextScene());
    // The guard was up for this call, so the null answer comes from the missing scene. An id
    // recorded here would have shown as 5.
    EXPECT_EQ(sceneIds(), (std::vector<int>{8}));
}

TEST_F(GameAppScenesTest, AFadeShowsTheNewSceneThroughTheTransition) {
    enterMainCity();
    eng::Scene* map = app->gotoScene(SCENE_INSTANCE_MAP, false, true);
    engine->step(1);
    // While the fade runs, the top scene is the transition and not the map that gotoScene
    // returned. Code comparing the top scene with a returned one has to wait until the fade is
    // over.
    EXPECT_NE(dynamic_cast<eng::TransitionFade*>(GameApp::getTopScene()), nullptr);
    waitForGuard();
    EXPECT_EQ(GameApp::getTopScene(), map);
}

TEST_F(GameAppScenesTest, ABattleThatCannotBeMadeRecordsNothing) {
    enterMainCity();
    // The factory is asked and gives nothing. Unlike a scene id without a factory, which is still
    // recorded, a failed battle leaves the ids alone, though it downs the guard too.
    GameApp::setFightSceneFactory([](FightSceneMode) -> eng::Scene* { return nullptr; });
    app->gotoFight(FightModeReplay);
    EXPECT_FALSE(GameApp::isGoNextScene());
    waitForGuard();
    EXPECT_EQ(sceneIds(), (std::vector<int>{2}));
    EXPECT_EQ(depth(), 1u);
}

TEST_F(GameAppScenesTest, GoingBackFromTheOnlySceneKeepsTheGameRunning) {
    app->gotoScene(SCENE_LOGIN, true, false);
    engine->step(1);
    // The one id goes and the list is empty, yet the engine keeps its last scene, since popping
    // that would end the game. The second call must cope with the empty list.
    app->gobackScene();
    app->gobackScene();  // nothing left to remove
    engine->step(1);
    EXPECT_TRUE(sceneIds().empty());
    EXPECT_EQ(runningName(), "scene 1");
}

// The return to the login scene: what leaving the game world does, in its order.
class ReturnLoginTest : public GameAppScenesTest {
  protected:
    void SetUp() override {
        GameAppScenesTest::SetUp();
        GameAppHooks& hooks = GameAppHooks::get();
        // The roster goes between the banner's texts and the campaign progress.
        Characters::create();
        // The removal of the roster has no hook of its own, so the neighbouring hooks note whether
        // it still exists. "barrage" means it was there when the texts were cleaned, "chapters"
        // that it was gone when the campaign went. A wrong order would read "no roster" or
        // "roster" instead.
        hooks.banner.cleanTexts = [this] {
            calls.push_back(Characters::getInstance() ? "barrage" : "no roster");
        };
        hooks.campaign.destroy = [this] {
            calls.push_back(Characters::getInstance() ? "roster" : "chapters");
        };
        hooks.guide.destroy = [this] { calls.push_back("guide"); };
    }
    // The hooks' notes in the order they came, so comparing the whole list checks both the order
    // and that each ran once.
    std::vector<std::string> calls;
};

TEST_F(ReturnLoginTest, TheReturnWaitsForTheNextActionUpdateThenLeavesTheGameWorld) {
    enterMainCity();
    app->gotoScene(SCENE_BAG, false, false);
    waitForGuard();
    // Coins and level get values other than zero so that the later zeros prove a reset.
    player->m_coins[0] = 5;
    handler->getKroPlayerInfo()->level = 30;
    // Drops what entering the city sent, so the logout count below covers the return alone.
    requests.clear();

    app->returnLoginView();
    app->returnLoginView();  // a second request while the first waits changes nothing
    // Nothing may happen inside the call itself; the ids are still {2, 5} until a frame has run.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sceneIds(), (std::vector<int>{2, 5}));
    engine->step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"barrage", "chapters", "guide"}));
    EXPECT_EQ(sent(tw::Kro::LOGOUT_NOTIFY), 1);
    EXPECT_EQ(player->m_coins[0], 0u);
    EXPECT_EQ(handler->getKroPlayerInfo()->level, 0u);
    // Both ids are replaced by the login scene's, not just the top one, and after the guard the
    // engine's stack is down to one scene as well.
    EXPECT_EQ(sceneIds(), (std::vector<int>{1}));
    EXPECT_EQ(app->getMainCityScene(), nullptr);
    waitForGuard();
    EXPECT_EQ(runningName(), "scene 1");
    EXPECT_EQ(depth(), 1u);

    // On the login scene there is nothing to leave.
    calls.clear();
    requests.clear();
    app->returnLoginView();
    // Had this request been carried out, the hooks would run again and a second logout would go
    // out from a player who has already left.
    engine->step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sent(tw::Kro::LOGOUT_NOTIFY), 0);
    EXPECT_EQ(sceneIds(), (std::vector<int>{1}));
}

TEST_F(ReturnLoginTest, AReturnDroppedWithItsSceneDoesNotBlockTheNext) {
    enterMainCity();
    app->returnLoginView();
    // The scene that carried the action is cleaned up (left in the frame of the request).
    GameApp::getTopScene()->stopAllActions();
    engine->step(1);
    EXPECT_TRUE(calls.empty());
    // If the dropped request still counted as waiting, this one would be taken for a repeat and
    // ignored, and the player could not get back to login any more.
    app->returnLoginView();
    engine->step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"barrage", "chapters", "guide"}));
    EXPECT_EQ(sceneIds(), (std::vector<int>{1}));
}

// Asked right after a scene change (an update answer or the channel's logout coming in as the
// main city opens): the return still reaches the login scene, and leaves the game world once.
TEST_F(ReturnLoginTest, AReturnInsideTheGuardReachesTheLoginSceneWithOneLogout) {
    app->gotoScene(SCENE_LOGIN, true, false);
    waitForGuard();
    app->gotoScene(SCENE_MAIN_CITY, true, false);
    // Makes sure the request really falls inside the guard; otherwise the test would pass without
    // touching the case.
    ASSERT_FALSE(GameApp::isGoNextScene());
    requests.clear();
    app->returnLoginView();
    engine->step(1);
    EXPECT_EQ(sceneIds(), (std::vector<int>{2})) << "nothing left while the guard is down";
    EXPECT_EQ(sent(tw::Kro::LOGOUT_NOTIFY), 0);
    app->returnLoginView();  // asked again meanwhile (the tip's button): still one return
    // The request has to outlive the frames in which the guard refuses it. The guard's 0.6 s are
    // 36 frames, so 120 leave ample room.
    ASSERT_TRUE(runUntil([&] { return runningName() == "scene 1"; }, 120));
    EXPECT_EQ(sceneIds(), (std::vector<int>{1}));
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"barrage", "chapters", "guide"}));
    EXPECT_EQ(app->getMainCityScene(), nullptr);
    app->returnLoginView();
    // A full second more, with another request made on the login scene, shows that no leftover
    // return fires late and sends a second logout.
    engine->step(60);
    EXPECT_EQ(sent(tw::Kro::LOGOUT_NOTIFY), 1);
    EXPECT_EQ(runningName(), "scene 1");
}

// One row of the view table: the popup it opens or the scene it changes to.
enum class Anim { AsAsked, Never, Always };
// With popup at -1 the scene field is what counts and arg and anim are not looked at; otherwise
// scene is unused and stays 0.
struct ViewCase {
    PlayerDatas::ViewFlag view;
    int popup;  // -1: a scene
    int arg;
    Anim anim;
    int scene;
};

TEST_F(GameAppScenesTest, EveryRowOfTheViewTableOpensItsPopupOrScene) {
    // Views whose result depends on more than the table, such as the elite chapters, the missions
    // and the guild of a member, have their own tests below. ViewGuild opens the search here
    // because the player has no guild.
    const ViewCase cases[] = {
        {PlayerDatas::ViewHeroBar, GameApp::PopupHerosBar, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewSign, GameApp::PopupSign, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewVip, GameApp::PopupVip, 0, Anim::Never, 0},
        {PlayerDatas::ViewVip2, GameApp::PopupVip, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewMail, GameApp::PopupMail, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewChat, GameApp::PopupChat, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewShop, GameApp::PopupStore, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewSmugglerShop, GameApp::PopupStore, 5, Anim::AsAsked, 0},
        {PlayerDatas::ViewDarkShop, GameApp::PopupStore, 6, Anim::AsAsked, 0},
        {PlayerDatas::ViewFriend, GameApp::PopupFriend, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewActivities, GameApp::PopupActivities, 0, Anim::Never, 0},
        {PlayerDatas::ViewArena, GameApp::PopupArena, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewTrialRoom, GameApp::PopupTrialRoom, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewTrialHero, GameApp::PopupTrialHero, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewGuild, GameApp::PopupGuildSearch, 0, Anim::Always, 0},
        {PlayerDatas::ViewTour, GameApp::PopupTour, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewPvp, GameApp::PopupPvp, 0, Anim::Never, 0},
        {PlayerDatas::ViewMagneticField, GameApp::PopupMagneticField, 0, Anim::AsAsked, 0},
        {PlayerDatas::ViewCampaign, -1, 0, Anim::AsAsked, SCENE_INSTANCE_MAP},
        {PlayerDatas::ViewHeroList, -1, 0, Anim::AsAsked, SCENE_HERO_LIST},
        {PlayerDatas::ViewBag, -1, 0, Anim::AsAsked, SCENE_BAG},
        {PlayerDatas::ViewSmithy, -1, 0, Anim::AsAsked, SCENE_SMITHY},
        {PlayerDatas::ViewWorldBoss, -1, 0, Anim::AsAsked, SCENE_WORLD_BOSS},
    };
    enterMainCity();
    for (const ViewCase& c : cases) {
        // Both values are needed to tell the animation rules apart: asked for none, AsAsked and
        // Never look the same; asked for one, AsAsked and Always do.
        for (bool animate : {false, true}) {
            SCOPED_TRACE(std::to_string(c.view) + (animate ? " animated" : " still"));
            const size_t made = probes.size();
            EXPECT_TRUE(app->jumpView(c.view, animate, false));
            if (c.popup >= 0) {
                ASSERT_EQ(probes.size(), made + 1);
                ProbeBox* box = probes.back().get();
                EXPECT_EQ(box->m_kind, c.popup);
                EXPECT_EQ(box->m_arg, c.arg);
                EXPECT_EQ(box->getParent(), GameApp::getTopScene());
                // For AsAsked the popup repeats the request. Otherwise the result is fixed:
                // ViewVip stays still when animation was asked, and ViewGuild animates when it was
                // not.
                EXPECT_EQ(box->m_animated, c.anim == Anim::AsAsked ? animate : c.anim == Anim::Always);
                box->close(true);
                engine->step(1);
            } else {
                EXPECT_EQ(probes.size(), made);
                // Read before any frame runs: the id is recorded by the jump itself, not when the
                // new scene starts.
                EXPECT_EQ(app->getLastSceneID(), c.scene);
                // The guard must be up before the next row, and the return to the root brings the
                // ids back to {2}, so that each row starts from the main city.
                waitForGuard();
                app->gotoRootScene();
                engine->step(1);
            }
        }
    }
    EXPECT_EQ(sceneIds(), (std::vector<int>{2}));
}

TEST_F(GameAppScenesTest, ALockedViewAnswersFalseAndOnlyTellsWhy) {
    enterMainCity();
    player->m_level = 2;  // the sign-in opens at level 3
    EXPECT_FALSE(app->jumpView(PlayerDatas::ViewSign, true, false));
    EXPECT_FALSE(app->jumpView(PlayerDatas::ViewWorldBoss, true, false));
    EXPECT_TRUE(probes.empty());
    EXPECT_EQ(scenesMade[SCENE_WORLD_BOSS], 0);
    EXPECT_EQ(sceneIds(), (std::vector<int>{2}));
    EXPECT_EQ(app->getToastQueueSize(), 2u);  // one toast for each refused view
    engine->step(1);
    // The toasts show in the order of the jumps, so after one frame it is the sign-in's reason;
    // the one for the world boss still waits behind it.
    EXPECT_EQ(lastToast(), "签到将在3级开放");
}

TEST_F(GameAppScenesTest, TheSpecialRowsOfTheViewTable) {
    std::vector<std::string> hooked;
    GameAppHooks::get().guide.doStep = [&](int step, int value) {
        hooked.push_back("guide " + std::to_string(step) + " " + std::to_string(value));
    };
    // The hook reads the scene's name, so it relies on being called with a map that was really
    // made.
    GameAppHooks::get().campaign.changeInstance = [&](eng::Scene* s, int kind) {
        hooked.push_back(s->getName() + " kind " + std::to_string(kind));
    };
    bool vipOpen = true;
    GameAppHooks::get().views.vipViewOpen = [&] { return vipOpen; };
    enterMainCity();

    // A VIP popup already open: nothing more.
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewVip, true, false));
    // Both VIP rows answer true though no popup is made: true means the view is not locked, not
    // that something new has opened.
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewVip2, true, false));
    EXPECT_TRUE(probes.empty());

    // A member of a guild gets the guide step and the guild popup, animated whatever was asked.
    handler->getKroPlayerInfo()->guildId = 7;
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewGuild, false, false));
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupGuild);
    EXPECT_TRUE(probes[0]->m_animated);
    EXPECT_EQ(hooked, (std::vector<std::string>{"guide 64 1"}));

    // The elite chapters: with the guard down nothing is made and nothing is asked of a map.
    hooked.clear();
    // The guard is set down by hand. The jump still answers true, so its result does not tell
    // whether the scene changed; with no map made, the hook must be left out.
    GameApp::setGoNextScene(false);
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewEliteCampaign, false, false));
    EXPECT_EQ(scenesMade[SCENE_INSTANCE_MAP], 0);
    EXPECT_TRUE(hooked.empty());
    GameApp::setGoNextScene(true);
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewEliteCampaign, false, false));
    // The map is made first and then handed to the hook with kind 1, which selects the chapters on
    // that very scene.
    EXPECT_EQ(hooked, (std::vector<std::string>{"scene 3 kind 1"}));
    EXPECT_EQ(sceneIds(), (std::vector<int>{2, 3}));
}

TEST_F(GameAppScenesTest, MissionsLeaveTheHeroListAndShowOnTheMainCity) {
    enterMainCity();
    eng::Scene* city = GameApp::getTopScene();
    app->gotoScene(SCENE_HERO_LIST, false, false);
    waitForGuard();
    ASSERT_EQ(runningName(), "scene 6");

    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewMission, true, false));
    EXPECT_EQ(sceneIds(), (std::vector<int>{2}));
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0]->m_kind, GameApp::PopupMissionList);
    EXPECT_EQ(probes[0]->m_arg, 0);
    // Checked before a frame runs: the popup must go straight onto the city, since one put on the
    // hero list would vanish along with it.
    EXPECT_EQ(probes[0]->getParent(), city);
    engine->step(1);
    EXPECT_EQ(GameApp::getTopScene(), city);

    // From the main city itself the daily missions go straight onto it.
    EXPECT_TRUE(app->jumpView(PlayerDatas::ViewMission2, false, false));
    ASSERT_EQ(probes.size(), 2u);
    // The two mission views share one popup kind and differ in the argument: 0 for ViewMission, 1
    // for ViewMission2.
    EXPECT_EQ(probes[1]->m_arg, 1);
    EXPECT_EQ(probes[1]->getParent(), city);
    EXPECT_EQ(depth(), 1u);
}

}  // namespace
