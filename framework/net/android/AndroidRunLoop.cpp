/*
 * Runs callbacks on Java Handlers: an item scheduled here goes to Java as a message carrying its
 * address, and comes back through onSchedule to Fire, which runs it and posts it again if it
 * repeats. A loop and its items share one State, whose mutex guards the Handler reference. Each
 * outstanding message holds one reference on its item, recorded in a global set, so either Fire or
 * Exit releases it, not both. Where the State mutex and the set's mutex are both held, the State
 * mutex is taken first.
 */
#include "framework/net/android/AndroidRunLoop.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/Log.h"
#include "framework/platform/android/AndroidHelper.h"

namespace tw {

using platform::android::AndroidHelper;

// Held by shared pointer from the loop and from its items, so the mutex outlives a loop that is
// deleted while an item still runs.
struct AndroidRunLoop::State {
    std::mutex mutex;
    jobject handler = nullptr;  // global reference; null once exited
};

namespace {

const char kClassName[] = "com/tarnwick/android/framework/game/AndroidRunLoop";

// The Java class and its static methods, looked up once.
struct JavaSide {
    jclass cls = nullptr;
    jmethodID createNewHander = nullptr;
    jmethodID getMainHandler = nullptr;
    jmethodID getCurrentHandler = nullptr;
    jmethodID exitLoop = nullptr;
    jmethodID postMessage = nullptr;
    // True only when the class and all five methods were found; the method ids may be used only
    // then.
    bool ok = false;
};

// Callers must test both env and ok before using the result: without an env a filled table may
// still come back, and an unfilled one has ok false.
const JavaSide& Java(JNIEnv* env) {
    static std::mutex* m = new std::mutex();
    static JavaSide* side = nullptr;
    static JavaSide none;
    std::lock_guard<std::mutex> lock(*m);
    if (side) return *side;
    if (!env) return none;  // no Java VM yet: look again next time
    JavaSide* s = new JavaSide();
    s->cls = AndroidHelper::FindClass(env, kClassName);  // cached global reference
    if (s->cls) {
        s->createNewHander = env->GetStaticMethodID(s->cls, "createNewHander", "()Landroid/os/Handler;");
        s->getMainHandler = env->GetStaticMethodID(s->cls, "getMainHandler", "()Landroid/os/Handler;");
        s->getCurrentHandler = env->GetStaticMethodID(s->cls, "getCurrentHandler", "()Landroid/os/Handler;");
        s->exitLoop = env->GetStaticMethodID(s->cls, "exitLoop", "(Landroid/os/Handler;)V");
        // JNI does not check variadic arguments against this signature: PostLocked has to pass a
        // Handler, a jint and a jlong in that order.
        s->postMessage = env->GetStaticMethodID(s->cls, "postMessage", "(Landroid/os/Handler;IJ)V");
    }
    AndroidHelper::ClearException(env);
    s->ok = s->cls && s->createNewHander && s->getMainHandler && s->getCurrentHandler && s->exitLoop &&
            s->postMessage;
    if (!s->ok)
        Log("AndroidRunLoop: %s or one of its methods is missing; loops schedule nothing", kClassName);
    // Stored even when ok is false, so a failed lookup is final and logged once; only a null env
    // leads to another try.
    side = s;
    return *side;
}

// The loop table: Handler -> loop (guarded; built before any loop, never destroyed).
struct LoopTable {
    std::mutex mutex;
    // The loop pointers are not owned, and the jobject is the same global reference the State
    // holds. An entry has to go before that reference is deleted, or GetCurrentLoop would compare
    // against a dead one.
    std::vector<std::pair<jobject, AndroidRunLoop*>> loops;
};

LoopTable& Table() {
    static LoopTable* table = new LoopTable();
    return *table;
}

class AndroidRunLoopEvent;

// Items whose Java message is still outstanding: whoever takes an item out of this set
// (its message coming due, or the exit of its loop) owns the message's reference.
struct PostedItems {
    std::mutex mutex;
    // The State pointer is only compared, to tell which loop an item belongs to.
    std::unordered_map<AndroidRunLoopEvent*, AndroidRunLoop::State*> items;
};

PostedItems& Posted() {
    static PostedItems* posted = new PostedItems();
    return *posted;
}

class AndroidRunLoopEvent : public RefCountedImpl<IRunLoopScheduled> {
  public:
    AndroidRunLoopEvent(const Callback1<void*>& cb, void* a, int64_t d, int64_t iv,
                        const std::shared_ptr<AndroidRunLoop::State>& s)
        : callback(cb), arg(a), delay(d), interval(iv), state(s) {}

