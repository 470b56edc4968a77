#pragma once

#include <jni.h>

#include <cstdint>

#include "framework/platform/android/gkro/GLApplication.h"
#include "framework/platform/android/gkro/INativeView.h"
#include "framework/platform/android/gkro/TouchPointTracker.h"

namespace tw {
namespace platform {
namespace android {

// The process's end of the Java GL view: surface bounds, the frame clock, the running flag and the
// touch tracker, forwarding to the attached GLApplication. One instance, never deleted; every
// entry reaches it one at a time on the GL thread. Without an attached application every call
// that would forward to it does nothing.
class NativeGLApplication : public INativeView {
  public:
    // The Android touch actions the view passes.
    enum TouchAction { kActionDown = 0, kActionUp = 1, kActionMove = 2, kActionCancel = 3 };

    NativeGLApplication() = default;

    // Not owned; null detaches. The concrete application attaches itself before the view's init.
    void AttachApplication(GLApplication* application) { application_ = application; }
    GLApplication* GetApplication() const { return application_; }

    // Keeps a global reference to the view that called init, letting go of an earlier one.
    void SetJavaView(JNIEnv* env, jobject view);
    jobject GetJavaView() const { return javaView_; }

    void OnInit();
    void OnDestroy();
    void OnStart() {}
    void OnStop() {}
    void OnPause();
    void OnResume();
    void OnSurfaceCreated() {}
    void OnSurfaceChanged(int width, int height);
    void OnDrawFrame();
    // Milliseconds since the previous step (0 for the first), taking the clock's reading.
    int64_t UpdateTime();
    void OnTouchEvent(const TouchEvent& event);
    // The raw arrays of the view's touch entry; each holds `length` elements (at most ten are
    // read) and only the pointers the arrays hold are used, whatever the count says.
    void OnTouchArrays(int pointerCount, int action, const float* x, const float* y, const int* pointerIds,
                       int length);
    LogicalViewSize RequireLogicalViewSize();

    NativeViewBounds GetBounds() const override { return bounds_; }
    NativeViewBounds GetDeviceBounds() const override { return bounds_; }

    bool IsRunning() const { return running_; }

  private:
    // Monotonic milliseconds, at least 1, so that 0 stays "no frame yet".
    static int64_t ClockNow();

    jobject javaView_ = nullptr;
    GLApplication* application_ = nullptr;
    int64_t previousFrameTime_ = 0;
    NativeViewBounds bounds_;
    bool running_ = false;
    TouchPointTracker tracker_;
};

// The process's instance, made on first use.
NativeGLApplication* GetTheApp();

}  // namespace android
}  // namespace platform
}  // namespace tw
