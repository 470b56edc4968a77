/*
 * Forwards the requests made on a play handle to the Java engine. An effect is addressed by the
 * sound id kept in its clip, while music needs no id because there is a single track. Fade times
 * are ignored.
 */
#include "framework/platform/android/gkro/AndroidAudio.h"

#include "framework/platform/android/gkro/AndroidJavaEngine.h"

namespace tw {
namespace platform {
namespace android {

void AndroidAudioEffectPlayStatus::Stop(int64_t) {
    engine_->stopEffect(clip_->info.soundId);
    // The id lives in the clip, so other handles of the same clip lose it too.
    clip_->info.soundId = AndroidAudioInfo::kNoSound;
}

bool AndroidAudioEffectPlayStatus::GetVolume(double* volume) {
    float v = engine_->getEffectsVolume();
    // A null pointer only skips the store; the answer is still true.
    if (volume) *volume = static_cast<double>(v);
    return true;
}

bool AndroidAudioEffectPlayStatus::SetVolume(double volume, int64_t) {
    engine_->setEffectsVolume(static_cast<float>(volume));
    return true;
}

bool AndroidAudioBGMPlayStatus::IsPlaying() { return engine_->isBackgroundMusicPlaying(); }

void AndroidAudioBGMPlayStatus::Stop(int64_t) { engine_->stopBackgroundMusic(true); }

bool AndroidAudioBGMPlayStatus::GetVolume(double* volume) {
    float v = engine_->getBackgroundMusicVolume();
    if (volume) *volume = static_cast<double>(v);
    return true;
}

bool AndroidAudioBGMPlayStatus::SetVolume(double volume, int64_t) {
    engine_->setBackgroundMusicVolume(static_cast<float>(volume));
    return true;
}

}  // namespace android
}  // namespace platform
}  // namespace tw
