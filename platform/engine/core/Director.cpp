/*
 * Runs the engine's frame and the stack of scenes. Calls such as pushScene, replaceScene and
 * popScene edit the stack and note the result in _nextScene; mainLoop carries out the change
 * through setNextScene, after the scheduler step and before the visit. The stack and _runningScene
 * each hold a reference of their own, while _nextScene is borrowed from the stack. Every path
 * through mainLoop ends by draining the current release pool.
 */
#include "platform/engine/core/Director.h"

#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/base/Assert.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/core/GLView.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/resources/GLProgramCache.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Transition.h"

namespace eng {
namespace {
Director* s_director = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!s_director) s_director = new Director();
    return s_director;
}

bool Director::hasInstance() { return s_director != nullptr; }

void Director::destroyInstance() {
    if (!s_director) return;
    Director* d = s_director;
    // Scenes go first, while the dispatcher, action manager and scheduler still exist for their
    // exit and cleanup code. s_director is cleared last, so a getInstance call made during the
    // teardown finds this object and does not create a second one.
    d->dropAllScenes();
    PoolManager::getInstance()->getCurrentPool()->clear();
    d->_eventDispatcher->removeAllEventListeners();
    d->_actionManager->removeAllActions();
    d->_scheduler->unscheduleAll();
    SpriteFrameCache::destroyInstance();
    delete d->_textureCache;
    d->_textureCache = nullptr;
    GLProgramCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    safeReleaseNull(d->_glView);
    PoolManager::getInstance()->getCurrentPool()->clear();
    delete d;
    s_director = nullptr;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()) {
    // The action manager is a system update, after the asynchronous completions.
    ActionManager* am = _actionManager;
    // The callback keeps a plain pointer, so the scheduler must not update again once the action
    // manager is deleted.
    _scheduler->scheduleUpdate(am, Scheduler::PRIORITY_ACTIONS, false, [am](float dt) { am->update(dt); });
}

Director::~Director() {
    delete _actionManager;
    delete _eventDispatcher;
    delete _scheduler;
}

void Director::setOpenGLView(GLView* view) { setRetained(_glView, view); }

Size Director::getWinSize() const { return _glView ? _glView->getDesignResolutionSize() : Size::ZERO; }

Size Director::getVisibleSize() const { return _glView ? _glView->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _glView ? _glView->getVisibleOrigin() : Vec2::ZERO; }

Vec2 Director::convertToGL(const Vec2& uiPoint) const {
    // Flips y between a top-left and a bottom-left origin: at height 640, y = 100 becomes 540. The
    // same formula undoes it in convertToUI. Without a view the height is 0 and y is only negated.
    return Vec2(uiPoint.x, getWinSize().height - uiPoint.y);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return Vec2(glPoint.x, getWinSize().height - glPoint.y);
}

void Director::setAnimationInterval(double interval) {
    // Zero and negative intervals are ignored and the former value stays.
    if (interval > 0.0) _animationInterval = interval;
}

TextureCache* Director::getTextureCache() const {
    // Created on first use, so a director that loads no texture never has one.
    if (!_textureCache) _textureCache = new TextureCache(_scheduler);
    return _textureCache;
}

void Director::purgeCachedData() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    getTextureCache()->removeUnusedTextures();
}

// Scenes ------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "runWithScene of null");
    ENG_ASSERT(_runningScene == nullptr && _scenesStack.empty(), "a scene is already running");
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "pushScene of null");
    // The covered scene stays on the stack to be returned to, so it will exit without cleanup.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    ENG_ASSERT(scene != nullptr, "replaceScene of null");
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    _sendCleanupToScene = true;
    // The stack lets go of the old top at once. If that scene is running, the reference in
    // _runningScene keeps it alive until setNextScene has sent its exit and cleanup.
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

void Director::popScene() {
    ENG_ASSERT(!_scenesStack.empty(), "popScene with no scene");
    if (_scenesStack.empty()) return;
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        // With no scene left to show, only a request is recorded; the running scene stays until
        // mainLoop drops it.
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.back();
    }
}

