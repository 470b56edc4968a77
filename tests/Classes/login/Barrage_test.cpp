// The broadcast banner over the shell's scenes: collapsed without notices, a notice shown at the
// next periodic check, texts one after the other at ~60.6 units per second, moved between scenes
// with its running text, emptied when the game world is left.
#include "Classes/login/Barrage.h"

#include "Classes/login/DownloadAndBanner.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/RichText.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace logintest {
namespace {

constexpr float kDt = 1.0f / 60;

class BarrageTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        registerDownloadAndBanner();
        app->gotoScene(SCENE_LOGIN, true, false);
        waitForGuard();
        scene = GameApp::getTopScene();
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        Barrage::destroyInstance();
        GameAppHooks::reset();
        ShellScreenTest::TearDown();
    }
    std::vector<tw::String>& notices() { return handler->getKroPlayerInfo()->rollNotices; }
    // Frames of kDt until the condition holds; the seconds it took, or -1.
    float secondsUntil(const std::function<bool()>& condition, float limit = 60) {
        for (float t = 0; t < limit; t += kDt) {
            if (condition()) return t;
            engine->stepWithDelta(kDt);
        }
        return -1;
    }
    Barrage* banner() { return Barrage::getInstance(); }
    eng::ui::RichText* runningText() {
        return banner()->getItems().empty() ? nullptr : banner()->getItems().back()->getText();
    }

    eng::Scene* scene = nullptr;
};

TEST_F(BarrageTest, WithoutNoticesTheStripIsCollapsedAtTheTopOfTheScene) {
    Barrage::create(scene);
    Barrage* b = banner();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getParent(), scene);
    EXPECT_EQ(b->getName(), Barrage::kName);
    EXPECT_EQ(b->getState(), Barrage::StateHidden);
    EXPECT_EQ(b->getScaleX(), 0.0f);
    EXPECT_EQ(b->getPosition().y, scene->getContentSize().height - Barrage::kHeight);
    EXPECT_EQ(b->getTextArea()->getContentSize().width, scene->getContentSize().width - 40);
    EXPECT_EQ(b->getTextArea()->getPosition().x, 40);
    Barrage::create(scene);  // a second time: nothing
    int banners = 0;
    for (eng::Node* child : scene->getChildren()) banners += child->getName() == Barrage::kName;
    EXPECT_EQ(banners, 1);
}

TEST_F(BarrageTest, NoticesScrollOneAfterTheOtherAtAboutSixtyUnitsASecond) {
    Barrage::create(scene);
    engine->stepWithDelta(kDt);
    notices().push_back("第一条公告");
    notices().push_back("second notice");
    // Shown at the next periodic check: at most about a second later.
    const float shown = secondsUntil([&] { return banner()->getState() == Barrage::StateScrolling; });
    ASSERT_GE(shown, 0);
    EXPECT_LE(shown, 1.1f);
    EXPECT_EQ(banner()->getScaleX(), 1.0f);
    ASSERT_EQ(notices().size(), 1u);
    eng::ui::RichText* first = runningText();
    ASSERT_NE(first, nullptr);
    const float area = banner()->getTextArea()->getContentSize().width;
    const float width = first->getContentSize().width;
    EXPECT_GT(width, 0);
    EXPECT_FLOAT_EQ(first->getPosition().x, width * 0.5f + area);  // starts just right of the area

    // It crosses the area in (width + area) / 60.6 seconds; the second starts in the same frame.
    const float crossed = secondsUntil([&] { return runningText() != first; });
    EXPECT_NEAR(crossed, (width + area) / (2 / 0.033f), 0.05f);
    EXPECT_EQ(banner()->getState(), Barrage::StateScrolling);
    EXPECT_EQ(banner()->getItems().size(), 1u);
    EXPECT_TRUE(notices().empty());

    // Once the last has left, the strip collapses.
    eng::ui::RichText* second = runningText();
    ASSERT_GE(secondsUntil([&] { return runningText() != second; }), 0);
    EXPECT_EQ(banner()->getState(), Barrage::StateHidden);
    EXPECT_EQ(banner()->getScaleX(), 0.0f);
}

TEST_F(BarrageTest, TheRunningTextGoesOnOnTheNextScene) {
    Barrage::create(scene);
    notices().push_back("moving notice");
    ASSERT_GE(secondsUntil([&] { return runningText() != nullptr; }), 0);
    for (int i = 0; i < 30; ++i) engine->stepWithDelta(kDt);
    eng::ui::RichText* text = runningText();
    const float start = text->getPosition().x;

    app->gotoScene(SCENE_MAIN_CITY, true, false);
    waitForGuard();
    eng::Scene* next = GameApp::getTopScene();
    ASSERT_NE(next, scene);
    const float x = text->getPosition().x;
    EXPECT_LE(x, start);
    Barrage::create(next);
    EXPECT_EQ(banner()->getParent(), next);
    EXPECT_EQ(runningText(), text);
    EXPECT_EQ(text->getPosition().x, x);
    engine->stepWithDelta(kDt);
    EXPECT_LT(text->getPosition().x, x);  // still moving
}

TEST_F(BarrageTest, LeavingTheGameWorldDropsTheTextsButKeepsTheStrip) {
    Barrage::create(scene);
    notices().push_back("one");
    notices().push_back("two");
    ASSERT_GE(secondsUntil([&] { return runningText() != nullptr; }), 0);
    eng::ui::RichText* text = runningText();
    text->retain();
    GameAppHooks::get().banner.cleanTexts();
    engine->stepWithDelta(kDt);
    EXPECT_TRUE(banner()->getItems().empty());
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(text->getParent(), nullptr);
    text->release();
    EXPECT_EQ(banner()->getState(), Barrage::StateNew);
    EXPECT_EQ(banner()->getScaleX(), 1.0f);
    // The next notice is shown, and when it has left the strip collapses.
    notices().push_back("three");
    ASSERT_GE(secondsUntil([&] { return runningText() != nullptr; }), 0);
    ASSERT_GE(secondsUntil([&] { return banner()->getState() == Barrage::StateHidden; }), 0);
}

}  // namespace
}  // namespace logintest
