/*
 * Runs the audio service against a Java helper class in a test VM and compares the exact calls
 * that arrive there. The tests load clips and play them through the service, then take the
 * helper's text log, in which the order of lines counts as much as their content. The helper can
 * also be told to throw, which shows how the native side turns a Java failure into a plain result.
 */
#include "framework/platform/android/gkro/AndroidSimpleAudioPlayService.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/platform/android/AndroidHelper.h"
#include "framework/platform/android/gkro/AndroidAudio.h"
#include "tests/support/TestJvm.h"

namespace tw {
namespace platform {
namespace android {
namespace {

using test::JniTest;
using test::TestJvm;

const char kHelper[] = "com/tarnwick/android/framework/game/AndroidAudioHelper";

// Holds the service and the static calls into the helper. AndroidHelper lives between the base
// class's SetUp and TearDown, because it is initialised with the env_ that the base provides.
class AndroidAudioTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        AndroidHelper::Init(env_, nullptr, nullptr);
        // Logs and play numbers are compared exactly, so the helper is reset before each test.
        CallStatic("reset");
        service_ = GetSimpleAudioPlayService();
    }
    void TearDown() override {
        AndroidHelper::Finalize();
        JniTest::TearDown();
    }

    // Calls a static Java method without arguments. A failed ASSERT here leaves only this
    // function, and the caller goes on.
    void CallStatic(const char* name) {
        jclass cls = env_->FindClass(kHelper);
        ASSERT_NE(cls, nullptr);
        env_->CallStaticVoidMethod(cls, env_->GetStaticMethodID(cls, name, "()V"));
        ASSERT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(cls);
    }
    // Names the helper method that is to throw when the service next reaches it.
    void ThrowOn(const char* name) {
        jclass cls = env_->FindClass(kHelper);
        jstring text = env_->NewStringUTF(name);
        env_->CallStaticVoidMethod(cls, env_->GetStaticMethodID(cls, "throwOn", "(Ljava/lang/String;)V"),
                                   text);
        ASSERT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(text);
        env_->DeleteLocalRef(cls);
    }
    // What the Java helper was asked since the last look.
    std::string TakeLog() {
        jclass cls = env_->FindClass(kHelper);
        auto text = static_cast<jstring>(env_->CallStaticObjectMethod(
            cls, env_->GetStaticMethodID(cls, "takeLog", "()Ljava/lang/String;")));
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(cls);
        // The text is converted while its local reference is still held; after the delete the
        // handle is no longer valid.
        String s = AndroidHelper::StringFromJavaString(env_, text);
        env_->DeleteLocalRef(text);
        return s.c_str();
    }