    // Only sets the flag. The message stays queued and keeps its reference until it comes due or
    // the loop exits.
    void Cancel() override { cancelled.store(true, std::memory_order_release); }

    // Posts the message (the caller holds the state's mutex and has taken the Java reference).
    bool PostLocked(JNIEnv* env, int64_t ms) {
        const JavaSide& java = Java(env);
        if (!env || !java.ok || !state->handler) return false;
        {
            std::lock_guard<std::mutex> lock(Posted().mutex);
            // Recorded before the Java call, because the message can come due on the Handler's
            // thread before that call returns, and Fire ignores an item it does not find here.
            Posted().items[this] = state.get();
        }
        env->CallStaticVoidMethod(java.cls, java.postMessage, state->handler, static_cast<jint>(ms),
                                  static_cast<jlong>(reinterpret_cast<intptr_t>(this)));
        if (AndroidHelper::ClearException(env)) {
            std::lock_guard<std::mutex> lock(Posted().mutex);
            // On false the caller drops the message's reference itself, so Exit must not find the
            // item and drop it again.
            Posted().items.erase(this);
            return false;
        }
        return true;
    }

    const Callback1<void*> callback;
    void* const arg;
    const int64_t delay;
    const int64_t interval;
    std::atomic<bool> cancelled{false};
    const std::shared_ptr<AndroidRunLoop::State> state;
};

// Gives a local reference that the caller deletes, or null when Java is unavailable or threw.
jobject CallHandlerGetter(JNIEnv* env, jmethodID method) {
    const JavaSide& java = Java(env);
    if (!env || !java.ok) return nullptr;
    jobject h = env->CallStaticObjectMethod(java.cls, method);
    if (AndroidHelper::ClearException(env)) return nullptr;
    return h;
}

// A pointer to a function returning AndroidRunLoop* does not convert to one returning RunLoop*,
// hence these wrappers.
RunLoop* PlatformCurrent() { return AndroidRunLoop::GetCurrentLoop(); }
RunLoop* PlatformMain() { return AndroidRunLoop::GetMainLoop(); }
RunLoop* PlatformCreate() { return AndroidRunLoop::CreateLoop(); }
const RunLoopPlatform kAndroidPlatform = {&PlatformCurrent, &PlatformMain, &PlatformCreate};

}  // namespace

const RunLoopPlatform* AndroidRunLoop::Platform() { return &kAndroidPlatform; }

AndroidRunLoop::AndroidRunLoop(bool main) : m_state(std::make_shared<State>()), m_flags(main ? 1 : 0) {
    Bind();
}

// On failure the loop simply stays without a Handler and Schedule returns empty references. Only
// the main loop is bound again later, by GetMainLoop.
void AndroidRunLoop::Bind() {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    const JavaSide& java = Java(env);
    if (!env || !java.ok) return;
    jobject local = CallHandlerGetter(env, IsMain() ? java.getMainHandler : java.createNewHander);
    if (!local) return;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->handler = env->NewGlobalRef(local);
    }
    env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(Table().mutex);
    Table().loops.emplace_back(m_state->handler, this);
}

// Harmless after an explicit Exit, which left the handler null.
AndroidRunLoop::~AndroidRunLoop() { Exit(); }

AndroidRunLoop* AndroidRunLoop::GetMainLoop() {
    static std::mutex* m = new std::mutex();
    static AndroidRunLoop* main = nullptr;  // never destroyed
    std::lock_guard<std::mutex> lock(*m);
    if (!main) {
        main = new AndroidRunLoop(true);
    } else if (!main->HasHandler()) {
        main->Bind();  // made before the Java side could answer
    }
    return main;
}

bool AndroidRunLoop::HasHandler() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->handler != nullptr;
}

AndroidRunLoop* AndroidRunLoop::CreateLoop() { return new AndroidRunLoop(false); }

// Falls back to the main loop when Java is unavailable, the thread has no Handler, or its Handler
// belongs to no loop in the table.
AndroidRunLoop* AndroidRunLoop::GetCurrentLoop() {
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    const JavaSide& java = Java(env);
    if (env && java.ok) {
        jobject h = CallHandlerGetter(env, java.getCurrentHandler);
        if (h) {
            AndroidRunLoop* found = nullptr;
            {
                std::lock_guard<std::mutex> lock(Table().mutex);
                for (auto& e : Table().loops) {
                    // Two references to one Java object can differ in value, so the pointers
                    // themselves cannot be compared.
                    if (env->IsSameObject(e.first, h)) {
                        found = e.second;
                        break;
                    }
                }
            }
            env->DeleteLocalRef(h);
            if (found) return found;
        }
    }
    return GetMainLoop();
}

