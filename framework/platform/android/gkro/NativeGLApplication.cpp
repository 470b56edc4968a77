/*
 * Passes the Java view's lifecycle, surface, frame and touch calls on to the attached application.
 * A frame goes from the clock through UpdateTime to the application's Update and then its Render,
 * which gets the bounds last stored by OnSurfaceChanged. Raw touch arrays go into the tracker
 * first, and the application receives the snapshot the tracker builds. Pausing or destroying
 * clears the running flag, which holds back OnDrawFrame but not touches or size changes.
 */
#include "framework/platform/android/gkro/NativeGLApplication.h"

#include <algorithm>

#include "framework/core/Time.h"

namespace tw {
namespace platform {
namespace android {

NativeGLApplication* g_pTheApp = nullptr;

NativeGLApplication* GetTheApp() {
    if (!g_pTheApp) g_pTheApp = new NativeGLApplication();
    return g_pTheApp;
}

int64_t NativeGLApplication::ClockNow() { return std::max<int64_t>(GetMonotonicMillis(), 1); }

void NativeGLApplication::SetJavaView(JNIEnv* env, jobject view) {
    if (!env) return;
    jobject previous = javaView_;
    // The new reference is taken before the old one is dropped, so the stored reference itself may
    // be passed back in. A null view just lets go of the old one.
    javaView_ = view ? env->NewGlobalRef(view) : nullptr;
    if (previous) env->DeleteGlobalRef(previous);
}

void NativeGLApplication::OnInit() {
    running_ = true;
    if (application_) application_->OnInit();
}

void NativeGLApplication::OnDestroy() {
    if (application_) application_->OnDestroy();
    running_ = false;
}

void NativeGLApplication::OnPause() {
    if (application_) application_->OnPause();
    running_ = false;
}

void NativeGLApplication::OnResume() {
    running_ = true;
    if (!application_) return;
    application_->OnResume();
    // A long pause must not reach the application as one huge frame.
    previousFrameTime_ = ClockNow();
    // Shows a frame at once with no time passed. With the last frame at 5000 and the resume at
    // 65000, an OnDrawFrame at 65016 then steps 16, not 60016.
    application_->Update(0.0);
    application_->Render(GetBounds());
}

int64_t NativeGLApplication::UpdateTime() {
    int64_t now = ClockNow();
    int64_t delta = previousFrameTime_ == 0 ? 0 : std::max<int64_t>(now - previousFrameTime_, 0);
    previousFrameTime_ = now;
    return delta;
}

void NativeGLApplication::OnDrawFrame() {
    if (!running_ || !application_) return;
    int64_t delta = UpdateTime();
    application_->Update(static_cast<double>(delta));
    application_->Render(GetBounds());
}

void NativeGLApplication::OnSurfaceChanged(int width, int height) {
    bounds_.x = 0;
    bounds_.y = 0;
    bounds_.width = static_cast<float>(width);
    bounds_.height = static_cast<float>(height);
    if (application_) application_->OnSurfaceChanged(width, height);
}

void NativeGLApplication::OnTouchEvent(const TouchEvent& event) {
    if (application_) application_->OnTouchEvent(event);
}

void NativeGLApplication::OnTouchArrays(int pointerCount, int action, const float* x, const float* y,
                                        const int* pointerIds, int length) {
    if (!application_) return;
    int count = std::min(pointerCount, TouchEvent::kMaxPoints);
    if (!x || !y || !pointerIds) count = 0;
    // A count of 3 with arrays of 2 gives 2; a negative count or length gives 0.
    count = std::max(std::min(count, length), 0);
    switch (action) {
        case kActionDown:
            for (int i = 0; i < count; ++i) tracker_.Begin(x[i], y[i], pointerIds[i], 0);
            break;
        case kActionUp:
            for (int i = 0; i < count; ++i) tracker_.End(x[i], y[i], pointerIds[i], 0);
            break;
        case kActionMove:
            for (int i = 0; i < count; ++i) tracker_.Move(x[i], y[i], pointerIds[i], 0);
            break;
        case kActionCancel:
            tracker_.Reset(0);
            return;
        // An unlisted action changes no slot but still sends the current points.
        default:
            break;
    }
    TouchEvent event;
    // Filling the event also frees the ended slots, so it runs once per batch, after all its
    // pointers are recorded.
    tracker_.FillEvent(&event);
    OnTouchEvent(event);
}

LogicalViewSize NativeGLApplication::RequireLogicalViewSize() {
    return application_ ? application_->RequireLogicalViewSize() : LogicalViewSize();
}

}  // namespace android
}  // namespace platform
}  // namespace tw
