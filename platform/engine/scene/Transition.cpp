/*
 * Runs a timed change between two scenes while being the running scene itself. It keeps both
 * scenes retained and forwards enter, exit, cleanup and visit calls to them directly, as they are
 * not its children. A timer started in onEnter advances the progress until finish hands the
 * director the in scene. The fade variant uses that progress to choose the scene shown and the
 * colour's opacity.
 */
#include "platform/engine/scene/Transition.h"

#include <algorithm>

#include "platform/engine/base/Assert.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"

namespace eng {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    TransitionScene* t = new TransitionScene();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    // A negative duration counts as zero, which finishes on the first timer call.
    _duration = duration > 0.0f ? duration : 0.0f;
    setRetained(_inScene, scene);
    setRetained(_outScene, Director::getInstance()->getRunningScene());
    ENG_ASSERT(_inScene != _outScene, "a transition to the running scene itself");
    return true;
}

TransitionScene::~TransitionScene() {
    safeReleaseNull(_inScene);
    safeReleaseNull(_outScene);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // A push keeps the out scene for later; a replace drops it.
    _cleanupOutScene = Director::getInstance()->isSendCleanupToScene();
    // Paired with the unlock in onExit; input stays locked until that runs.
    _eventDispatcher->lockForTransition();
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    schedule(
        [this](float dt) {
            if (_finished) return;
            _elapsed += dt;
            _progress = _duration > 0.0f ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f;
            // The small margin absorbs rounding in the summed frame times: with a duration of 0.5,
            // a sum of 0.4999995 already finishes instead of waiting one more frame.
            if (_elapsed + 1e-6 >= _duration) finish();
        },
        "eng.transition");
}

void TransitionScene::finish() {
    _finished = true;
    _progress = 1.0f;
    // The key must be the one used in onEnter.
    unschedule("eng.transition");
    Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    _eventDispatcher->unlockForTransition();
    // The out scene is stopped only now, having stayed running through the transition so that it
    // could still be shown.
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_cleanupOutScene && _outScene) _outScene->cleanup();
}

void TransitionScene::visit(const AffineTransform& parentTransform) {
    if (!_visible) return;
    Scene* shown = showsInScene() ? _inScene : _outScene;
    if (shown) shown->visit(parentTransform);
    // Visited last, so the transition's own content draws over the shown scene.
    Scene::visit(parentTransform);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    TransitionFade* t = new TransitionFade();
    if (t->initWithDuration(duration, scene)) {
        t->_fadeColor = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

uint8_t TransitionFade::getFadeOpacity() const {
    // Rises to full at the midpoint, where the scenes swap, then falls: progress 0.25 and 0.75
    // both give 0.5, thus 127, and 0.5 gives 255.
    float p = _progress < 0.5f ? _progress * 2.0f : (1.0f - _progress) * 2.0f;
    return static_cast<uint8_t>(std::max(0.0f, std::min(1.0f, p)) * 255.0f);
}

}  // namespace eng
