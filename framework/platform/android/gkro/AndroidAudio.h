#pragma once

#include "framework/core/Object.h"
#include "framework/core/StringT.h"
#include "framework/platform/android/gkro/IAudio.h"

namespace tw {
namespace platform {
namespace android {

class AndroidJavaEngine;

// What a clip is: the sound id of its latest play as an effect, its kind and its URL.
struct AndroidAudioInfo {
    static constexpr int kNoSound = -1;

    int soundId = kNoSound;
    AudioType type = kAudioEffect;
    String path;
};

// A clip of the Java helper: only a path; the helper loads and mixes it.
class AndroidAudio : public RefCountedImpl<IAudio> {
  public:
    AndroidAudio(AudioType type, const String& path) {
        info.type = type;
        info.path = path;
    }
    // Nothing is known on this side.
    bool GetInfo(AudioInfo*) override { return false; }

    AndroidAudioInfo info;
};

// An effect play: effects are not tracked by the helper, so it cannot say whether it still sounds;
// its volume is that of every effect. Stopping it stops the clip's latest play.
class AndroidAudioEffectPlayStatus : public RefCountedImpl<IAudioPlayStatus> {
  public:
    AndroidAudioEffectPlayStatus(AndroidJavaEngine* engine, AndroidAudio* clip)
        : engine_(engine), clip_(clip) {}

    bool IsPlaying() override { return false; }
    void Stop(int64_t fadeMs) override;
    bool GetVolume(double* volume) override;
    bool SetVolume(double volume, int64_t fadeMs) override;
    // No events are delivered.
    void SetEventCallback(const Callback2<IAudioPlayStatus*, AudioPlayEvent>&, RunLoop*) override {}

  private:
    AndroidJavaEngine* engine_;
    Ref<AndroidAudio> clip_;
};

// The music track's play.
class AndroidAudioBGMPlayStatus : public RefCountedImpl<IAudioPlayStatus> {
  public:
    AndroidAudioBGMPlayStatus(AndroidJavaEngine* engine, AndroidAudio* clip) : engine_(engine), clip_(clip) {}

    bool IsPlaying() override;
    void Stop(int64_t fadeMs) override;
    bool GetVolume(double* volume) override;
    bool SetVolume(double volume, int64_t fadeMs) override;
    void SetEventCallback(const Callback2<IAudioPlayStatus*, AudioPlayEvent>&, RunLoop*) override {}

  private:
    AndroidJavaEngine* engine_;
    Ref<AndroidAudio> clip_;
};

}  // namespace android
}  // namespace platform
}  // namespace tw
