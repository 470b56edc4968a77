// The run loop over Java Handlers, in the test JVM with our Handler stand-in on a manual clock.
#include "framework/net/android/AndroidRunLoop.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/net/HostRunLoop.h"
#include "framework/net/RunLoop.h"
#include "framework/platform/android/AndroidHelper.h"
#include "tests/support/TestJvm.h"

namespace {

using tw::AndroidRunLoop;
using tw::IRunLoopScheduled;
using tw::Ref;
using tw::test::JniTest;
using tw::test::TestJvm;

const char kRunLoopClass[] = "com/tarnwick/android/framework/game/AndroidRunLoop";
const char kHandlerClass[] = "android/os/Handler";

// AddRef answers the count after the increment, so two are taken off: the reference that h holds
// and the temporary one made here. With h and one queued message, AddRef gives 3 and the result is
// 1. The Release must follow, or each look would leak a reference.
int OtherRefs(const Ref<IRunLoopScheduled>& h) {
    int n = h->AddRef();
    h->Release();
    return n - 2;
}

// Callbacks run on Handler threads: they log under a lock.
struct Log {
    std::mutex m;
    std::string text;
    std::vector<AndroidRunLoop*> loops;  // GetCurrent seen by each entry
    // Both members grow under the same lock, so loops[i] is the loop seen by the i-th word of
    // text. Every entry is followed by a space, which is why the expected strings end in one.
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> lock(m);
        text += s + " ";
        loops.push_back(AndroidRunLoop::GetCurrentLoop());
    }
    std::string Text() {
        std::lock_guard<std::mutex> lock(m);
        return text;
    }
};

// The argument is only read, so callers may pass string literals through const_cast. The pointer
// itself is queued, so the text must live until the item runs or is dropped.
void Append(void* ctx, void* arg) { static_cast<Log*>(ctx)->Add(static_cast<const char*>(arg)); }

class AndroidRunLoopTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        // The initialiser runs once per process, with the env_ of whichever test comes first.
        // Later tests only see the stored result.
        static bool ready = [this] {
            bool ok = TestJvm::RegisterNative(
                kRunLoopClass, "onSchedule", "(J)V",
                reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_AndroidRunLoop_onSchedule));
            // The helper must know the VM: our probe object plays the application context.
            jclass probe = env_->FindClass("com/tarnwick/android/framework/game/testing/JniProbe");
            // AllocObject makes the instance without running a constructor, since only an object
            // of the right class is needed here.
            jobject context = env_->AllocObject(probe);
            tw::platform::android::AndroidHelper::Init(env_, context, nullptr);
            env_->DeleteLocalRef(context);
            env_->DeleteLocalRef(probe);
            return ok;
        }();
        ASSERT_TRUE(ready);
        handlerClass = env_->FindClass(kHandlerClass);
        ASSERT_NE(nullptr, handlerClass);
        // Each test starts with the clock at 1000, so an item with delay d is due at 1000 + d and
        // time moves only through Advance.
        CallStatic("useManualClock", "(J)V", static_cast<jlong>(1000));
    }
    void TearDown() override {
        // The clock is static state of the Java class and would otherwise stay manual after this
        // fixture.
        CallStatic("useSystemClock", "()V");
        JniTest::TearDown();
    }

    // The arguments travel through C varargs without conversion, so each must already have the
    // exact JNI type that the signature names; hence the jlong casts at the callers. A failed
    // ASSERT leaves only this helper, and the test goes on.
    template <class... A>
    void CallStatic(const char* name, const char* sig, A... args) {
        jmethodID m = env_->GetStaticMethodID(handlerClass, name, sig);
        ASSERT_NE(nullptr, m) << name;
        env_->CallStaticVoidMethod(handlerClass, m, args...);
        ASSERT_FALSE(env_->ExceptionCheck());
    }
    void Advance(int64_t ms) { CallStatic("advanceClock", "(J)V", static_cast<jlong>(ms)); }

    // Waits until the loop's Handler has run everything that is due.
    void Settle(AndroidRunLoop* loop) {
        jobject h = loop->NewHandlerRef(env_);
        ASSERT_NE(nullptr, h);
        jmethodID m = env_->GetMethodID(handlerClass, "awaitIdle", "(J)Z");
        // A delay-0 post races with the await: look twice, a little apart.
        for (int i = 0; i < 3; ++i) {
            // The first pass asks at once and the two later ones after a 5 ms pause, so work
            // posted just after one idle answer is still caught by the next.
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            jboolean idle = env_->CallBooleanMethod(h, m, static_cast<jlong>(10000));
            ASSERT_FALSE(env_->ExceptionCheck());
            ASSERT_TRUE(idle);
        }
        env_->DeleteLocalRef(h);
    }
    // Answers -1 when the loop has no Handler or the Java call threw, so that a failure cannot
    // pass for an empty queue.
    int Pending(AndroidRunLoop* loop) {
        jobject h = loop->NewHandlerRef(env_);
        if (!h) return -1;
        jmethodID m = env_->GetMethodID(handlerClass, "pendingCount", "()I");
        int n = env_->CallIntMethod(h, m);
        if (env_->ExceptionCheck()) n = -1;
        env_->DeleteLocalRef(h);
        return n;
    }

    jclass handlerClass = nullptr;
};

