package com.tarnwick.android.framework.game;

/**
 * The framework's audio helper as the tests see it: every call is written to a log, one line each;
 * effects get increasing sound ids; the volumes and the music's state are kept. A call can be made
 * to throw, as a failing decoder would.
 */
public final class AndroidAudioHelper {
    private static final StringBuilder log = new StringBuilder();
    private static int nextSoundId = 1;
    private static float effectsVolume = 1f;
    private static float musicVolume = 1f;
    private static boolean musicPlaying;
    private static String throwOn = "";

    private static void record(String name, String line) {
        log.append(line).append('\n');
        if (name.equals(throwOn)) throw new IllegalStateException(name);
    }

    /** The calls so far, and the log emptied. */
    public static String takeLog() {
        String text = log.toString();
        log.setLength(0);
        return text;
    }

    /** Makes every call of that method throw after it is logged ("" for none). */
    public static void throwOn(String name) { throwOn = name; }

    public static void reset() {
        log.setLength(0);
        nextSoundId = 1;
        effectsVolume = 1f;
        musicVolume = 1f;
        musicPlaying = false;
        throwOn = "";
    }

    public static void preloadBackgroundMusic(String path) { record("preloadBackgroundMusic", "preloadBackgroundMusic " + path); }
    public static void playBackgroundMusic(String path, boolean loop) {
        record("playBackgroundMusic", "playBackgroundMusic " + path + " " + loop);
        musicPlaying = true;
    }
    public static void stopBackgroundMusic() {
        record("stopBackgroundMusic", "stopBackgroundMusic");
        musicPlaying = false;
    }
    public static void pauseBackgroundMusic() { record("pauseBackgroundMusic", "pauseBackgroundMusic"); }
    public static void resumeBackgroundMusic() { record("resumeBackgroundMusic", "resumeBackgroundMusic"); }
    public static void rewindBackgroundMusic() { record("rewindBackgroundMusic", "rewindBackgroundMusic"); }
    public static boolean isBackgroundMusicPlaying() {
        record("isBackgroundMusicPlaying", "isBackgroundMusicPlaying");
        return musicPlaying;
    }
    public static float getBackgroundMusicVolume() {
        record("getBackgroundMusicVolume", "getBackgroundMusicVolume");
        return musicVolume;
    }
    public static void setBackgroundMusicVolume(float volume) {
        record("setBackgroundMusicVolume", "setBackgroundMusicVolume " + volume);
        musicVolume = volume;
    }
    public static float getEffectsVolume() {
        record("getEffectsVolume", "getEffectsVolume");
        return effectsVolume;
    }
    public static void setEffectsVolume(float volume) {
        record("setEffectsVolume", "setEffectsVolume " + volume);
        effectsVolume = volume;
    }
    public static int playEffect(String path, boolean loop, float pitch, float pan, float gain) {
        int id = nextSoundId++;
        record("playEffect", "playEffect " + path + " " + loop + " " + pitch + " " + pan + " " + gain + " -> " + id);
        return id;
    }
    public static void pauseEffect(int soundId) { record("pauseEffect", "pauseEffect " + soundId); }
    public static void pauseAllEffects() { record("pauseAllEffects", "pauseAllEffects"); }
    public static void resumeEffect(int soundId) { record("resumeEffect", "resumeEffect " + soundId); }
    public static void resumeAllEffects() { record("resumeAllEffects", "resumeAllEffects"); }
    public static void stopEffect(int soundId) { record("stopEffect", "stopEffect " + soundId); }
    public static void stopAllEffects() { record("stopAllEffects", "stopAllEffects"); }
    public static int preloadEffect(String path) {
        record("preloadEffect", "preloadEffect " + path);
        return 1;
    }
    public static void unloadEffect(String path) { record("unloadEffect", "unloadEffect " + path); }
    public static void end() { record("end", "end"); }
}
