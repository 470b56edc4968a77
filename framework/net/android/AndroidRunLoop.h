#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>

#include "framework/net/RunLoop.h"

namespace tw {

// Run loop over a Java Handler, created and driven by the framework's Java class
// com/tarnwick/android/framework/game/AndroidRunLoop. Each scheduled item is posted to
// Java as a message carrying its address; Java calls back through onSchedule when it is due.
class AndroidRunLoop : public RunLoop {
  public:
    using RunLoop::Schedule;

    Ref<IRunLoopScheduled> Schedule(const Callback1<void*>& callback, void* arg, int64_t delay,
                                    int64_t interval) override;
    // Ends a loop of its own: its thread stops, items still queued are released unrun.
    void Exit() override;
    ~AndroidRunLoop() override;

    static AndroidRunLoop* GetMainLoop();
    static AndroidRunLoop* GetCurrentLoop();
    static AndroidRunLoop* CreateLoop();
    // The accessors for RunLoop::SetPlatform (the Android build's default).
    static const RunLoopPlatform* Platform();

    bool IsMain() const { return (m_flags & 1) != 0; }
    bool HasHandler() const;
    // A new local reference to the loop's Handler, or null after Exit.
    jobject NewHandlerRef(JNIEnv* env) const;

    // Runs the item at `address` (from onSchedule, on the Handler's thread).
    static void Fire(JNIEnv* env, jlong address);

    struct State;

  private:
    explicit AndroidRunLoop(bool main);
    void Bind();

    std::shared_ptr<State> m_state;
    uint8_t m_flags;
};

}  // namespace tw

extern "C" JNIEXPORT void JNICALL
Java_com_tarnwick_android_framework_game_AndroidRunLoop_onSchedule(JNIEnv* env, jclass cls, jlong item);
