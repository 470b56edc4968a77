#pragma once

#include "framework/gkro/scene/TouchEvent.h"
#include "framework/platform/android/gkro/INativeView.h"

namespace tw {

// The width and height an application wants to be laid out in.
struct LogicalViewSize {
    float width = 0, height = 0;
};

// An application the native GL shell drives: lifecycle, one Update and Render per frame, touches.
// Constructing one registers the "file://", "res://" and "vfs://" providers; destroying it takes
// them away again. Called on the GL thread only.
class GLApplication {
  public:
    explicit GLApplication(INativeView* view);
    virtual ~GLApplication();
    GLApplication(const GLApplication&) = delete;
    GLApplication& operator=(const GLApplication&) = delete;

    virtual void OnInit() = 0;
    virtual void OnDestroy() = 0;
    // The system is short of memory; the shell does not call it today.
    virtual void OnLowMemory() = 0;
    // Advances the application by the frame time in milliseconds.
    virtual void Update(double deltaMs) = 0;
    virtual void Render(const NativeViewBounds& bounds) = 0;
    virtual void OnTouchEvent(const TouchEvent& event) = 0;
    virtual LogicalViewSize RequireLogicalViewSize() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnSurfaceChanged(int width, int height);

    INativeView* GetNativeView() const { return view_; }

  private:
    INativeView* view_;
};

}  // namespace tw
