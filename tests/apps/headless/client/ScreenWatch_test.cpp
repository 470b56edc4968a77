// The screen watch's line now and then in a long wait with nothing told.
#include "apps/headless/client/ScreenWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "apps/headless/client/HeadlessTranscript.h"
#include "platform/engine/test/ScreenTest.h"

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

}  // namespace
}  // namespace headless
}  // namespace kro
