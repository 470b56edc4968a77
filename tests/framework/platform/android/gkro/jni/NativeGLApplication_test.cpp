/*
 * Drives the native application shell the way the Java view does and compares what the game behind
 * it is told. Calls go from a Java view object through registered native entries to the one shell
 * that GetTheApp returns, and from there to the attached RecordingApp, which writes them down as
 * lines. The shell outlives each test, so its clock base and tracked pointers have to be put back
 * in SetUp. Frame times come from a clock the tests move by hand, which makes the logs exact.
 */
#include "framework/platform/android/gkro/NativeGLApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Printf.h"
#include "framework/core/Time.h"
#include "framework/platform/android/gkro/NativeGLAppViewEntries.h"
#include "tests/support/TestJvm.h"

namespace tw {
namespace platform {
namespace android {
namespace {

using test::JniTest;
using test::TestJvm;

// The entries are registered on this class, and the fixture creates its view from it.
const char kView[] = "com/tarnwick/android/framework/game/view/NativeGLAppView";

// Writes every call it gets as one line, touches with their points.
class RecordingApp : public GLApplication {
  public:
    explicit RecordingApp(INativeView* view) : GLApplication(view) {}

    void OnInit() override { log.push_back("init"); }
    void OnDestroy() override { log.push_back("destroy"); }
    void OnLowMemory() override { log.push_back("low memory"); }
    void Update(double deltaMs) override {
        ++updates;
        // The cast drops any fraction, so a frame of 16 ms reads "update 16".
        log.push_back("update " + std::to_string(static_cast<long long>(deltaMs)));
    }
    void Render(const NativeViewBounds& b) override {
        ++renders;
        char text[96];
        // %g leaves out trailing zeros, so a width of 800 prints as "800".
        snprintf(text, sizeof text, "render %g,%g,%g,%g", b.x, b.y, b.width, b.height);
        log.push_back(text);
    }
    // Each point is written as [id state (current)<-(previous)]. The state is a number: in the
    // logs below 0 is began, 1 ended and 2 moved. An event without points leaves the bare word
    // "touch".
    void OnTouchEvent(const TouchEvent& e) override {
        std::string line = "touch";
        for (int i = 0; i < e.count; ++i) {
            const TouchPoint& p = e.points[i];
            char text[128];
            snprintf(text, sizeof text, " [%lld %d (%g,%g)<-(%g,%g)]", static_cast<long long>(p.id),
                     static_cast<int>(p.state), p.x, p.y, p.prevX, p.prevY);
            line += text;
        }
        log.push_back(line);
    }
    // An unusual pair on purpose of the tests: the logical-size checks expect 960 and 640 back in
    // this order.
    LogicalViewSize RequireLogicalViewSize() override { return {960, 640}; }
    void OnPause() override { log.push_back("pause"); }
    void OnResume() override { log.push_back("resume"); }
    void OnSurfaceChanged(int w, int h) override {
        log.push_back("surface " + std::to_string(w) + "x" + std::to_string(h));
    }

    std::vector<std::string> log;
    int updates = 0;
    int renders = 0;
};

// Ends every line with a newline, the last one too, so expected texts must do the same.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// Joins the three parts a test needs: the recording game attached to the shell, a Java view
// object, and a manual clock. Tests go through CallView or Touch to take the path from Java, or
// call an entry directly when the view would get in the way.
class NativeGLApplicationTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        // Registration runs once per process, and its result is kept, so a failure there fails
        // every test of this fixture.
        static bool registered = RegisterEntries();
        ASSERT_TRUE(registered);
        // A new clock per test, the shell's clock step taken on it, no pointer tracked.
        clock_.reset(new ManualClock());
        app_.reset(new RecordingApp(GetTheApp()));
        GetTheApp()->AttachApplication(app_.get());
        // Resume makes the shell take its time base from the new clock instead of one left by an
        // earlier test.
        GetTheApp()->OnResume();
        GetTheApp()->OnPause();
        // Cancel drops pointers an earlier test may have left down. It needs no arrays, as the
        // count is 0.
        GetTheApp()->OnTouchArrays(0, NativeGLApplication::kActionCancel, nullptr, nullptr, nullptr, 0);
        // The steps above were themselves recorded by the attached game, so the log starts afresh
        // here.
        app_->log.clear();
        app_->updates = app_->renders = 0;
        jclass cls = env_->FindClass(kView);
        ASSERT_NE(cls, nullptr);
        view_ = env_->NewObject(cls, env_->GetMethodID(cls, "<init>", "()V"));
        env_->DeleteLocalRef(cls);
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override {
        // The shell was given a plain pointer to the game, so it must be detached before the game
        // is destroyed.
        GetTheApp()->AttachApplication(nullptr);
        app_.reset();
        clock_.reset();
        JniTest::TearDown();
    }