jobject AndroidRunLoop::NewHandlerRef(JNIEnv* env) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Made under the mutex: Exit clears the field there before it deletes the global reference, so
    // a non-null handler is still live here.
    return m_state->handler && env ? env->NewLocalRef(m_state->handler) : nullptr;
}

Ref<IRunLoopScheduled> AndroidRunLoop::Schedule(const Callback1<void*>& callback, void* arg, int64_t delay,
                                                int64_t interval) {
    if (callback.IsEmpty()) return Ref<IRunLoopScheduled>();
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    // Delays travel to Java as 32-bit ints: larger ones are clamped, never cut to their low bits.
    Ref<AndroidRunLoopEvent> ev(
        new AndroidRunLoopEvent(callback, arg, ClampDelay(delay), ClampDelay(interval), m_state));
    // Held across the test and the post. Exit clears the handler under the same mutex, so an item
    // is either in the set before Exit sweeps it or is refused here.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->handler) return Ref<IRunLoopScheduled>();
    // Taken before posting, since Fire may release it before PostLocked returns.
    ev->AddRef();  // the Java message's reference
    if (!ev->PostLocked(env, ev->delay)) {
        ev->Release();
        return Ref<IRunLoopScheduled>();
    }
    return Ref<IRunLoopScheduled>(ev.Get());
}

void AndroidRunLoop::Fire(JNIEnv* env, jlong address) {
    if (address == 0) return;
    AndroidRunLoopEvent* ev = reinterpret_cast<AndroidRunLoopEvent*>(static_cast<intptr_t>(address));
    {
        // Only an item still outstanding is touched: one released by its loop's exit is gone.
        std::lock_guard<std::mutex> lock(Posted().mutex);
        // The address is only a lookup key until this succeeds; success hands the message's
        // reference to this call.
        if (Posted().items.erase(ev) == 0) return;
    }
    if (!ev->cancelled.load(std::memory_order_acquire)) {
        Callback1<void*> cb = ev->callback;
        cb.Call(ev->arg);
    }
    // Tested again because the callback may have cancelled its own item. The interval starts after
    // the callback returns: with interval 100 and a callback taking 30, starts lie about 130
    // apart.
    if (!ev->cancelled.load(std::memory_order_acquire) && ev->interval != 0) {
        std::lock_guard<std::mutex> lock(ev->state->mutex);
        // Fails if the loop exited meanwhile, even from within the callback. Exit did not see this
        // item, as it was already out of the set, so the release below is the only one.
        if (ev->PostLocked(env, ev->interval)) return;  // keeps the Java reference
    }
    ev->Release();
}

void AndroidRunLoop::Exit() {
    if (IsMain()) return;
    jobject handler;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        handler = m_state->handler;
        // Taking and clearing in one locked step lets a single caller do the teardown; a second
        // finds null and returns.
        m_state->handler = nullptr;
    }
    if (!handler) return;
    JNIEnv* env = AndroidHelper::GetJNIEnv();
    const JavaSide& java = Java(env);
    if (env && java.ok) {
        env->CallStaticVoidMethod(java.cls, java.exitLoop, handler);
        AndroidHelper::ClearException(env);
    }
    {
        std::lock_guard<std::mutex> lock(Table().mutex);
        auto& loops = Table().loops;
        loops.erase(
            std::remove_if(loops.begin(), loops.end(),
                           [this](const std::pair<jobject, AndroidRunLoop*>& e) { return e.second == this; }),
            loops.end());
    }
    // The Handler drops what it still holds: release those items here.
    std::vector<AndroidRunLoopEvent*> dropped;
    {
        std::lock_guard<std::mutex> lock(Posted().mutex);
        for (auto it = Posted().items.begin(); it != Posted().items.end();) {
            if (it->second == m_state.get()) {
                dropped.push_back(it->first);
                it = Posted().items.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Done after the set's mutex is freed, as a release may destroy the item and its callback,
    // whose cleanup could need that mutex.
    for (AndroidRunLoopEvent* ev : dropped) ev->Release();
    // Last, because exitLoop and the table entry both used this reference.
    if (env) env->DeleteGlobalRef(handler);
}

}  // namespace tw

// Java finds this function by its name, built from package, class and method, so renaming any of
// them breaks the link.
extern "C" JNIEXPORT void JNICALL
Java_com_tarnwick_android_framework_game_AndroidRunLoop_onSchedule(JNIEnv* env, jclass, jlong item) {
    tw::AndroidRunLoop::Fire(env, item);
}
