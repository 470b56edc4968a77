#pragma once

#include "platform/engine/scene/Scene.h"

namespace eng {

// A scene that carries the change from the running scene (the out scene, taken when the
// transition is made) to a new one (the in scene) over a duration. Input is off while it runs.
// Calls, for a transition from A to B:
//   it becomes the running scene: A.onExitTransitionDidStart, B.onEnter
//   its duration has passed (it then replaces itself by B): A.onExit, B.onEnterTransitionDidFinish,
//   and A.cleanup when the transition was a replace rather than a push.
class TransitionScene : public Scene {
  public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(const AffineTransform& parentTransform) override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // Elapsed / duration, 0 to 1.
    float getProgress() const { return _progress; }
    std::string getDescription() const override { return "TransitionScene"; }

  protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    void finish();
    // Whether the in scene is the one shown now.
    virtual bool showsInScene() const { return true; }

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0.0f;
    double _elapsed = 0.0;
    float _progress = 0.0f;
    bool _cleanupOutScene = false;
    bool _finished = false;
};

// Fades the out scene to a colour over the first half, then the in scene from it.
class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    // The opacity of the colour over the scenes now.
    uint8_t getFadeOpacity() const;
    const Color3B& getFadeColor() const { return _fadeColor; }
    std::string getDescription() const override { return "TransitionFade"; }

  protected:
    TransitionFade() = default;
    bool showsInScene() const override { return _progress >= 0.5f; }
    Color3B _fadeColor = Color3B::BLACK;
};

}  // namespace eng