    // Binds each native method of the Java view to its C++ entry. Name and signature must match
    // the Java declaration: "(II[F[F[I)V" is two ints, two float arrays, an int array and no
    // result. The first refusal ends the loop with false.
    static bool RegisterEntries() {
        struct Entry {
            const char* name;
            const char* signature;
            void* fn;
        } entries[] = {
            {"init", "()V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_init)},
            {"destroy", "()V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_destroy)},
            {"onStart", "()V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStart)},
            {"onStop", "()V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onStop)},
            {"onPause", "()V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onPause)},
            {"onResume", "()V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onResume)},
            {"onSurfaceCreated", "()V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceCreated)},
            {"onSurfaceChanged", "(II)V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onSurfaceChanged)},
            {"onDrawFrame", "()V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onDrawFrame)},
            {"onTouchEvent", "(II[F[F[I)V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent)},
            {"onKeyDown", "(I)V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyDown)},
            {"onKeyUp", "(I)V",
             reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onKeyUp)},
            {"getRequiredLogicalSize", "([F)V",
             reinterpret_cast<void*>(
                 &Java_com_tarnwick_android_framework_game_view_NativeGLAppView_getRequiredLogicalSize)},
        };
        for (const Entry& e : entries) {
            if (!TestJvm::RegisterNative(kView, e.name, e.signature, e.fn)) return false;
        }
        return true;
    }

    // Calls a void method of the view. The compiler cannot check the variable arguments against
    // the signature text, so the caller must pass exactly those types.
    void CallView(const char* name, const char* signature, ...) {
        jclass cls = env_->GetObjectClass(view_);
        jmethodID m = env_->GetMethodID(cls, name, signature);
        // The method ID stays usable after this, because the live view object keeps its class
        // loaded.
        env_->DeleteLocalRef(cls);
        ASSERT_NE(m, nullptr) << name;
        va_list args;
        // Started only after the ASSERT above, whose early return would otherwise skip va_end.
        va_start(args, signature);
        env_->CallVoidMethodV(view_, m, args);
        va_end(args);
        ASSERT_FALSE(env_->ExceptionCheck()) << name;
    }
    // A touch through the Java view's own arrays of ten.
    void Touch(int action, std::vector<float> x, std::vector<float> y, std::vector<int> ids) {
        // Each vector sets the length of its own array; the callers here pass three of equal
        // length.
        jfloatArray jx = env_->NewFloatArray(jsize(x.size()));
        jfloatArray jy = env_->NewFloatArray(jsize(y.size()));
        jintArray jid = env_->NewIntArray(jsize(ids.size()));
        env_->SetFloatArrayRegion(jx, 0, jsize(x.size()), x.data());
        env_->SetFloatArrayRegion(jy, 0, jsize(y.size()), y.data());
        env_->SetIntArrayRegion(jid, 0, jsize(ids.size()), reinterpret_cast<const jint*>(ids.data()));
        CallView("touch", "(I[F[F[I)V", action, jx, jy, jid);
        env_->DeleteLocalRef(jx);
        env_->DeleteLocalRef(jy);
        env_->DeleteLocalRef(jid);
    }

    std::unique_ptr<RecordingApp> app_;
    std::unique_ptr<ManualClock> clock_;
    // A local reference, valid for the test that made it.
    jobject view_ = nullptr;
};

TEST_F(NativeGLApplicationTest, ASurfaceLifeDrivenByTheJavaView) {
    // The last argument matches the five frames drawn before the pause; two more follow the
    // resume.
    CallView("runSurfaceLife", "(III)V", 800, 480, 5);
    // Each update is 0 because the clock is never advanced. The touch goes down at (10,20), moves
    // to (15,20) and lifts at (15,25), and each event's previous position is the current one of
    // the event before.
    EXPECT_EQ(Join(app_->log),
              "init\n"
              "surface 800x480\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "touch [2013 0 (10,20)<-(10,20)]\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "touch [2013 2 (15,20)<-(10,20)]\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "touch [2013 1 (15,25)<-(15,20)]\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "pause\n"
              "resume\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "update 0\n"
              "render 0,0,800,480\n"
              "destroy\n");
    // The logical size reached the Java array; the view object is held globally.
    jclass cls = env_->GetObjectClass(view_);
    // "[F" is the JNI signature of a float array, here the field of the view that receives the
    // logical size.
    jfieldID f = env_->GetFieldID(cls, "logicalSize", "[F");
    env_->DeleteLocalRef(cls);
    auto size = static_cast<jfloatArray>(env_->GetObjectField(view_, f));
    float values[2] = {};
    env_->GetFloatArrayRegion(size, 0, 2, values);
    env_->DeleteLocalRef(size);
    EXPECT_EQ(values[0], 960);
    EXPECT_EQ(values[1], 640);
    // Two references to one object can have different handle values, so the objects are compared
    // and not the handles.
    EXPECT_TRUE(env_->IsSameObject(GetTheApp()->GetJavaView(), view_));
    // A local reference would end with the native call that received it, while the shell keeps the
    // view between calls.
    EXPECT_EQ(env_->GetObjectRefType(GetTheApp()->GetJavaView()), JNIGlobalRefType);
}

TEST_F(NativeGLApplicationTest, FrameTimesFollowTheMonotonicClock) {
    CallView("init", "()V");
    CallView("onSurfaceChanged", "(II)V", 320, 200);
    // Drops the lines for init and the surface change, so the log holds only frames and pauses.
    app_->log.clear();
    CallView("onDrawFrame", "()V");  // the first frame gets 0
    clock_->Advance(16);
    CallView("onDrawFrame", "()V");
    // These 300000 ms pass before the pause is reported and must not turn up in any frame.
    clock_->Advance(5 * 60 * 1000);  // paused for minutes
    CallView("onPause", "()V");
    CallView("onDrawFrame", "()V");  // nothing while paused
    // The "update 0" after "resume" comes from this call, as the test asks for no frame until the
    // clock has moved on. It restarts the timing, so the next frame gets 17 and not 300017.
    CallView("onResume", "()V");
    clock_->Advance(17);
    CallView("onDrawFrame", "()V");
    EXPECT_EQ(Join(app_->log),
              "update 0\nrender 0,0,320,200\n"
              "update 16\nrender 0,0,320,200\n"
              "pause\n"
              "resume\nupdate 0\nrender 0,0,320,200\n"
              "update 17\nrender 0,0,320,200\n");
}

TEST_F(NativeGLApplicationTest, AClockAtZeroStillStartsFramesAndNeverGoesNegative) {
    // A monotonic source reading 0 must not read as "no frame yet" over and over, nor can a reading
    // below the previous one give a negative frame time.
    static int64_t now = 0;
    // The lambda captures nothing and reads a static, so it can serve as a plain function. The
    // former source is kept to be put back below.
    MillisSource previous = SetMonotonicSource([]() { return now; });
    CallView("init", "()V");
    // An empty surface does not stop the frames: they are rendered with bounds of 0 by 0.
    CallView("onSurfaceChanged", "(II)V", 0, 0);
    app_->log.clear();
    now = 0;
    CallView("onDrawFrame", "()V");
    now = 30;
    CallView("onDrawFrame", "()V");
    now = 10;
    CallView("onDrawFrame", "()V");
    // Restored before the check, so that neither the clock's tear-down nor later tests meet this
    // source.
    SetMonotonicSource(previous);
    // The 29 shows that the reading of 0 was counted as 1: 30 - 1 = 29. The step from 30 back to
    // 10 gives 0 instead of -20.
    EXPECT_EQ(Join(app_->log),
              "update 0\nrender 0,0,0,0\nupdate 29\nrender 0,0,0,0\nupdate 0\nrender 0,0,0,0\n");
}

TEST_F(NativeGLApplicationTest, TwoPointersDownThenOneUpThenCancel) {
    CallView("init", "()V");
    app_->log.clear();
    // Actions are 0 down, 1 up, 2 move and 3 cancel. One down with two entries begins both
    // pointers at once.
    Touch(0, {1, 2}, {3, 4}, {0, 1});
    // The up names only pointer 0, yet the event lists both; pointer 1 still reads as began
    // because it has not moved.
    Touch(1, {1}, {3}, {0});
    Touch(2, {5}, {6}, {1});
    Touch(3, {5}, {6}, {1});  // cancel: no event, everything dropped
    Touch(2, {7}, {8}, {1});  // the pointer is no longer tracked
    Touch(9, {7}, {8}, {1});  // an unknown action reports what is tracked
    // Six touches give five lines, since the cancel sends no event. The last two are bare because
    // a move of an untracked pointer does not begin it.
    EXPECT_EQ(Join(app_->log),
              "touch [2013 0 (1,3)<-(1,3)] [2014 0 (2,4)<-(2,4)]\n"
              "touch [2013 1 (1,3)<-(1,3)] [2014 0 (2,4)<-(2,4)]\n"
              "touch [2014 2 (5,6)<-(2,4)]\n"
              "touch\n"
              "touch\n");
}

// The number of points used is the smallest of the count, the three array lengths and ten. So 3
// with arrays of 2 gives 2, 12 gives 10, and 5 with a y array of 1 gives 1. A missing array or a
// negative count gives none.
TEST_F(NativeGLApplicationTest, PointerCountsBeyondTheArraysAreClamped) {
    CallView("init", "()V");
    app_->log.clear();
    struct Case {
        int count, xLength, yLength, idLength;
        bool nullY;
        int expectedPoints;
    } cases[] = {
        {3, 2, 2, 2, false, 2}, {12, 12, 12, 12, false, 10}, {5, 5, 1, 5, false, 1},
        {5, 5, 5, 0, false, 0}, {2, 2, 2, 2, true, 0},       {-4, 3, 3, 3, false, 0},
    };
    for (const Case& c : cases) {
        jfloatArray x = env_->NewFloatArray(c.xLength);
        jfloatArray y = c.nullY ? nullptr : env_->NewFloatArray(c.yLength);
        jintArray ids = env_->NewIntArray(c.idLength);
        std::vector<jint> values(size_t(c.idLength));
        for (int i = 0; i < c.idLength; ++i) values[size_t(i)] = i;
        env_->SetIntArrayRegion(ids, 0, c.idLength, values.data());
        // Calls the entry directly, because the count and the array lengths have to disagree here.
        Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent(env_, view_, c.count, 0, x,
                                                                                   y, ids);
        ASSERT_FALSE(env_->ExceptionCheck()) << c.count;
        TouchEvent e;
        app_->log.clear();
        // An up with a count of 0 names no pointer, so it changes nothing and makes the shell
        // report all it tracks.
        Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent(env_, view_, 0, 1, x, y,
                                                                                   ids);
        EXPECT_EQ(app_->log.size(), 1u);
        // What the down began is all still tracked now.
        int points = 0;
        if (!app_->log.empty()) {
            // The log writes one bracket per point, so counting them counts the points.
            for (char ch : app_->log[0]) points += ch == '[';
        }
        EXPECT_EQ(points, c.expectedPoints)
            << c.count << " " << c.xLength << " " << c.yLength << " " << c.idLength;
        // Empties the tracker for the next case, whose count would otherwise include these
        // pointers.
        GetTheApp()->OnTouchArrays(0, NativeGLApplication::kActionCancel, nullptr, nullptr, nullptr, 0);
        app_->log.clear();
        env_->DeleteLocalRef(x);
        if (y) env_->DeleteLocalRef(y);
        env_->DeleteLocalRef(ids);
    }
}

TEST_F(NativeGLApplicationTest, NothingReachesAMissingApplication) {
    // The game object still exists but is detached, so its log shows whether any call slips
    // through.
    GetTheApp()->AttachApplication(nullptr);
    CallView("init", "()V");
    CallView("onSurfaceChanged", "(II)V", 64, 48);
    CallView("onDrawFrame", "()V");
    Touch(0, {1}, {1}, {0});
    CallView("onPause", "()V");
    CallView("onResume", "()V");
    CallView("onKeyDown", "(I)V", 4);
    jfloatArray out = env_->NewFloatArray(2);
    CallView("getRequiredLogicalSize", "([F)V", out);
    // Starts at -1 so that the zeros below prove the array was written even with no game to ask.
    float values[2] = {-1, -1};
    env_->GetFloatArrayRegion(out, 0, 2, values);
    env_->DeleteLocalRef(out);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    CallView("destroy", "()V");
    EXPECT_TRUE(app_->log.empty()) << Join(app_->log);
    // The bounds are the view's own state and were kept; a touch before attaching left no pointer.
    EXPECT_EQ(GetTheApp()->GetBounds().width, 64);
    GetTheApp()->AttachApplication(app_.get());
    CallView("init", "()V");
    // Pointer 0 went down while nothing was attached; the bare "touch" for this move shows that it
    // was not tracked.
    Touch(2, {1}, {1}, {0});
    EXPECT_EQ(Join(app_->log), "init\ntouch\n");
    // A logical-size array shorter than two gets what fits.
    jfloatArray one = env_->NewFloatArray(1);
    CallView("getRequiredLogicalSize", "([F)V", one);
    float width = 0;
    env_->GetFloatArrayRegion(one, 0, 1, &width);
    env_->DeleteLocalRef(one);
    EXPECT_EQ(width, 960);
    // A null array must be passed over quietly, as CallView fails on a pending exception.
    CallView("getRequiredLogicalSize", "([F)V", static_cast<jfloatArray>(nullptr));
}

// -Xcheck:jni warns when a frame holds more live local references than its capacity and a margin
// (16 + 32 here): a thousand frames and touches would pass that with one leaked reference each.
TEST_F(NativeGLApplicationTest, AThousandFramesLeaveNoLocalReferences) {
    // All calls in the loop go to the entries directly. Through Java, the VM would free an entry's
    // local references when it returns; here they stay in this frame and add up.
    ASSERT_EQ(env_->PushLocalFrame(16), 0);
    jfloatArray x = env_->NewFloatArray(10);
    jfloatArray y = env_->NewFloatArray(10);
    jintArray ids = env_->NewIntArray(10);
    jfloatArray out = env_->NewFloatArray(2);
    Java_com_tarnwick_android_framework_game_view_NativeGLAppView_init(env_, view_);
    for (int i = 0; i < 1000; ++i) {
        clock_->Advance(16);
        // The action cycles through down, up and move. New Java arrays are zeroed, so it is always
        // pointer 0 at (0,0).
        Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onTouchEvent(env_, view_, 1, i % 3, x,
                                                                                   y, ids);
        Java_com_tarnwick_android_framework_game_view_NativeGLAppView_onDrawFrame(env_, view_);
        Java_com_tarnwick_android_framework_game_view_NativeGLAppView_getRequiredLogicalSize(env_, view_,
                                                                                             out);
        // Any JNI call's exit is where the capacity is checked.
        env_->ExceptionCheck();
        env_->GetArrayLength(out);
    }
    Java_com_tarnwick_android_framework_game_view_NativeGLAppView_destroy(env_, view_);
    env_->PopLocalFrame(nullptr);
    // One update for each frame drawn, so the loop did run the whole path and did not pass by
    // doing nothing.
    EXPECT_EQ(app_->updates, 1000);
    std::string output = TestJvm::TakeOutput();
    EXPECT_FALSE(TestJvm::HasJniWarning(output)) << output;
}

// The check above only means something if the VM does report a leak of that kind.
TEST_F(NativeGLApplicationTest, TheLocalReferenceProbeSeesALeak) {
    ASSERT_EQ(env_->PushLocalFrame(16), 0);
    // A hundred references exceed the 16 + 32 = 48 at which the VM warns.
    for (int i = 0; i < 100; ++i) env_->NewFloatArray(1);
    // The leak alone prints nothing; the capacity is checked when a JNI call like this one
    // returns.
    env_->GetArrayLength(static_cast<jarray>(env_->NewFloatArray(1)));
    // Frees all the references made since the push, so the leak stays within this test.
    env_->PopLocalFrame(nullptr);
    std::string output = TestJvm::TakeOutput();
    EXPECT_TRUE(TestJvm::HasJniWarning(output)) << output;
}

}  // namespace
}  // namespace android
}  // namespace platform
}  // namespace tw
