// The screen watch's line now and then in a long wait with nothing told, and the tip boxes it
// tells the run's trouble record of.
#include "apps/headless/client/ScreenWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Classes/ui/base/MessageTipBox.h"
#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/host/HostPackage.h"

namespace kro {
namespace headless {
namespace {

class ScreenWatchTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
        out_.reset(new HeadlessTranscript(file_, false));
        watch_.reset(new ScreenWatch(*out_, *screen));
    }
    void TearDown() override {
        watch_.reset();
        out_.reset();
        if (file_) std::fclose(file_);
        ScreenTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step(1);
            watch_->AfterFrame();
        }
    }
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string t;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) t.append(buf, n);
        return t;
    }

    FILE* file_ = nullptr;
    std::unique_ptr<HeadlessTranscript> out_;
    std::unique_ptr<ScreenWatch> watch_;
};

TEST_F(ScreenWatchTest, ALongQuietWaitGetsALineNowAndThenAndAnyLineStartsTheCountAgain) {
    eng::Scene* scene = eng::Scene::create();
    scene->setName("FightScene");
    if (engine->runningScene()) {
        engine->director()->replaceScene(scene);
        engine->step(1);
    } else {
        engine->runScene(scene);
    }
    out_->Line("[1] wait popup BattleWinPopbox 20000");
    // 45 s of frames at 60 a second: told at 20 s and 40 s of quiet.
    Frames(45 * 60);
    std::string t = Text();
    EXPECT_EQ(t,
              "[1] wait popup BattleWinPopbox 20000\n"
              "    (still waiting: 20 s on FightScene, popups: none)\n"
              "    (still waiting: 40 s on FightScene, popups: none)\n");
    // Something told ends the quiet: the next line comes 20 s after it.
    out_->Line("    sent: WORLD_BOSS_INFO_REQ");
    Frames(19 * 60);
    EXPECT_EQ(Text(), t + "    sent: WORLD_BOSS_INFO_REQ\n");
    Frames(2 * 60);
    EXPECT_EQ(Text(),
              t + "    sent: WORLD_BOSS_INFO_REQ\n    (still waiting: 20 s on FightScene, popups: none)\n");
}

// A tip box a screen opens on its own (a live battle out of step) is told once, with its text, in
// the frame it opens; a query box (a question with two buttons) is no tip.
TEST_F(ScreenWatchTest, TipBoxesAreToldOnceAsTheyOpenAndQueriesAreNot) {
    std::string error;
    ASSERT_TRUE(tw::platform::host::HostPackage::Mount(KRO_SAMPLE_PACKAGE, &error)) << error;
    eng::Scene* scene = eng::Scene::create();
    if (engine->runningScene()) {
        engine->director()->replaceScene(scene);
        engine->step(1);
    } else {
        engine->runScene(scene);
    }
    std::vector<std::vector<std::string>> told;
    watch_->SetTipBoxes([&](const std::vector<std::string>& tips) {
        if (!tips.empty()) told.push_back(tips);
    });
    scene->addChild(MessageTipBox::createQuery("确定要离开吗？", nullptr), eng::test::ScreenDriver::POPUP_Z);
    Frames(2);
    EXPECT_TRUE(told.empty());
    scene->addChild(MessageTipBox::createTip("对战不同步", nullptr), eng::test::ScreenDriver::POPUP_Z);
    scene->addChild(MessageTipBox::createTip("同步失败", nullptr), eng::test::ScreenDriver::POPUP_Z + 1);
    Frames(3);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (std::vector<std::string>{"对战不同步", "同步失败"}));
}

}  // namespace
}  // namespace headless
}  // namespace kro
