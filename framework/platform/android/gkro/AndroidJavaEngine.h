#pragma once

#include "framework/core/StringT.h"

namespace tw {
namespace platform {
namespace android {

// The framework's Java audio helper, one static call per operation. Paths are "res://" URLs; the
// helper takes them without the scheme. A path too short to hold the scheme is refused: the call
// does not reach Java and answers 0. A Java exception is cleared and the answer is 0 or false.
class AndroidJavaEngine {
  public:
    static constexpr const char* kHelperClass = "com/tarnwick/android/framework/game/AndroidAudioHelper";
    // The length of "res://", the scheme the Java side does not want.
    static constexpr int kSchemeLength = 6;

    AndroidJavaEngine() = default;
    // The helper's "end".
    ~AndroidJavaEngine();
    AndroidJavaEngine(const AndroidJavaEngine&) = delete;
    AndroidJavaEngine& operator=(const AndroidJavaEngine&) = delete;

    // True when the path is long enough to lose its scheme.
    static bool IsPlayablePath(const String& path) { return path.Length() >= kSchemeLength; }

    void preloadBackgroundMusic(const String& path);
    void playBackgroundMusic(const String& path, bool loop);
    // The helper has no release step; the flag is not passed.
    void stopBackgroundMusic(bool release);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() { return false; }
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    int playEffect(const String& path, bool loop, float pitch, float pan, float gain);
    void pauseEffect(int soundId);
    void pauseAllEffects();
    void resumeEffect(int soundId);
    void resumeAllEffects();
    void stopEffect(int soundId);
    void stopAllEffects();
    int preloadEffect(const String& path);
    void unloadEffect(const String& path);
};

}  // namespace android
}  // namespace platform
}  // namespace tw
