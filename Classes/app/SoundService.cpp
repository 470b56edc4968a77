/*
 * Plays music and effects through a replaceable engine, with one on/off switch for each. The
 * current track is remembered even while music is off, which lets setMusicEnable start it later.
 */
#include "Classes/app/SoundService.h"

#include "Classes/data/Tools.h"

SoundService::SoundService() : m_engine(SoundEngine::getEngineAudio()) {}

SoundService* SoundService::getInstance() {
    static SoundService* s_instance = [] {
        auto* s = new SoundService();
        eng::debug::keepForProcess(s);  // lives for the process: no leak of a screen test
        return s;
    }();
    return s_instance;
}

// Null brings back the default engine. Only the pointer changes: a track already playing is not
// moved to the new engine.
void SoundService::setEngine(SoundEngine* engine) {
    m_engine = engine ? engine : SoundEngine::getEngineAudio();
}

void SoundService::pauseBackgroundMusic() { m_engine->pauseBackgroundMusic(); }

void SoundService::resumeBackgroundMusic() { m_engine->resumeBackgroundMusic(); }

void SoundService::playBackgroundMusic(const std::string& path, bool loop) {
    // A request for the current track leaves it running without a restart, even if loop differs.
    if (path == m_currentTrack) return;
    if (!m_currentTrack.empty()) m_engine->stopBackgroundMusic(true);
    m_currentTrack = path;
    m_engine->setBackgroundMusicVolume(0.6f);
    if (m_bMusicEnable) m_engine->playBackgroundMusic(path, loop);
}

void SoundService::stopBackgroundMusic(bool releaseData) { m_engine->stopBackgroundMusic(releaseData); }

void SoundService::playEffect(const std::string& path, bool loop) {
    if (m_bEffectEnable) m_engine->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void SoundService::stopAllEffect() { m_engine->stopAllEffects(); }

void SoundService::loadEffect(const std::string& path) { m_engine->preloadEffect(path); }

void SoundService::unloadEffect(const std::string& path) { m_engine->unloadEffect(path); }

// Switching on replays the remembered track, always looped, whatever loop value it was first
// requested with.
void SoundService::setMusicEnable(bool enable) {
    if (enable == m_bMusicEnable) return;
    m_bMusicEnable = enable;
    if (m_currentTrack.empty()) return;
    if (!enable) {
        m_engine->stopBackgroundMusic(false);
    } else {
        // The copy is needed because playBackgroundMusic takes a reference, and clearing the
        // member would empty the path being passed.
        std::string track = m_currentTrack;
        m_currentTrack.clear();  // so that the same-track rule does not suppress it
        playBackgroundMusic(track, true);
    }
}

// Checked only when playEffect is called, so effects already sounding carry on.
void SoundService::setEffectEnable(bool enable) { m_bEffectEnable = enable; }

// The drawn number is shifted by one to match the file names: 0 plays sound/BG-01.mp3.
void SoundService::playMainloopMusic() {
    int n = Tools::getRand(3);
    getInstance()->playBackgroundMusic(Tools::getFormatString("sound/BG-0%d.mp3", n + 1), true);
}

// Tools' effect player: the engine's audio, whatever the effects switch says.
void Tools::playSound(const char* path) {
    if (path) SoundService::getInstance()->getEngine()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}
