#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "platform/engine/resources/TextureCache.h"
#include "tests/Classes/shell/StartupFixture.h"

namespace {

using shelltest::ShellTest;

class EnteringTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        GameApp::setSceneFactory(SCENE_LOGIN, [] { return eng::Scene::create(); });
        GameAppHooks::get().login.onLogin = [this](tw::Kro::KroPlayerInfo* info) {
            logins_.push_back(eng::Director::getInstance()->getTotalFrames());
            loginInfo_ = info;
        };
        app_ = start();
        recordCommands();
    }
    // The frame in which step s of an entering started before frame `from` runs.
    unsigned long long frameOfStep(int s) const { return from_ + 1 + s; }
    void enter() {
        from_ = eng::Director::getInstance()->getTotalFrames();
        app_->onEnterGame();
    }
    std::vector<std::string> journal(const char* op) const {
        std::vector<std::string> paths;
        for (const auto& e : engine->textureJournal())
            if (e.op == op && e.ok) paths.push_back(e.path);
        return paths;
    }

    GameApp* app_ = nullptr;
    unsigned long long from_ = 0;
    std::vector<unsigned long long> logins_;
    tw::Kro::KroPlayerInfo* loginInfo_ = nullptr;
};

// A new player (the opening story not over): the requests leave one step a frame or more apart,
// and the entering ends in the frame of step 40 without loading an image.
TEST_F(EnteringTest, EachOpeningRequestLeavesInTheFrameOfItsStep) {
    std::vector<std::pair<int, unsigned long long>> events;
    SystemUpdateDispatcher::getInstance()->addListener(
        this,
        [&](void*, UpdateListenerEvent& e) {
            events.push_back({e.type, eng::Director::getInstance()->getTotalFrames()});
        },
        {kUpdatePlayerInfo, kUpdateRebuildBag, kUpdateRebuildRoster, kUpdateRedDot});
    enter();
    engine->step(3);
    EXPECT_EQ(BagItems::peekInstance(), nullptr);
    engine->step(2);
    // Step 4 made the bag and the chat store.
    EXPECT_NE(BagItems::peekInstance(), nullptr);
    engine->step(60);

    struct Expected {
        int step;
        uint16_t request;
        bool wait;
    };
    using namespace tw::Kro;
    const Expected expected[] = {
        {9, GET_ROULETTE_LIST_REQ, false},    {10, GET_SIGN_IN_INFO_REQ, true},
        {15, GET_MAIL_LIST_REQ, true},        {18, GET_FRIEND_REQUESTS_REQ, true},
        {20, GET_STAR_IN_CHAPTER_REQ, false}, {20, GET_STAR_IN_CHAPTER_REQ, false},
        {25, GET_CHAPTER_BOX_REQ, false},     {30, GET_LINEUP_REQ, false},
    };
    ASSERT_EQ(sent_.size(), sizeof expected / sizeof expected[0]) << ::testing::PrintToString(sentCodes());
    for (size_t i = 0; i < sent_.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(sent_[i].request, expected[i].request);
        EXPECT_EQ(sent_[i].frame, frameOfStep(expected[i].step));
        EXPECT_EQ(sent_[i].wait, expected[i].wait);
    }
    // The rebuilds in the order player record, bag, roster; the red dots refreshed at step 35.
    std::vector<std::pair<int, unsigned long long>> rebuilds;
    bool redDots = false;
    for (const auto& e : events) {
        if (e.first == kUpdateRedDot) {
            redDots = redDots || e.second == frameOfStep(35);
        } else {
            rebuilds.push_back(e);
        }
    }
    EXPECT_EQ(rebuilds,
              (std::vector<std::pair<int, unsigned long long>>{{kUpdatePlayerInfo, frameOfStep(6)},
                                                               {kUpdateRebuildBag, frameOfStep(6)},
                                                               {kUpdateRebuildRoster, frameOfStep(6)}}));
    EXPECT_TRUE(redDots);
    EXPECT_EQ(logins_, std::vector<unsigned long long>{frameOfStep(40)});
    EXPECT_EQ(loginInfo_, KroNetworkHandler::getInstance()->getKroPlayerInfo());
    EXPECT_FALSE(app_->isEntering());
    EXPECT_TRUE(journal("async").empty());
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

TEST_F(EnteringTest, TheWaitingLayerGoesOnTheLoginScene) {
    eng::Scene* login = engine->runningScene();
    ASSERT_NE(login, nullptr);
    const size_t before = login->getChildrenCount();
    enter();
    engine->step(2);
    ASSERT_EQ(login->getChildrenCount(), before + 1);
    EXPECT_EQ(login->getChildren().back()->getLocalZOrder(), GameApp::kEnterWaitZ);
}

// A returning player (the opening story over): the 26 images load one at a time, no step runs
// while one is on its way, and the login completes once, after the last image.
TEST_F(EnteringTest, WithTheStoryOverTheLoginWaitsForTheLastImageAndComesOnce) {
    GameAppHooks::get().guide.isOverWithType = [](int) { return true; };
    eng::Director::getInstance()->getTextureCache()->setAsyncLoadFrames(3);
    enter();
    engine->step(41);
    ASSERT_TRUE(app_->isPreloading());
    unsigned long long lastDone = 0;
    int pendingFrames = 0;
    while (app_->isEntering() && pendingFrames < 26 * 3 + 10) {
        const int step = app_->getEnterStep();
        const bool pending = app_->isPreloading();
        engine->step(1);
        if (pending) {
            ++pendingFrames;
            // The completion may jump the counter to the end; a plain step never happens.
            EXPECT_TRUE(app_->getEnterStep() == step || app_->getEnterStep() == GameApp::kEnterSteps);
        }
        if (journal("async-done").size() == 26 && !lastDone)
            lastDone = eng::Director::getInstance()->getTotalFrames();
    }
    EXPECT_FALSE(app_->isEntering());
    std::vector<std::string> images(GameApp::kPreloadImages,
                                    GameApp::kPreloadImages + GameApp::kPreloadImageCount);
    EXPECT_EQ(journal("async"), images);
    // Every image is in the package: each completion found its file.
    EXPECT_EQ(journal("async-done"), images);
    // Completions come before the frame's updates, so the entering ends in that frame.
    ASSERT_NE(lastDone, 0u);
    EXPECT_EQ(logins_, std::vector<unsigned long long>{lastDone});
    engine->step(100);
    EXPECT_EQ(logins_.size(), 1u);
}

// Entering again while an image is on its way starts over; the earlier load's completion is no
// longer ours, so the login still comes once, after the new entering's last image.
TEST_F(EnteringTest, EnteringAgainDuringThePreloadStartsOver) {
    GameAppHooks::get().guide.isOverWithType = [](int) { return true; };
    eng::Director::getInstance()->getTextureCache()->setAsyncLoadFrames(2);
    enter();
    engine->step(42);
    ASSERT_TRUE(app_->isPreloading());
    enter();
    EXPECT_EQ(app_->getEnterStep(), 0);
    EXPECT_FALSE(app_->isPreloading());
    engine->step(1);
    EXPECT_EQ(app_->getEnterStep(), 1);
    ASSERT_TRUE(engine->runUntil([&] { return !app_->isEntering(); }, 400));
    EXPECT_EQ(logins_.size(), 1u);
    EXPECT_EQ(app_->getPreloadIndex(), GameApp::kPreloadImageCount);
}

// The bag made by the entering ticks on the engine's scheduler every 0.1 s: a change is announced
// at once and once more at the next tick.
TEST_F(EnteringTest, TheBagTicksOnTheEnginesScheduler) {
    enter();
    // Past the bag's rebuild (step 6) and the tick that announces it again.
    engine->step(8);
    engine->advance(0.2f);
    BagItems* bag = BagItems::peekInstance();
    ASSERT_NE(bag, nullptr);
    int changes = 0;
    SystemUpdateDispatcher::getInstance()->addListener(this, [&](void*, UpdateListenerEvent&) { ++changes; },
                                                       {kUpdateBagChanged});
    bag->onItemsChanged({}, {});
    EXPECT_EQ(changes, 1);
    engine->advance(0.15f);
    EXPECT_EQ(changes, 2);
    engine->advance(0.5f);
    EXPECT_EQ(changes, 2);
    SystemUpdateDispatcher::getInstance()->removeListenerByTarget(this);
}

// Without a login controller the entering still ends (nothing else happens).
TEST_F(EnteringTest, WithoutALoginControllerTheEnteringStillEnds) {
    GameAppHooks::get().login = GameAppHooks::Login();
    enter();
    engine->step(45);
    EXPECT_FALSE(app_->isEntering());
    EXPECT_EQ(app_->getEnterStep(), GameApp::kEnterSteps);
    EXPECT_TRUE(logins_.empty());
}

}  // namespace