void Director::popToRootScene() {
    if (_scenesStack.size() <= 1) return;
    while (_scenesStack.size() > 1) {
        Scene* top = _scenesStack.back();
        // The running scene exits and cleans up in the scene-change step; the others are off stage.
        if (top != _runningScene) top->cleanup();
        _scenesStack.popBack();
    }
    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

void Director::end() { _endRequested = true; }

void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before any callback runs, so a scene change requested from onExit or onEnter is kept
    // for the next frame instead of being overwritten.
    _nextScene = nullptr;
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // Under a transition the old scene's exit is the transition's to make.
    if (!newIsTransition && _runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        if (_sendCleanupToScene) _runningScene->cleanup();
    }
    Scene* old = _runningScene;
    _runningScene = next;
    // The new scene is retained before the old one is released, so the order also holds when both
    // are the same object.
    _runningScene->retain();
    if (old) old->release();
    // A scene that follows a transition gets no enter calls here; one that follows an ordinary
    // scene, or none, gets both at once.
    if (!runningIsTransition) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::dropAllScenes() {
    _nextScene = nullptr;
    if (_runningScene) {
        if (_runningScene->isRunning()) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        _runningScene->cleanup();
    }
    for (Scene* s : _scenesStack) {
        // Already exited and cleaned up above; a second cleanup would repeat it.
        if (s == _runningScene) continue;
        if (s->isRunning()) {  // the in scene of a transition
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
    }
    _scenesStack.clear();
    safeReleaseNull(_runningScene);
}

// The frame ---------------------------------------------------------------------------------------

int Director::addFrameHook(std::function<void(float)> hook) {
    int id = _nextHookId++;
    _hooks.push_back(Hook{id, std::move(hook)});
    return id;
}

void Director::removeFrameHook(int id) {
    for (auto it = _hooks.begin(); it != _hooks.end(); ++it) {
        if (it->id != id) continue;
        if (_runningHooks) {
            it->fn = nullptr;  // dropped after the hook step
        } else {
            _hooks.erase(it);
        }
        return;
    }
}

void Director::mainLoop() { mainLoop(static_cast<float>(_animationInterval)); }

void Director::mainLoop(float dt) {
    if (_endRequested) {
        _endRequested = false;
        // From here on mainLoop calls do no more than run the hooks with a dt of 0 and drain the
        // pool.
        _ended = true;
        dropAllScenes();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    if (!_animating || _ended) dt = 0.0f;
    const bool frame = _animating && !_ended;

    // 1. The clock.
    if (frame) {
        ++_totalFrames;
        // Counts frame time even while paused: a pause skips the scheduler but not the clock, the
        // hooks, the scene change or the visit.
        _totalTime += dt;
        _deltaTime = dt;
        _actionManager->setFrame(_totalFrames);
    }

    // 2. Frame hooks (the host drains the framework's run loop here).
    _runningHooks = true;
    // The count is taken beforehand, so a hook added during this step first runs in the next call.
    const size_t hookCount = _hooks.size();
    for (size_t i = 0; i < hookCount; ++i)
        if (_hooks[i].fn) _hooks[i].fn(dt);
    _runningHooks = false;
    for (auto it = _hooks.begin(); it != _hooks.end();) it = it->fn ? it + 1 : _hooks.erase(it);

    if (frame) {
        // 3. Scheduler: completions, actions, updates by priority, timers (under the time scale).
        if (!_paused) _scheduler->update(dt);
        // 4. A pending scene change.
        if (_endRequested) {
            // An end requested by a hook or by the scheduler step takes effect in the same frame
            // and wins over a pending scene change, which dropAllScenes discards.
            _endRequested = false;
            _ended = true;
            dropAllScenes();
        } else if (_nextScene) {
            setNextScene();
        }
        // 5. The visit.
        if (_runningScene) _runningScene->visit(AffineTransform::IDENTITY);
    }

    // 6. The release pool.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace eng