TEST_F(AndroidRunLoopTest, OrderingAndLongTimersOnTheManualClock) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    ASSERT_TRUE(loop->HasHandler());
    Log log;
    // A lambda without captures converts to the plain function pointer that Schedule takes, so
    // everything the callback needs goes through ctx.
    struct Chain {
        Log* log;
        AndroidRunLoop* loop;
    } chain{&log, loop.get()};
    // The Handler runs while we post: hold it in a first item until everything is queued.
    std::atomic<bool> open{false};
    // Without this gate b0 could run before e0 is queued, and the order would depend on thread
    // timing. It is posted first with delay 0 and spins on the Handler thread until open becomes
    // true.
    loop->Schedule(
        [](void* ctx, void*) {
            while (!static_cast<std::atomic<bool>*>(ctx)->load()) std::this_thread::yield();
        },
        &open, 0, 0);
    loop->Schedule(&Append, &log, const_cast<char*>("a5"), 5, 0);
    loop->Schedule(&Append, &log, const_cast<char*>("b0"), 0, 0);
    loop->Schedule(
        [](void* ctx, void*) {
            auto* c = static_cast<Chain*>(ctx);
            c->log->Add("c0");
            // This post happens while c0 runs, when e0 is already in the queue with the same due
            // time, so d0 comes out after e0.
            c->loop->Schedule(&Append, c->log, const_cast<char*>("d0"), 0, 0);  // behind e0
        },
        &chain, 0, 0);
    loop->Schedule(&Append, &log, const_cast<char*>("e0"), 0, 0);
    loop->Schedule(&Append, &log, const_cast<char*>("120s"), 120000, 0);
    open.store(true);
    Settle(loop.get());
    EXPECT_EQ("b0 c0 e0 d0 ", log.Text());
    Advance(5);
    Settle(loop.get());
    EXPECT_EQ("b0 c0 e0 d0 a5 ", log.Text());
    // The clock has reached 1005, and this step takes it to 120999, one short of the 121000 at
    // which the 120s item is due. The next step of 1 must release it.
    Advance(119994);
    Settle(loop.get());
    EXPECT_EQ("b0 c0 e0 d0 a5 ", log.Text());
    Advance(1);
    Settle(loop.get());
    EXPECT_EQ("b0 c0 e0 d0 a5 120s ", log.Text());
    for (AndroidRunLoop* seen : log.loops) EXPECT_EQ(loop.get(), seen);  // GetCurrent on its thread
}

TEST_F(AndroidRunLoopTest, IntervalRepeatsUntilCancelledInItsCallbackAndIsReleased) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    struct Ctx {
        std::mutex m;
        std::vector<int> runs;
        // A raw pointer, filled in after Schedule returns. The first run is due at 1100 and the
        // clock stands at 1000, so no callback can read it before it is set.
        IRunLoopScheduled* self = nullptr;
        std::atomic<int> count{0};
    } ctx;
    Ref<IRunLoopScheduled> h = loop->Schedule(
        [](void* c, void*) {
            auto* x = static_cast<Ctx*>(c);
            // fetch_add answers the old value, so the sum is 3 in the third run, and the item
            // cancels itself from inside its own callback.
            if (x->count.fetch_add(1) + 1 == 3) x->self->Cancel();
        },
        &ctx, 100, 50);
    ctx.self = h.Get();
    EXPECT_EQ(1, OtherRefs(h));
    // Index 0 is clock 1000. The runs fall at 1100, 1150 and 1200, which are indexes 4, 6 and 8.
    // Index 10 is 1250, where a fourth run would show if the cancel had not held.
    const int expectAfter[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};  // every 25 ms from 1000
    for (int expected : expectAfter) {
        Settle(loop.get());
        EXPECT_EQ(expected, ctx.count.load());
        Advance(25);
    }
    Settle(loop.get());
    EXPECT_EQ(0, OtherRefs(h));  // the Java message let go of it
    EXPECT_EQ(0, Pending(loop.get()));
}

TEST_F(AndroidRunLoopTest, CancelledItemNeverRunsAndIsReleasedWhenDue) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    Log log;
    Ref<IRunLoopScheduled> h = loop->Schedule(&Append, &log, const_cast<char*>("never"), 30000, 0);
    // Cancelling does not take the message out of the queue: the count stays at 1 until the item
    // comes due at 31000 and is dropped without calling Append.
    h->Cancel();
    EXPECT_EQ(1, OtherRefs(h));
    Advance(30000);
    Settle(loop.get());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(0, OtherRefs(h));
}

