#pragma once

#include <set>
#include <string>
#include <vector>

namespace eng {

// Background music and sound effects by path. Headless: it keeps the state a game can ask for
// and records every call, in order, for tests.
class AudioEngine {
  public:
    struct Call {
        std::string op;  // the method's name, e.g. "playEffect"
        std::string path;
        bool loop;
        float value;  // a volume, or the effect id of an effect call
    };

    static AudioEngine* getInstance();
    static void destroyInstance();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return _musicPlaying; }
    const std::string& getBackgroundMusicPath() const { return _musicPath; }
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // Returns the new effect's id (never 0).
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    bool isEffectPreloaded(const std::string& path) const { return _preloaded.count(path) != 0; }

    const std::vector<Call>& getJournal() const { return _journal; }
    void clearJournal() { _journal.clear(); }

  private:
    AudioEngine() = default;
    void record(const char* op, const std::string& path, bool loop, float value) {
        _journal.push_back(Call{op, path, loop, value});
    }

    std::string _musicPath;
    bool _musicPlaying = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned int _nextEffectId = 1;
    std::set<std::string> _preloaded;
    std::vector<Call> _journal;
};

}  // namespace eng
