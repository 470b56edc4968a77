#pragma once

#include <memory>

#include "framework/core/Ref.h"
#include "framework/gkro/scene/Camera.h"
#include "framework/gkro/scene/Layer.h"

namespace tw {
class G2DGraphics;

namespace GKro {

// Lets the application hold frames back (while its surface is gone, for example).
class IFrameGate {
  public:
    // True to suspend updating and drawing.
    virtual bool IsSuspended() = 0;

  protected:
    virtual ~IFrameGate() {}
};

class ISceneManager {
  public:
    virtual IFrameGate* GetFrameGate() = 0;
    virtual void SetFrameGate(IFrameGate* gate) = 0;
    virtual Ref<Scene> GetScene() = 0;
    virtual void SetScene(Scene* scene) = 0;
    virtual Ref<Camera> GetCamera() = 0;
    virtual void SetCamera(Camera* camera) = 0;
    virtual void Init(void* nativeView, IFrameGate* gate) = 0;
    virtual void CreateGraphics() = 0;
    virtual void ReleaseGraphics() = 0;
    virtual void Update(double dt) = 0;
    virtual void Render() = 0;
    virtual void SetViewport(float left, float top, float right, float bottom) = 0;
    virtual G2DGraphics* GetGraphics() = 0;
    virtual void WorldToScreen(Point2* points, int count) = 0;
    virtual void ScreenToWorld(Point2* points, int count) = 0;
    virtual void PixelsToViewport(Point2* points, int count) = 0;
    virtual RenderableObject* GetObjectAt(float x, float y, Point2* local,
                                          IRenderableObjectFilter* filter) = 0;
    virtual RenderableObject* GetObjectAtScreen(float x, float y, Point2* local,
                                                IRenderableObjectFilter* filter) = 0;

  protected:
    virtual ~ISceneManager() {}
};

// Updates and draws the scene through the camera once per frame, and converts points between
// screen pixels, the viewport (−1…1) and the world. One per process (GetSceneManager); the
// application behind the GL view initialises it, steps it and hands it the touches.
class SceneManager : public ISceneManager {
  public:
    SceneManager();
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    IFrameGate* GetFrameGate() override { return m_gate; }
    void SetFrameGate(IFrameGate* gate) override { m_gate = gate; }
    Ref<Scene> GetScene() override { return m_scene; }
    void SetScene(Scene* scene) override { m_scene = scene; }
    Ref<Camera> GetCamera() override { return m_camera; }
    void SetCamera(Camera* camera) override { m_camera = camera; }
    // Stores the view, sets the gate and creates the renderer.
    void Init(void* nativeView, IFrameGate* gate) override;
    // Drops any renderer and creates a new one (a GL context must be current).
    void CreateGraphics() override;
    void ReleaseGraphics() override;
    // Unless the gate suspends: the scene's update.
    void Update(double dt) override;
    // Unless the gate suspends, with renderer, scene and camera: the frame through the camera.
    void Render() override;
    void SetViewport(float left, float top, float right, float bottom) override;
    G2DGraphics* GetGraphics() override { return m_graphics.get(); }
    // World → the camera's view-projection (−1…1).
    void WorldToScreen(Point2* points, int count) override;
    // Screen pixels → world through the inverse view-projection.
    void ScreenToWorld(Point2* points, int count) override;
    // Pixels → −1…1 over the camera's view rectangle, y up.
    void PixelsToViewport(Point2* points, int count) override;
    // The front-most node under a world point (children last to first, each subtree before its node).
    RenderableObject* GetObjectAt(float x, float y, Point2* local, IRenderableObjectFilter* filter) override;
    RenderableObject* GetObjectAtScreen(float x, float y, Point2* local,
                                        IRenderableObjectFilter* filter) override;

    // Not counted: for the drawing code of nodes within a frame.
    Camera* GetCameraPtr() const { return m_camera.Get(); }
    void* GetNativeView() const { return m_nativeView; }

  private:
    bool Suspended() const { return m_gate && m_gate->IsSuspended(); }

    Ref<Scene> m_scene;
    Ref<Camera> m_camera;
    IFrameGate* m_gate = nullptr;
    std::unique_ptr<G2DGraphics> m_graphics;
    void* m_nativeView = nullptr;
};

// The one scene manager.
SceneManager& GetSceneManager();

}  // namespace GKro
}  // namespace tw
