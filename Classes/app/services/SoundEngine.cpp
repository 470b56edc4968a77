/*
 * Forwards the audio interface's calls to the engine's audio singleton, with no state, checks or
 * rules of its own.
 */
#include "Classes/app/services/SoundEngine.h"

#include "platform/engine/audio/AudioEngine.h"

namespace {

class EngineAudio : public SoundEngine {
  public:
    // Looked up again on each call instead of being kept in a field, so this adapter never holds
    // an engine pointer.
    eng::AudioEngine* a() { return eng::AudioEngine::getInstance(); }
    void playBackgroundMusic(const std::string& path, bool loop) override {
        a()->playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic(bool releaseData) override { a()->stopBackgroundMusic(releaseData); }
    void pauseBackgroundMusic() override { a()->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { a()->resumeBackgroundMusic(); }
    void setBackgroundMusicVolume(float volume) override { a()->setBackgroundMusicVolume(volume); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        return a()->playEffect(path, loop, pitch, pan, gain);
    }
    void stopAllEffects() override { a()->stopAllEffects(); }
    void preloadEffect(const std::string& path) override { a()->preloadEffect(path); }
    void unloadEffect(const std::string& path) override { a()->unloadEffect(path); }
};

}  // namespace

SoundEngine* SoundEngine::getEngineAudio() {
    // Built on the first call and shared by later callers, who get a borrowed pointer and must not
    // delete it.
    static EngineAudio audio;
    return &audio;
}
