#pragma once

#include <functional>
#include <vector>

#include "platform/engine/base/Types.h"
#include "platform/engine/base/Vector.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TextureCache;

// The engine's spine: the scene stack, the virtual clock and the frame (mainLoop). The frame's
// rules are written down in platform/engine/FRAME.md; game code relies on nothing else.
class Director {
  public:
    static Director* getInstance();
    // Drops every scene (exit and cleanup), the scheduler, actions, listeners, caches and the
    // release pools. The next getInstance starts a fresh engine.
    static void destroyInstance();
    // Whether an engine exists now (getInstance would not make one).
    static bool hasInstance();

    // The window --------------------------------------------------------------------------------
    GLView* getOpenGLView() const { return _glView; }
    void setOpenGLView(GLView* view);
    // The design size (what nodes are laid out in); zero without a view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Between view coordinates (y down from the top) and design coordinates (y up).
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // Seconds per frame; also the step of the virtual clock for mainLoop().
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }

    // Scenes ------------------------------------------------------------------------------------
    // All scene changes take effect in the frame's scene-change step, after the scheduler.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Pops the running scene; popping the last one ends the director.
    void popScene();
    void popToRootScene();
    Scene* getRunningScene() const { return _runningScene; }
    size_t getSceneStackDepth() const { return _scenesStack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // Drops every scene in the next frame; then the director has ended.
    void end();
    bool hasEnded() const { return _ended; }

    // Stopped animation runs no frames: mainLoop only runs the frame hooks (with dt 0) and drains
    // the release pool; the clock stands still.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // A paused director skips the scheduler step (no updates, actions or timers).
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // The frame --------------------------------------------------------------------------------
    // One frame of the frame interval.
    void mainLoop();
    // One frame of dt seconds (the test harness uses it to advance time).
    void mainLoop(float dt);

    // Functions run at the frame's hook step (after the clock, before the scheduler), in order of
    // registration; the host layer drains the framework's run loop in one. Returns an id.
    int addFrameHook(std::function<void(float)> hook);
    void removeFrameHook(int id);

    // The virtual clock: advanced only by frames.
    unsigned long long getTotalFrames() const { return _totalFrames; }
    double getTotalTime() const { return _totalTime; }
    float getDeltaTime() const { return _deltaTime; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TextureCache* getTextureCache() const;

    // Drops textures and sprite frames nothing uses.
    void purgeCachedData();

  private:
    Director();
    ~Director();
    void setNextScene();
    void dropAllScenes();

    GLView* _glView = nullptr;
    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    mutable TextureCache* _textureCache = nullptr;

    Vector<Scene*> _scenesStack;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    bool _endRequested = false;
    bool _ended = false;

    double _animationInterval = 1.0 / 60.0;
    bool _animating = true;
    bool _paused = false;
    unsigned long long _totalFrames = 0;
    double _totalTime = 0.0;
    float _deltaTime = 0.0f;

    struct Hook {
        int id;
        std::function<void(float)> fn;
    };
    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    bool _runningHooks = false;
};

}  // namespace eng