    ISimpleAudioPlayService* service_ = nullptr;
};

TEST_F(AndroidAudioTest, EffectsReachJavaWithoutTheScheme) {
    Ref<IAudio> click = service_->LoadAudioFile("res://sound/click.ogg", kAudioEffect, 0, 0);
    ASSERT_TRUE(click);
    AudioInfo info;
    EXPECT_FALSE(click->GetInfo(&info));
    // The loop count reaches Java only as a flag: forever gives true, the count of 3 below gives
    // false.
    Ref<IAudioPlayStatus> looping = service_->Play(click, kAudioLoopForever, 0.5, 0, kAudioChannelEffect, 0);
    Ref<IAudioPlayStatus> once = service_->Play(click, 3, 0.25, 0, kAudioChannelEffect, 0);
    ASSERT_TRUE(looping);
    ASSERT_TRUE(once);
    EXPECT_FALSE(looping->IsPlaying());  // effects are not tracked
    // Either status stops the clip's latest play.
    looping->Stop(0);
    double volume = 0;
    // The volume belongs to all effects rather than to one play, so this reads back the 0.25 set
    // last, not the 0.5 of the first play.
    EXPECT_TRUE(once->GetVolume(&volume));
    EXPECT_DOUBLE_EQ(volume, 0.25);
    EXPECT_TRUE(once->SetVolume(0.75, 0));
    // The volume is not an argument of playEffect but a separate call after it. Stopping through
    // the first status logs "stopEffect 2", since the clip keeps only the number of its latest
    // play.
    EXPECT_EQ(TakeLog(),
              "preloadEffect sound/click.ogg\n"
              "playEffect sound/click.ogg true 1.0 0.0 1.0 -> 1\n"
              "setEffectsVolume 0.5\n"
              "playEffect sound/click.ogg false 1.0 0.0 1.0 -> 2\n"
              "setEffectsVolume 0.25\n"
              "stopEffect 2\n"
              "getEffectsVolume\n"
              "setEffectsVolume 0.75\n");
    // The stop also cleared the clip's number, so it no longer refers to a finished play.
    EXPECT_EQ(static_cast<AndroidAudio*>(click.Get())->info.soundId, AndroidAudioInfo::kNoSound);
}

TEST_F(AndroidAudioTest, MusicChannelAndStopAll) {
    Ref<IAudio> theme = service_->LoadAudioFile("res://music/theme.mp3", kAudioBackgroundMusic, 0, 0);
    ASSERT_TRUE(theme);
    // Music has its volume set before the play starts, the reverse of the order for effects.
    Ref<IAudioPlayStatus> status = service_->Play(theme, kAudioLoopForever, 0.5, 0, kAudioChannelMusic, 0);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->IsPlaying());
    double volume = 0;
    EXPECT_TRUE(status->GetVolume(&volume));
    EXPECT_DOUBLE_EQ(volume, 0.5);
    status->Stop(0);
    // The state is not cached: each IsPlaying asks Java, which is why the log holds two such
    // lines.
    EXPECT_FALSE(status->IsPlaying());
    service_->Play(theme, 1, 1.0, 0, 7, 0);  // any channel but 0 is music
    // Stops both kinds, effects first and then music, whichever was played.
    service_->StopAll(0);
    EXPECT_EQ(TakeLog(),
              "preloadBackgroundMusic music/theme.mp3\n"
              "setBackgroundMusicVolume 0.5\n"
              "playBackgroundMusic music/theme.mp3 true\n"
              "isBackgroundMusicPlaying\n"
              "getBackgroundMusicVolume\n"
              "stopBackgroundMusic\n"
              "isBackgroundMusicPlaying\n"
              "setBackgroundMusicVolume 1.0\n"
              "playBackgroundMusic music/theme.mp3 false\n"
              "stopAllEffects\n"
              "stopBackgroundMusic\n");
}

TEST_F(AndroidAudioTest, RefusedInputsAndJavaFailures) {
    // Paths too short to lose the scheme are refused before anything reads past their end.
    for (const char* path : {"", "res:/", "a", static_cast<const char*>(nullptr)}) {
        EXPECT_FALSE(service_->LoadAudioFile(path, kAudioEffect, 0, 0)) << (path ? path : "null");
    }
    // The cast to the concrete service reaches the engine directly, past the checks made when a
    // clip is loaded.
    AndroidJavaEngine* engine = static_cast<AndroidSimpleAudioPlayService*>(service_)->GetEngine();
    // A name shorter than the six characters of the scheme gives 0 without a call to Java; the log
    // taken below holds no playEffect line.
    EXPECT_EQ(engine->playEffect("x", false, 1, 0, 1), 0);
    engine->unloadEffect("res:");
    // The scheme alone leaves an empty name, which Java may judge.
    engine->unloadEffect("res://");
    EXPECT_EQ(TakeLog(), "unloadEffect \n");
    // Bytes, streams, the extended play and foreign clips are not supported.
    EXPECT_FALSE(service_->LoadAudioFile("abc", 3, kAudioEffect, 0, 0));
    // The cast selects the stream overload, as a bare null would not say which one is meant.
    EXPECT_FALSE(service_->LoadAudioFile(static_cast<IStream*>(nullptr), 0, kAudioEffect, 0, 0));
    Ref<IAudio> clip = service_->LoadAudioFile("res://a.ogg", kAudioEffect, 0, 0);
    EXPECT_FALSE(service_->PlayEx(clip, 0, 0, 1, 1.0, 0, 0));
    EXPECT_FALSE(service_->Play(Ref<IAudio>(), 1, 1.0, 0, 0, 0));
    // Discards the lines of the successful load.
    TakeLog();
    // A throwing helper leaves no exception behind and answers 0.
    ThrowOn("playEffect");
    Ref<IAudioPlayStatus> status = service_->Play(clip, 1, 1.0, 0, kAudioChannelEffect, 0);
    ASSERT_TRUE(status);
    EXPECT_FALSE(env_->ExceptionCheck());
    // The play still returns a status, but the clip's number is the 0 that stands for the failed
    // call.
    EXPECT_EQ(static_cast<AndroidAudio*>(clip.Get())->info.soundId, 0);
    ThrowOn("getEffectsVolume");
    // Starts at -1 so that a 0 afterwards proves the failed query wrote its answer.
    double volume = -1;
    EXPECT_TRUE(status->GetVolume(&volume));
    EXPECT_EQ(volume, 0);
    ThrowOn("");
    // The helper cleared both exceptions, and used JNI soundly doing so.
    std::string output = TestJvm::TakeOutput();
    // The VM reports JNI misuse as text in its output, for instance a call made while an exception
    // is pending, so the output is searched for warnings.
    EXPECT_FALSE(TestJvm::HasJniWarning(output)) << output;
}

}  // namespace
}  // namespace android
}  // namespace platform
}  // namespace tw
