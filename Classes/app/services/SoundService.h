// Background music and sound effects with the player's two switches. The current track is
// remembered while music is off, so that switching it on starts it. Engine thread only.
#pragma once

#include <string>

#include "Classes/app/services/SoundEngine.h"
#include "platform/engine/base/Ref.h"

class SoundService : public eng::Ref {
  public:
    // Created on first use, over the engine's audio; lives for the process.
    static SoundService* getInstance();
    // The audio the service drives (not owned; null: the engine's audio).
    void setEngine(SoundEngine* engine);
    SoundEngine* getEngine() const { return m_engine; }

    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // The same track is never restarted; with music off the track is only remembered.
    void playBackgroundMusic(const std::string& path, bool loop);
    // The current track stays remembered.
    void stopBackgroundMusic(bool releaseData);
    void playEffect(const std::string& path, bool loop);
    void stopAllEffect();
    void loadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    void setMusicEnable(bool enable);
    void setEffectEnable(bool enable);
    bool isMusicEnable() const { return m_bMusicEnable; }
    bool isEffectEnable() const { return m_bEffectEnable; }
    const std::string& getCurrentTrack() const { return m_currentTrack; }

    // A random lobby track, "sound/BG-01.mp3" to "sound/BG-03.mp3", looping.
    static void playMainloopMusic();

  private:
    SoundService();

    bool m_bMusicEnable = true;
    bool m_bEffectEnable = true;
    std::string m_currentTrack;
    SoundEngine* m_engine;
};
