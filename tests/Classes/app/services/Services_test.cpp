/*
 * Tests the sound, statistics and file services. Most sound tests put a recording engine under the
 * process-wide SoundService and compare the texts of its calls in order; one passes a null engine
 * instead, which sends the calls to the engine's own audio. The sound service keeps its switches
 * and remembered track between tests, so these are reset each time. The statistics test follows a
 * stack of page names, and the file test works on real folders in a temporary directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/app/services/KroFileService.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/Tools.h"
#include "platform/engine/audio/AudioEngine.h"
#include "tests/support/TempDir.h"

namespace {

// Records the audio calls as short texts.
class RecordingAudio : public SoundEngine {
  public:
    std::vector<std::string> calls;
    void playBackgroundMusic(const std::string& path, bool loop) override {
        calls.push_back("music " + path + (loop ? " loop" : " once"));
    }
    void stopBackgroundMusic(bool releaseData) override {
        calls.push_back(releaseData ? "stop release" : "stop");
    }
    void pauseBackgroundMusic() override { calls.push_back("pause"); }
    void resumeBackgroundMusic() override { calls.push_back("resume"); }
    void setBackgroundMusicVolume(float volume) override {
        // std::to_string prints six decimals, which is why a volume of 0.6 is expected as
        // 0.600000.
        calls.push_back("volume " + std::to_string(volume));
    }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        calls.push_back("effect " + path + (loop ? " loop " : " once ") + std::to_string(pitch) + " " +
                        std::to_string(pan) + " " + std::to_string(gain));
        return 1;
    }
    void stopAllEffects() override { calls.push_back("stop effects"); }
    void preloadEffect(const std::string& path) override { calls.push_back("preload " + path); }
    void unloadEffect(const std::string& path) override { calls.push_back("unload " + path); }
};

// The process-wide service, put back to its start state around each test.
class SoundTest : public ::testing::Test {
  protected:
    // The recorder goes in first so that calls caused by the reset land in it and can be thrown
    // away at the end. Playing an empty path forgets the remembered track; otherwise a test asking
    // for the track of an earlier one would find it already current and see no calls.
    void SetUp() override {
        s = SoundService::getInstance();
        s->setEngine(&audio);
        s->setMusicEnable(true);
        s->setEffectEnable(true);
        s->playBackgroundMusic("", false);
        audio.calls.clear();
    }
    // The recorder is a member of the fixture, so the longer-lived service must let go of it here.
    void TearDown() override { s->setEngine(nullptr); }
    std::vector<std::string> take() {
        std::vector<std::string> c;
        c.swap(audio.calls);
        return c;
    }
    using V = std::vector<std::string>;
    SoundService* s = nullptr;
    RecordingAudio audio;
};

TEST_F(SoundTest, MusicFollowsTheTrackAndTheSwitch) {
    s->playBackgroundMusic("a.mp3", true);
    EXPECT_EQ(take(), (V{"volume 0.600000", "music a.mp3 loop"}));
    s->playBackgroundMusic("a.mp3", false);  // the same track is not restarted
    EXPECT_EQ(take(), V{});
    s->playBackgroundMusic("b.mp3", false);
    // A change of track stops and releases the old one, sets the volume and only then starts the
    // new one.
    EXPECT_EQ(take(), (V{"stop release", "volume 0.600000", "music b.mp3 once"}));

    s->setMusicEnable(false);
    EXPECT_EQ(take(), V{"stop"});
    s->setMusicEnable(false);  // twice: nothing
    EXPECT_EQ(take(), V{});
    s->playBackgroundMusic("c.mp3", false);  // off: only remembered
    // Even when off, the change releases the old track and sets the volume; only the start is left
    // out.
    EXPECT_EQ(take(), (V{"stop release", "volume 0.600000"}));
    EXPECT_EQ(s->getCurrentTrack(), "c.mp3");
    // The track was asked for without looping, but the loop flag is not remembered, so the switch
    // starts it with looping on.
    s->setMusicEnable(true);  // the remembered track starts, looping
    EXPECT_EQ(take(), (V{"volume 0.600000", "music c.mp3 loop"}));

    s->stopBackgroundMusic(false);
    // Stopping keeps the remembered name.
    EXPECT_EQ(s->getCurrentTrack(), "c.mp3");
    s->pauseBackgroundMusic();
    s->resumeBackgroundMusic();
    EXPECT_EQ(take(), (V{"stop", "pause", "resume"}));
}

TEST_F(SoundTest, NoTrackNoMusicAndEffectsObeyTheirSwitch) {
    s->setMusicEnable(false);
    s->setMusicEnable(true);  // nothing remembered: nothing plays
    EXPECT_EQ(take(), V{});

    s->playEffect("hit.mp3", false);
    s->setEffectEnable(false);
    s->playEffect("miss.mp3", true);  // off: nothing, and nothing queued
    s->setEffectEnable(true);
    s->loadEffect("x.mp3");
    s->unloadEffect("x.mp3");
    s->stopAllEffect();
    EXPECT_EQ(take(), (V{"effect hit.mp3 once 1.000000 0.000000 1.000000", "preload x.mp3", "unload x.mp3",
                         "stop effects"}));
    s->setEffectEnable(false);
    // This path goes to the same engine but does not ask the effect switch, which is off here.
    Tools::playSound("ui.mp3");  // whatever the switch says
    EXPECT_EQ(take(), V{"effect ui.mp3 once 1.000000 0.000000 1.000000"});
}

TEST_F(SoundTest, LobbyTrackIsSkewedTowardsTheFirst) {
    // A fixed seed makes the draws repeatable. Over 4000 draws the standard deviation of a share
    // is below 0.008, so the tolerance of 0.04 is about five of them.
    srand48(7);
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        SoundService::playMainloopMusic();
        const std::string& t = s->getCurrentTrack();
        ASSERT_TRUE(t == "sound/BG-01.mp3" || t == "sound/BG-02.mp3" || t == "sound/BG-03.mp3") << t;
        // Index 10 is the second digit of the number: "sound/BG-02.mp3" gives '2' and counts in
        // slot 2. Slot 0 stays unused.
        ++counts[t[10] - '0'];
    }
    EXPECT_NEAR(counts[1] / 4000.0, 0.5, 0.04);
    EXPECT_NEAR(counts[2] / 4000.0, 0.25, 0.04);
    EXPECT_NEAR(counts[3] / 4000.0, 0.25, 0.04);
}

TEST(SoundEngineAudio, DrivesTheEnginesAudio) {
    SoundService* s = SoundService::getInstance();
    s->setEngine(nullptr);
    s->setMusicEnable(true);
    s->setEffectEnable(true);
    eng::AudioEngine* a = eng::AudioEngine::getInstance();
    s->playBackgroundMusic("engine-track.mp3", true);
    EXPECT_EQ(a->getBackgroundMusicPath(), "engine-track.mp3");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.6f);
    s->loadEffect("e.mp3");
    EXPECT_TRUE(a->isEffectPreloaded("e.mp3"));
    s->setMusicEnable(false);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    s->setMusicEnable(true);
    // The empty path makes the service forget the track, so no later test inherits it.
    s->playBackgroundMusic("", false);
    eng::AudioEngine::destroyInstance();
}

TEST(StatisticsServiceTest, PageStack) {
    StatisticsService* s = StatisticsService::create();
    ASSERT_NE(s, nullptr);
    // Holds the object for the length of the test; the release() near the end is its counterpart.
    s->retain();
    EXPECT_EQ(s->getLastChapterSectionID(), 100000000u);
    s->pushView("A");
    s->pushView("B");
    s->pushView("C");
    s->popView("C");  // two remain: the top is the last page
    EXPECT_STREQ(s->getLastViewName(), "B");
    s->popView("B");  // one remains: the last page stays
    EXPECT_STREQ(s->getLastViewName(), "B");
    EXPECT_EQ(s->getViewStack(), std::vector<std::string>{"A"});

    // The stack becomes A, X, Y, X. The search runs from the top, so the older X below Y stays and
    // Y is the last page again.
    s->pushView("X");
    s->pushView("Y");
    s->pushView("X");
    s->popView("X");  // only the upper one
    EXPECT_EQ(s->getViewStack(), (std::vector<std::string>{"A", "X", "Y"}));
    EXPECT_STREQ(s->getLastViewName(), "Y");
    s->popView("not there");  // nothing removed, the last page refreshed from the top
    EXPECT_EQ(s->getViewStack().size(), 3u);

    s->pushView("副本系统");
    EXPECT_TRUE(s->isLastViewCampaign());
    // The answer follows the last page's name, not the stack: the campaign page is still on top
    // here.
    s->setLastViewName("主场景");
    EXPECT_FALSE(s->isLastViewCampaign());
    EXPECT_EQ(s->getLevelName(1020304), "1020304");
    s->setLastChapterSectionID(7);
    EXPECT_EQ(s->getLastChapterSectionID(), 7u);
    s->release();
    EXPECT_EQ(StatisticsService::getInstance(), StatisticsService::getInstance());
}

TEST(KroFileServiceTest, MakesMissingFoldersOnly) {
    tw::test::TempDir dir;
    KroFileService* f = KroFileService::getInstance();
    std::string made = dir / "Resources";
    // The umask takes bits off a new folder's mode, so it is fixed for the 0755 check to hold in
    // any environment. It belongs to the whole process and is put back at once.
    mode_t old = umask(022);
    EXPECT_TRUE(f->createDIR(made));
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // A mode other than 0755 shows whether the second call touches a folder that exists.
    ASSERT_EQ(chmod(made.c_str(), 0700), 0);
    EXPECT_TRUE(f->createDIR(made));  // exists: left as it is
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Only the last level is made; a missing parent is a failure.
    EXPECT_FALSE(f->createDIR(dir / "no/such/parent"));
    f->createFile(dir / "x", "ab", 2);  // does nothing
    EXPECT_FALSE(tw::test::TempDir::Exists(dir / "x"));
}

}  // namespace