TEST_F(AndroidRunLoopTest, DelaysBeyondThirtyTwoBitsAreClampedNotCutToTheirLowBits) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    Log log;
    loop->Schedule(&Append, &log, const_cast<char*>("max"), INT64_MAX, 0);                  // low bits: -1
    loop->Schedule(&Append, &log, const_cast<char*>("2^32+5"), (int64_t{1} << 32) + 5, 0);  // low bits: 5
    // Cut to 32 bits, the delays would be -1 and 5, and both items would have run within this
    // step. An empty log and two pending items show that neither was cut.
    Advance(1000);
    Settle(loop.get());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(2, Pending(loop.get()));
}

TEST_F(AndroidRunLoopTest, EmptyCallbackAndExitedLoopYieldEmptyHandlesAndExitReleasesQueuedItems) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    // An empty callback gives an empty handle and queues nothing, as the pending count of 0
    // confirms.
    EXPECT_FALSE(loop->Schedule(tw::Callback1<void*>(), nullptr, 0, 0));
    EXPECT_EQ(0, Pending(loop.get()));
    Log log;
    Ref<IRunLoopScheduled> queued = loop->Schedule(&Append, &log, const_cast<char*>("late"), 60000, 0);
    EXPECT_EQ(1, OtherRefs(queued));
    // The Handler reference has to be taken before Exit, because the loop has no Handler
    // afterwards and the wait below still needs one.
    jobject handler = loop->NewHandlerRef(env_);
    loop->Exit();
    // Exit lets go of queued items at once, long before their due time.
    EXPECT_EQ(0, OtherRefs(queued));
    EXPECT_FALSE(loop->HasHandler());
    EXPECT_FALSE(loop->Schedule(&Append, &log, const_cast<char*>("after"), 0, 0));
    jmethodID awaitEnd = env_->GetMethodID(handlerClass, "awaitEnd", "(J)Z");
    jboolean ended = env_->CallBooleanMethod(handler, awaitEnd, static_cast<jlong>(10000));
    ASSERT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(ended);
    env_->DeleteLocalRef(handler);
    // Passing the due time of "late" after the Handler has ended shows that the item is gone and
    // not merely delayed.
    Advance(60000);
    EXPECT_EQ("", log.Text());
}

TEST_F(AndroidRunLoopTest, MainLoopServesThreadsWithoutALoopAndIgnoresExit) {
    // The main loop is a shared object, so the test holds a plain pointer and does not delete it.
    AndroidRunLoop* main = AndroidRunLoop::GetMainLoop();
    ASSERT_TRUE(main->HasHandler());
    EXPECT_TRUE(main->IsMain());
    EXPECT_EQ(main, AndroidRunLoop::GetCurrentLoop());  // this thread has no Handler
    main->Exit();
    EXPECT_TRUE(main->HasHandler());
    Log log;
    main->Schedule(&Append, &log, const_cast<char*>("main"), 0, 0);
    Settle(main);
    EXPECT_EQ("main ", log.Text());
    EXPECT_EQ(main, log.loops.at(0));

    // The Android build selects these loops behind RunLoop's accessors.
    const tw::RunLoopPlatform* previous = tw::RunLoop::GetPlatform();
    tw::RunLoop::SetPlatform(AndroidRunLoop::Platform());
    EXPECT_EQ(static_cast<tw::RunLoop*>(main), tw::RunLoop::GetMain());
    EXPECT_EQ(static_cast<tw::RunLoop*>(main), tw::RunLoop::GetCurrent());
    tw::RunLoop::SetPlatform(previous);
    EXPECT_EQ(static_cast<tw::RunLoop*>(tw::HostRunLoop::GetMainLoop()), tw::RunLoop::GetMain());
}

TEST_F(AndroidRunLoopTest, ScheduleEntryWithItemZeroDoesNothing) {
    // Calls the native entry directly with a null class and item 0; returning without a crash is
    // the whole result.
    Java_com_tarnwick_android_framework_game_AndroidRunLoop_onSchedule(env_, nullptr, 0);
    SUCCEED();
}

TEST_F(AndroidRunLoopTest, NativeThreadsScheduleOntoAHandlerThread) {
    std::unique_ptr<AndroidRunLoop> loop(AndroidRunLoop::CreateLoop());
    Log log;
    std::vector<std::thread> threads;
    static const char* kNames[] = {"t0", "t1", "t2", "t3"};
    for (const char* name : kNames) {
        // The names are string literals, so the queued pointers outlive the threads. The loop and
        // the log are captured by reference and stay alive past the joins.
        threads.emplace_back([&loop, &log, name] {
            for (int i = 0; i < 25; ++i) loop->Schedule(&Append, &log, const_cast<char*>(name), 0, 0);
        });
    }
    // All 4 * 25 = 100 posts are complete once the threads are joined, so Settle cannot miss a
    // late one. Order between threads is not checked, only the number and the loop that each
    // callback saw.
    for (auto& t : threads) t.join();
    Settle(loop.get());
    std::lock_guard<std::mutex> lock(log.m);
    EXPECT_EQ(100u, log.loops.size());
    for (AndroidRunLoop* seen : log.loops) EXPECT_EQ(loop.get(), seen);
}

}  // namespace
