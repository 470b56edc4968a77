#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "framework/core/Time.h"
#include "tests/Classes/shell/ServerScreenFixture.h"
#include "tests/Classes/shell/StartupFixture.h"
#include "tools/gameserver/GsCodes.h"

namespace {

using shelltest::ShellTest;

// The frame update's countdowns under a wall clock the test moves between frames.
class FrameCountdownTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        app_ = start();
        recordCommands();
        SystemUpdateDispatcher::getInstance()->addListener(this,
                                                           [this](void*, UpdateListenerEvent& e) {
                                                               if (e.type == kUpdateMapRecruitTick)
                                                                   ++recruitTicks_;
                                                               if (e.type == kUpdateWorldBossTick)
                                                                   ++bossTicks_;
                                                           },
                                                           {kUpdateMapRecruitTick, kUpdateWorldBossTick});
    }
    void TearDown() override {
        SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
        ShellTest::TearDown();
    }
    // Frames, each after the wall clock moved by `ms`.
    void frames(int count, int64_t ms) {
        for (int i = 0; i < count; ++i) {
            clock_.Advance(ms);
            engine->step(1);
        }
    }
    int bossRequests() const {
        int n = 0;
        for (const Sent& s : sent_) n += s.request == tw::Kro::WORLD_BOSS_INFO_REQ;
        return n;
    }
    tw::Ref<tw::Kro::KroWorldBossNofifyInfo> deliverBossRecord(int64_t phaseMs, int64_t cooldownMs) {
        tw::Kro::KroWorldBossInfoNotify notice;
        notice.info = new tw::Kro::KroWorldBossNofifyInfo();
        notice.info->timeLeftMs = static_cast<uint64_t>(phaseMs);
        notice.info->cooldownMs = static_cast<uint64_t>(cooldownMs);
        notice.info->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        KroNetworkHandler::getInstance()->HandleServiceEvent(notice);
        return notice.info;
    }

    tw::ManualClock clock_;
    GameApp* app_ = nullptr;
    int recruitTicks_ = 0;
    int bossTicks_ = 0;
};

TEST_F(FrameCountdownTest, TheMapRecruitmentTicksWhilePositive) {
    struct Case {
        int64_t countdownMs;
        int ticks;        // 10048 events over ten frames of 100 ms
        int64_t finalMs;  // not clamped at 0
    };
    const Case cases[] = {{0, 0, 0}, {-40, 0, -40}, {450, 5, -50}, {1500, 10, 500}};
    tw::Kro::KroPlayerInfo* info = KroNetworkHandler::getInstance()->getKroPlayerInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countdownMs);
        recruitTicks_ = 0;
        info->recruitCountdownMs = c.countdownMs;
        info->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        frames(10, 100);
        EXPECT_EQ(recruitTicks_, c.ticks);
        EXPECT_EQ(info->recruitCountdownMs, c.finalMs);
    }
}

// Both countdowns shrink by the time that really passed, and one information request goes out
// per record when either runs out, however many frames follow.
TEST_F(FrameCountdownTest, WorldBossCountdownsFollowTheRealTimeAndAskOncePerRecord) {
    struct Case {
        const char* what;
        int64_t phaseMs, cooldownMs;
        int frameCount;
        int64_t frameMs;
        int64_t phaseAfter, cooldownAfter;
        int ticks, requests;
    };
    const Case cases[] = {
        {"the phase runs out", 1000, 0, 8, 300, -200, 0, 4, 1},
        {"the cooldown alone, half way", 0, 1000, 5, 100, 0, 500, 0, 0},
        {"the cooldown alone, to the end", 0, 1000, 20, 100, 0, 0, 0, 1},
        {"both run out, in different frames", 300, 600, 5, 400, -100, -200, 1, 1},
        {"both over already", -5, -5, 5, 100, -5, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossTicks_ = 0;
        sent_.clear();
        tw::Ref<tw::Kro::KroWorldBossNofifyInfo> record = deliverBossRecord(c.phaseMs, c.cooldownMs);
        frames(c.frameCount, c.frameMs);
        EXPECT_EQ(static_cast<int64_t>(record->timeLeftMs), c.phaseAfter);
        EXPECT_EQ(static_cast<int64_t>(record->cooldownMs), c.cooldownAfter);
        EXPECT_EQ(bossTicks_, c.ticks);
        EXPECT_EQ(bossRequests(), c.requests);
        for (const Sent& s : sent_) EXPECT_FALSE(s.wait);
    }
    // A fresh record (the reply) may ask again.
    sent_.clear();
    deliverBossRecord(100, 0);
    frames(3, 100);
    EXPECT_EQ(bossRequests(), 1);
}

TEST_F(FrameCountdownTest, WithoutAWorldBossRecordNothingIsAsked) {
    frames(20, 1000);
    EXPECT_EQ(bossTicks_, 0);
    EXPECT_EQ(bossRequests(), 0);
}

// Pause and resume: outside a battle the frames stop; on the battle scene the battle is told.
TEST_F(FrameCountdownTest, PauseAndResumeReachTheBattleOnlyOnItsScene) {
    int pauses = 0, resumes = 0;
    GameApp::FightSceneHooks hooks;
    hooks.exists = [] { return true; };
    hooks.onPause = [&] { ++pauses; };
    hooks.onResume = [&] { ++resumes; };
    GameApp::setFightSceneHooks(hooks);
    // On the battle scene where the scene stack records it.
    app_->setLastSceneIndex(SCENE_FIGHT, false);
    const bool onBattle = app_->getLastSceneID() == SCENE_FIGHT;
    app_->onPause();
    EXPECT_EQ(eng::Director::getInstance()->isAnimating(), onBattle);
    app_->onResume();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(pauses, onBattle ? 1 : 0);
    EXPECT_EQ(resumes, onBattle ? 1 : 0);
}

// The meal windows, against the in-repo server (the check needs the game link up) under the
// engine's virtual clock started at a chosen local hour.
const char* kWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "text", "firstSequence": 500,
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 4, "gold": 10, "diamond": 9,
             "coins": [1, 2, 3, 4, 5, 6, 7, 8], "energy": 30, "energyMax": 60,
             "itemListVersion": 3, "charListVersion": 2},
  "heroes": [], "items": []
})";

