/*
 * Loads clips and starts plays on top of one AndroidJavaEngine. LoadAudioFile wraps a URL in an
 * AndroidAudio and preloads it; Play takes that clip back and returns a handle that points at this
 * service's engine, so the service must outlive its handles.
 */
#include "framework/platform/android/gkro/AndroidSimpleAudioPlayService.h"

#include "framework/platform/android/gkro/AndroidAudio.h"

namespace tw {
namespace platform {
namespace android {

ISimpleAudioPlayService* GetSimpleAudioPlayService() {
    // The object is not deleted, so its engine's destructor, which calls the helper's "end", does
    // not run at process exit.
    static AndroidSimpleAudioPlayService* service = new AndroidSimpleAudioPlayService();
    return service;
}

void AndroidSimpleAudioPlayService::StopAll(int64_t) {
    engine_.stopAllEffects();
    engine_.stopBackgroundMusic(true);
}

Ref<IAudio> AndroidSimpleAudioPlayService::LoadAudioFile(const char* path, AudioType type, unsigned,
                                                         unsigned) {
    String url(path);
    if (!AndroidJavaEngine::IsPlayablePath(url)) return nullptr;
    Ref<IAudio> clip(new AndroidAudio(type, url));
    if (type == kAudioEffect)
        engine_.preloadEffect(url);
    else
        engine_.preloadBackgroundMusic(url);
    return clip;
}

Ref<IAudioPlayStatus> AndroidSimpleAudioPlayService::Play(const Ref<IAudio>& clip, int loops, double volume,
                                                          int64_t, unsigned channel, int64_t) {
    // The cast gives null both for an empty reference and for a clip of another class.
    auto* audio = dynamic_cast<AndroidAudio*>(clip.Get());
    if (!audio) return nullptr;
    // Java receives only a flag: -1 becomes true, and any other count, such as 3, becomes false.
    bool loop = loops == kAudioLoopForever;
    if (channel == kAudioChannelEffect) {
        Ref<IAudioPlayStatus> status(new AndroidAudioEffectPlayStatus(&engine_, audio));
        // Overwrites the id of the clip's previous play, which handles of this clip can then no
        // longer stop.
        audio->info.soundId = engine_.playEffect(audio->info.path, loop, 1.0f, 0.0f, 1.0f);
        engine_.setEffectsVolume(static_cast<float>(volume));
        return status;
    }
    Ref<IAudioPlayStatus> status(new AndroidAudioBGMPlayStatus(&engine_, audio));
    engine_.setBackgroundMusicVolume(static_cast<float>(volume));
    engine_.playBackgroundMusic(audio->info.path, loop);
    return status;
}

}  // namespace android
}  // namespace platform
}  // namespace tw
