/*
 * Keeps the music path, playing flag, volumes and preloaded effects in memory and appends each
 * request to a journal; no sound is produced here. Music calls share _musicPath and _musicPlaying,
 * while effect calls pass ids through to the journal without tracking which effects are running.
 * Requests are journalled even when they change no state.
 */
#include "platform/engine/audio/AudioEngine.h"

#include <algorithm>

namespace eng {
namespace {
AudioEngine* s_audio = nullptr;
// Limits a volume to 0..1: 1.7 gives 1 and -0.2 gives 0.
float clampVolume(float v) { return std::max(0.0f, std::min(1.0f, v)); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_audio) s_audio = new AudioEngine();
    return s_audio;
}

// The next getInstance starts over with an empty journal, full volumes and effect ids from 1.
void AudioEngine::destroyInstance() {
    delete s_audio;
    s_audio = nullptr;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path, false, 0);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    _musicPath = path;
    _musicPlaying = true;
    record("playBackgroundMusic", path, loop, 0);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    _musicPlaying = false;
    // Recorded before the path is cleared, so the entry still names the music that was stopped;
    // its value is 1 when the data is released, otherwise 0.
    record("stopBackgroundMusic", _musicPath, false, releaseData ? 1.0f : 0.0f);
    if (releaseData) _musicPath.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    _musicPlaying = false;
    record("pauseBackgroundMusic", _musicPath, false, 0);
}

void AudioEngine::resumeBackgroundMusic() {
    // Without a remembered path there is nothing to resume, as after stopBackgroundMusic(true), so
    // the flag stays as it was.
    if (!_musicPath.empty()) _musicPlaying = true;
    record("resumeBackgroundMusic", _musicPath, false, 0);
}

void AudioEngine::rewindBackgroundMusic() { record("rewindBackgroundMusic", _musicPath, false, 0); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    // The journal gets the clamped volume, not the argument.
    record("setBackgroundMusicVolume", std::string(), false, _musicVolume);
}

// Pitch, pan and gain are accepted but neither used nor recorded. The id returned is also the
// entry's value, which lets a later pause or stop entry be matched to this one.
unsigned int AudioEngine::playEffect(const std::string& path, bool loop, float, float, float) {
    unsigned int id = _nextEffectId++;
    record("playEffect", path, loop, static_cast<float>(id));
    return id;
}

void AudioEngine::pauseEffect(unsigned int soundId) {
    record("pauseEffect", std::string(), false, static_cast<float>(soundId));
}
void AudioEngine::pauseAllEffects() { record("pauseAllEffects", std::string(), false, 0); }
void AudioEngine::resumeEffect(unsigned int soundId) {
    record("resumeEffect", std::string(), false, static_cast<float>(soundId));
}
void AudioEngine::resumeAllEffects() { record("resumeAllEffects", std::string(), false, 0); }
void AudioEngine::stopEffect(unsigned int soundId) {
    record("stopEffect", std::string(), false, static_cast<float>(soundId));
}
void AudioEngine::stopAllEffects() { record("stopAllEffects", std::string(), false, 0); }

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    record("setEffectsVolume", std::string(), false, _effectsVolume);
}

void AudioEngine::preloadEffect(const std::string& path) {
    // A set, so repeated preloads count once and a single unloadEffect undoes them.
    _preloaded.insert(path);
    record("preloadEffect", path, false, 0);
}

void AudioEngine::unloadEffect(const std::string& path) {
    _preloaded.erase(path);
    record("unloadEffect", path, false, 0);
}

}  // namespace eng