class MealWindowTest : public shelltest::ServerScreenTest {
  protected:
    bool loadWorld(gs::World* world, std::string* error) override { return world->LoadText(kWorld, error); }
    // Today at the local hour, in milliseconds.
    static int64_t todayAt(int hour) {
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = 0;
        local.tm_sec = 0;
        local.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&local)) * 1000;
    }
    // Starts the controller and logs in at that hour; the frame in which the link came up.
    unsigned long long logInAt(int hour) {
        startApp(
            {}, [] {}, todayAt(hour));
        recordCommands();
        // The windows are armed by coming back to the foreground.
        app_->onResume();
        if (!connect(7)) return 0;
        return eng::Director::getInstance()->getTotalFrames();
    }
    std::vector<unsigned long long> activityRequests() const {
        std::vector<unsigned long long> frames;
        for (const Sent& s : sent_)
            if (s.request == tw::Kro::GET_ACTIVITY_LIST_REQ) frames.push_back(s.frame);
        return frames;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) driver_->RunFrame();
    }
};

TEST_F(MealWindowTest, AtNoonTheActivitiesAreAskedForOnce150FramesLater) {
    const unsigned long long up = logInAt(13);
    ASSERT_NE(up, 0u);
    runFrames(400);
    EXPECT_EQ(activityRequests(), std::vector<unsigned long long>{up + GameApp::kActivityRefreshFrames});
}

TEST_F(MealWindowTest, APassedWindowIsDroppedWithoutARequest) {
    ASSERT_NE(logInAt(16), 0u);
    runFrames(400);
    EXPECT_TRUE(activityRequests().empty());
}

TEST_F(MealWindowTest, NoRequestWhileTheActivitiesViewIsOpen) {
    bool open = true;
    GameAppHooks::get().views.activitiesViewOpen = [&] { return open; };
    ASSERT_NE(logInAt(22), 0u);
    runFrames(200);
    // Skipped, and not made up for once the view closed.
    open = false;
    runFrames(200);
    EXPECT_TRUE(activityRequests().empty());
    EXPECT_EQ(app_->getActivityRefreshFrames(), 0);
}

}  // namespace

namespace {

// The entering against the in-repo server: every opening request gets its answer, read by the
// client without an error, and nothing is left waiting.
TEST_F(MealWindowTest, TheServerAnswersEveryOpeningRequestOfTheEntering) {
    using E = tw::Kro::KroNetworkServiceEvent;
    std::vector<int> answered;
    const unsigned long long up = logInAt(10);
    ASSERT_NE(up, 0u);
    SystemUpdateDispatcher::getInstance()->addListener(
        this,
        [&](void*, UpdateListenerEvent& e) {
            auto* event = static_cast<E*>(e.data);
            if (event && event->result == 0) answered.push_back(e.type);
        },
        {E::EventTypeGetRouletteList, E::EventTypeGetSignInInfo, E::EventTypeGetMailList,
         E::EventTypeGetFriendRequests, E::EventTypeGetStarInChapter, E::EventTypeGetChapterBox,
         E::EventTypeGetLineUp});
    tw::Kro::KroNetworkService* service = KroNetworkHandler::getInstance()->getKroNetworkService();
    EXPECT_TRUE(
        driver_->RunFramesUntil([&] { return !app_->isEntering() && !service->isHasCommand(); }, 2000));
    EXPECT_TRUE(service->IsConnectedToGameServer());
    EXPECT_EQ(answered, (std::vector<int>{E::EventTypeGetRouletteList, E::EventTypeGetSignInInfo,
                                          E::EventTypeGetMailList, E::EventTypeGetFriendRequests,
                                          E::EventTypeGetStarInChapter, E::EventTypeGetStarInChapter,
                                          E::EventTypeGetChapterBox, E::EventTypeGetLineUp}));
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

}  // namespace
