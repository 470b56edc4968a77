#pragma once

#include "framework/platform/android/gkro/AndroidJavaEngine.h"
#include "framework/platform/android/gkro/IAudio.h"

namespace tw {
namespace platform {
namespace android {

// Sound effects and one music track over the framework's Java audio helper. Clips are paths
// ("res://" URLs); only files are supported, not bytes or streams. One thread.
class AndroidSimpleAudioPlayService : public ISimpleAudioPlayService {
  public:
    void StopAll(int64_t fadeMs) override;
    // Preloads the clip as an effect (type 0) or as music. Null for a path too short to be a
    // "res://" URL.
    Ref<IAudio> LoadAudioFile(const char* path, AudioType type, unsigned flags, unsigned reserved) override;
    Ref<IAudio> LoadAudioFile(const void*, size_t, AudioType, unsigned, unsigned) override { return nullptr; }
    Ref<IAudio> LoadAudioFile(IStream*, size_t, AudioType, unsigned, unsigned) override { return nullptr; }
    // Channel 0 plays an effect and sets the volume of every effect; any other channel plays the
    // music track. Null for a clip not loaded here.
    Ref<IAudioPlayStatus> Play(const Ref<IAudio>& clip, int loops, double volume, int64_t startMs,
                               unsigned channel, int64_t fadeMs) override;
    Ref<IAudioPlayStatus> PlayEx(const Ref<IAudio>&, int64_t, int64_t, int, double, unsigned,
                                 int64_t) override {
        return nullptr;
    }

    AndroidJavaEngine* GetEngine() { return &engine_; }

  private:
    AndroidJavaEngine engine_;
};

// The process's service, made on first use and kept.
ISimpleAudioPlayService* GetSimpleAudioPlayService();

}  // namespace android
}  // namespace platform
}  // namespace tw
