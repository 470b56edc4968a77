/*
 * Checks the native helper that keeps the Java VM, the application context, the asset manager and
 * the folder paths, and that calls Java by class and method name. Most tests first run the Java
 * class's static init, which lands in the native entry registered by the fixture, and then call
 * the helper against a probe class with known answers. Failed calls must give a neutral value and
 * leave no exception pending. The helper's state is static, so TearDown finalizes it after each
 * test. Other tests cover native threads, string conversion, local references, assets and logging.
 */
#include "framework/platform/android/AndroidHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "framework/core/Log.h"
#include "framework/core/Ref.h"
#include "framework/io/FileSystem.h"
#include "framework/platform/android/shim/AndroidNdkShim.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestJvm.h"

// Declared here so that the fixture can take its address and bind it to the Java method. The
// parameters after the class must agree with kInitSignature.
extern "C" JNIEXPORT void JNICALL Java_com_tarnwick_android_framework_game_AndroidHelper_init(
    JNIEnv* env, jclass, jobject context, jobject assetManager, jstring card, jstring data, jstring docs);

namespace tw {
namespace platform {
namespace android {
namespace {

using test::JniTest;
using test::TempDir;
using test::TestJvm;

const char kProbe[] = "com/tarnwick/android/framework/game/testing/JniProbe";
const char kHelper[] = "com/tarnwick/android/framework/game/AndroidHelper";
// The context and the asset manager are declared as plain Object, so the tests can pass a probe
// and a test manager in place of the Android classes.
const char kInitSignature[] =
    "(Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class AndroidHelperTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        // Registration lasts for the process, so the static runs it once and later tests reuse the
        // result.
        static bool registered = TestJvm::RegisterNative(
            kHelper, "init", kInitSignature,
            reinterpret_cast<void*>(&Java_com_tarnwick_android_framework_game_AndroidHelper_init));
        ASSERT_TRUE(registered);
    }
    void TearDown() override {
        // Without this, the objects of one test would still be held in the next, and the test of
        // the state before init would depend on the test order.
        AndroidHelper::Finalize();
        JniTest::TearDown();
    }

    // With no arg the constructor is called without arguments, so a signature that takes one needs
    // a non-null arg. The result is a local reference that belongs to the caller.
    jobject NewObject(const char* className, const char* signature = "()V", jstring arg = nullptr) {
        jclass cls = env_->FindClass(className);
        EXPECT_NE(cls, nullptr) << className;
        if (!cls) return nullptr;
        jmethodID ctor = env_->GetMethodID(cls, "<init>", signature);
        jobject obj = arg ? env_->NewObject(cls, ctor, arg) : env_->NewObject(cls, ctor);
        env_->DeleteLocalRef(cls);
        return obj;
    }
    jobject NewAssetManager(const std::string& root) {
        jstring r = env_->NewStringUTF((root + "/").c_str());
        jobject manager = NewObject("com/tarnwick/android/framework/game/testing/TestAssetManager",
                                    "(Ljava/lang/String;)V", r);
        env_->DeleteLocalRef(r);
        return manager;
    }
    // Calls the Java side's init, which enters the native entry as on a device.
    void JavaInit(jobject context, jobject assetManager, const char* card, const char* data,
                  const char* docs) {
        jclass helper = env_->FindClass(kHelper);
        ASSERT_NE(helper, nullptr);
        jmethodID init = env_->GetStaticMethodID(helper, "init", kInitSignature);
        ASSERT_NE(init, nullptr);
        // A null C string stays a null Java string, while "" becomes an empty one, so both forms
        // can be sent through init.
        jstring c = card ? env_->NewStringUTF(card) : nullptr;
        jstring d = data ? env_->NewStringUTF(data) : nullptr;
        jstring o = docs ? env_->NewStringUTF(docs) : nullptr;
        env_->CallStaticVoidMethod(helper, init, context, assetManager, c, d, o);
        ASSERT_FALSE(env_->ExceptionCheck());
        // The casts give the list a single element type. Null entries are skipped, as they never
        // became references.
        for (jobject ref : {static_cast<jobject>(c), static_cast<jobject>(d), static_cast<jobject>(o)})
            if (ref) env_->DeleteLocalRef(ref);
        env_->DeleteLocalRef(helper);
    }
    void InitWithProbe() {
        jobject context = NewObject(kProbe);
        JavaInit(context, nullptr, "", "", "");
        // The local reference can go at once, because the helper keeps a global reference of its
        // own.
        env_->DeleteLocalRef(context);
    }
};

// The JVM runs and env_ is valid here, yet the helper has not been told of either. Each call must
// therefore answer its neutral value without touching Java.
TEST_F(AndroidHelperTest, BeforeInitNothingReachesJava) {
    EXPECT_EQ(AndroidHelper::GetJVM(), nullptr);
    EXPECT_EQ(AndroidHelper::GetJNIEnv(), nullptr);
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "answerInt", "()I"), 0);
    EXPECT_FALSE(AndroidHelper::CallJavaObjectStaticMethodReturingBool(kProbe, "answerBool", "()Z"));
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingObject(kProbe, "answerObject",
                                                                      "()Ljava/lang/String;"),
              nullptr);
    EXPECT_EQ(AndroidHelper::OpenAssetAsJavaStream("a.txt"), nullptr);
    EXPECT_EQ(AndroidHelper::GetNativeAssetManager(), nullptr);
    jstring s = env_->NewStringUTF("text");
    EXPECT_TRUE(AndroidHelper::StringFromJavaString(s).IsEmpty());  // no environment yet
}

TEST_F(AndroidHelperTest, InitEntryKeepsTheObjectsAndFolders) {
    jobject context = NewObject(kProbe);
    jobject manager = NewAssetManager("/tmp");
    JavaInit(context, manager, "/x/card", "/data/files", "/x/docs/");
    EXPECT_NE(AndroidHelper::GetJVM(), nullptr);
    // The test thread is already attached, so the helper must find its existing environment.
    EXPECT_EQ(AndroidHelper::GetJNIEnv(), env_);
    EXPECT_TRUE(env_->IsSameObject(AndroidHelper::GetApplicationContext(), context));
    EXPECT_TRUE(env_->IsSameObject(AndroidHelper::GetAssetManager(), manager));
    // A local reference would become invalid when the native init returns to Java, so the helper
    // has to hold a global one.
    EXPECT_EQ(env_->GetObjectRefType(AndroidHelper::GetApplicationContext()), JNIGlobalRefType);
    // A missing slash is added, and the one already at the end of the docs path is not doubled.
    EXPECT_EQ(AndroidHelper::GetCardPath(), "/x/card/");
    EXPECT_EQ(AndroidHelper::GetDataPath(), "/data/files/");
    EXPECT_EQ(AndroidHelper::GetDocsPath(), "/x/docs/");
    // A second init replaces the folders: an empty string and a null both leave the path empty,
    // and the earlier value does not survive.
    JavaInit(context, manager, "", nullptr, "");
    EXPECT_TRUE(AndroidHelper::GetCardPath().IsEmpty());
    EXPECT_TRUE(AndroidHelper::GetDataPath().IsEmpty());
}

TEST_F(AndroidHelperTest, SecondInitReleasesTheFirstReferences) {
    jobject first = NewObject(kProbe);
    // A weak reference does not keep the object alive, so it can tell when the last strong one is
    // gone.
    jweak watch = env_->NewWeakGlobalRef(first);
    JavaInit(first, nullptr, "", "", "");
    // The test's own local reference must be dropped, or the object would stay reachable whatever
    // the helper does.
    env_->DeleteLocalRef(first);
    jobject second = NewObject(kProbe);
    JavaInit(second, nullptr, "", "", "");
    // Only the helper's old global reference could keep the first context alive.
    jclass system = env_->FindClass("java/lang/System");
    jmethodID gc = env_->GetStaticMethodID(system, "gc", "()V");
    // System.gc is only a request, so it is repeated up to 20 times. A cleared weak reference
    // compares equal to null and ends the loop early.
    for (int i = 0; i < 20 && !env_->IsSameObject(watch, nullptr); ++i)
        env_->CallStaticVoidMethod(system, gc);
    EXPECT_TRUE(env_->IsSameObject(watch, nullptr));
    EXPECT_TRUE(env_->IsSameObject(AndroidHelper::GetApplicationContext(), second));
    env_->DeleteWeakGlobalRef(watch);
}

TEST_F(AndroidHelperTest, FolderPathsEndInASlash) {
    struct {
        const char* given;
        const char* stored;
    } cases[] = {{"/data/files", "/data/files/"}, {"/data/files/", "/data/files/"}, {"", ""}, {"a", "a/"}};
    // No init is needed for the setters. An empty path stays empty, since adding a slash would
    // turn it into the root folder.
    for (auto c : cases) {
        AndroidHelper::SetDataPath(c.given);
        AndroidHelper::SetDocsPath(c.given);
        AndroidHelper::SetCardPath(c.given);
        EXPECT_EQ(AndroidHelper::GetDataPath(), c.stored);
        EXPECT_EQ(AndroidHelper::GetDocsPath(), c.stored);
        EXPECT_EQ(AndroidHelper::GetCardPath(), c.stored);
    }
    // The paths are static, so they are emptied again for the tests that follow.
    AndroidHelper::SetDataPath("");
    AndroidHelper::SetDocsPath("");
    AndroidHelper::SetCardPath("");
}

TEST_F(AndroidHelperTest, StaticCallsAnswerOrFallBack) {
    InitWithProbe();
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "answerInt", "()I"), 42);
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "sum", "(II)I", 40, 2), 42);
    EXPECT_TRUE(AndroidHelper::CallJavaObjectStaticMethodReturingBool(kProbe, "answerBool", "()Z"));
    EXPECT_FLOAT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingFloat(kProbe, "answerFloat", "()F"),
                    1.5f);
    // The 2.0 for the float parameter is passed as a double, which is what C varargs make of a
    // float anyway. The expected result is 2.0 * 1.5 = 3.0.
    EXPECT_FLOAT_EQ(
        AndroidHelper::CallJavaObjectStaticMethodReturingFloat(kProbe, "scale", "(FD)F", 2.0, 1.5), 3.0f);
    // The counter lives in the Java class and may already have been raised, so only the difference
    // of 1 is checked.
    int before = AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "voidCallCount", "()I");
    AndroidHelper::CallJavaObjectStaticMethodReturingVoid(kProbe, "answerVoid", "()V");
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "voidCallCount", "()I"),
              before + 1);
    // The echo sends non-ASCII text into Java and back, which covers object arguments and object
    // results along with both conversions.
    jstring arg = AndroidHelper::JavaStringFromString(env_, "中文");
    jobject echoed = AndroidHelper::CallJavaObjectStaticMethodReturingObject(
        env_, kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", arg);
    EXPECT_EQ(AndroidHelper::StringFromJavaString(env_, static_cast<jstring>(echoed)), "中文");

    // Throwing, missing and mistyped methods and missing classes: 0, false, 0.0, null or nothing,
    // with nothing left pending.
    struct Target {
        // "throw" is only a stem: each call below adds its return type, giving for example
        // "throwInt". The other two names are used as they are.
        const char* cls;
        const char* name;
    } failing[] = {{kProbe, "throw"}, {kProbe, "absent"}, {"com/tarnwick/NoSuchClass", "answer"}};
    for (auto t : failing) {
        std::string n(t.name);
        EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(
                      t.cls, (n + (n == "throw" ? "Int" : "")).c_str(), "()I"),
                  0);
        // The check follows each call directly, because an exception left pending would spoil the
        // next JNI call and hide which one caused it.
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_FALSE(AndroidHelper::CallJavaObjectStaticMethodReturingBool(
            t.cls, (n + (n == "throw" ? "Bool" : "")).c_str(), "()Z"));
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingFloat(
                      t.cls, (n + (n == "throw" ? "Float" : "")).c_str(), "()F"),
                  0.0f);
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingObject(
                      t.cls, (n + (n == "throw" ? "Object" : "")).c_str(), "()Ljava/lang/String;"),
                  nullptr);
        EXPECT_FALSE(env_->ExceptionCheck());
        AndroidHelper::CallJavaObjectStaticMethodReturingVoid(
            t.cls, (n + (n == "throw" ? "Void" : "")).c_str(), "()V");
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    // answerInt exists with the signature ()I, so asking for ()Z makes the method look-up fail, as
    // a missing name does.
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "answerInt", "()Z"),
              0);  // wrong signature
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(AndroidHelper::CallJavaObjectStaticMethodReturingInt(nullptr, "answerInt", "()I"), 0);
}

TEST_F(AndroidHelperTest, InstanceCallsAndFields) {
    InitWithProbe();
    jobject probe = NewObject(kProbe);
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(probe, "count"), 14);
    AndroidHelper::CallJavaObjectMethodReturingVoid(probe, "touch");
    AndroidHelper::CallJavaObjectMethodReturingVoid(env_, probe, "touch");
    // One touch went through each overload, with and without an environment, so a count of 2 shows
    // that both reached the same object.
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(env_, probe, "touches"), 2);
    jobject name = AndroidHelper::CallJavaObjectMethodReturingObject(probe, "name", "()Ljava/lang/String;");
    EXPECT_EQ(AndroidHelper::StringFromJavaString(static_cast<jstring>(name)), "probe");
    EXPECT_EQ(AndroidHelper::GetJavaObjectIntField(probe, "value"), 7);

    // The first group calls methods that throw and the second names that do not exist. Both end in
    // 0, null or nothing, with the exception cleared.
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(probe, "failInt"), 0);
    EXPECT_FALSE(env_->ExceptionCheck());
    AndroidHelper::CallJavaObjectMethodReturingVoid(probe, "failVoid");
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingObject(probe, "failObject", "()Ljava/lang/String;"),
              nullptr);
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(probe, "missing"), 0);
    AndroidHelper::CallJavaObjectMethodReturingVoid(probe, "missing");
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingObject(probe, "missing", "()Ljava/lang/String;"),
              nullptr);
    EXPECT_EQ(AndroidHelper::GetJavaObjectIntField(probe, "missing"), 0);
    EXPECT_FALSE(env_->ExceptionCheck());
    // A null object gives the neutral value too.
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(nullptr, "count"), 0);
}

TEST_F(AndroidHelperTest, JavaStringsConvertToUtf8) {
    InitWithProbe();
    EXPECT_TRUE(AndroidHelper::StringFromJavaString(env_, nullptr).IsEmpty());
    EXPECT_TRUE(AndroidHelper::StringFromJavaString(nullptr).IsEmpty());
    // The texts cover empty, ASCII, two-byte, three-byte and four-byte UTF-8. The last one is
    // written as raw bytes.
    const char* texts[] = {"", "plain", "é中文", "😀 smile", "\xF0\x9F\x8E\xB4"};
    for (const char* text : texts) {
        jstring s = AndroidHelper::JavaStringFromString(env_, text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(AndroidHelper::StringFromJavaString(env_, s), text);
        env_->DeleteLocalRef(s);
    }
    // One emoji is one code point in UTF-8, not two encoded surrogates.
    jchar pair[] = {0xD83D, 0xDE00};
    jstring emoji = env_->NewString(pair, 2);
    String utf8 = AndroidHelper::StringFromJavaString(env_, emoji);
    EXPECT_EQ(utf8.Length(), 4);
    EXPECT_EQ(utf8, "\xF0\x9F\x98\x80");
    // A high surrogate with no partner has no UTF-8 form, so it becomes U+FFFD, the bytes EF BF
    // BD. The expected literal is split because "\xBDb" would read the b as another hex digit.
    jchar lone[] = {'a', 0xD800, 'b'};
    jstring broken = env_->NewString(lone, 3);
    EXPECT_EQ(AndroidHelper::StringFromJavaString(env_, broken),
              "a\xEF\xBF\xBD"
              "b");
    // C3 opens a two-byte sequence that never ends, so the other direction also puts U+FFFD in its
    // place and keeps the x.
    jstring fromBad = AndroidHelper::JavaStringFromString(env_, "x\xC3");
    EXPECT_EQ(AndroidHelper::StringFromJavaString(env_, fromBad), "x\xEF\xBF\xBD");
}

TEST_F(AndroidHelperTest, NativeThreadAttachesOnDemandAndDetachesAtItsEnd) {
    InitWithProbe();
    int answer = 0, remembered = 0;
    bool sameEnv = false;
    std::thread worker([&] {
        // The first call attaches this thread to the VM, and the second must find the same
        // environment again.
        JNIEnv* env = AndroidHelper::GetJNIEnv();
        sameEnv = env != nullptr && env == AndroidHelper::GetJNIEnv();
        // An application class, reached from a thread that native code attached.
        answer = AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "answerInt", "()I");
        remembered = AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "rememberCaller", "()I");
    });
    // The worker only stores its results; they are compared after the join, which also guarantees
    // that the thread's end, and with it the detach, is over.
    worker.join();
    EXPECT_TRUE(sameEnv);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(remembered, 1);
    // A detached thread is no longer alive on the Java side.
    EXPECT_FALSE(AndroidHelper::CallJavaObjectStaticMethodReturingBool(kProbe, "lastCallerAlive", "()Z"));
}

// On a device the application's classes come from their own class loader, which a thread
// attached from native code does not see; the helpers reach them through the loader of the
// context's class, cached at init.
TEST_F(AndroidHelperTest, NativeThreadsReachApplicationClassesThroughTheCachedLoader) {
    const char kIsolated[] = "com/tarnwick/android/framework/game/isolated/IsolatedContext";
    // Every call is checked at once, as -Xcheck:jni wants.
    auto ok = [this](auto value) {
        EXPECT_FALSE(env_->ExceptionCheck());
        return value;
    };
    // Builds a URLClassLoader for a separate jar: a File gives a URI, the URI a URL, and a
    // one-element URL array goes to the loader's constructor.
    jclass fileClass = ok(env_->FindClass("java/io/File"));
    jstring jarPath = ok(env_->NewStringUTF(KRO_JAVA_ISOLATED_JAR));
    jmethodID fileInit = ok(env_->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"));
    jobject jar = ok(env_->NewObject(fileClass, fileInit, jarPath));
    jmethodID toUri = ok(env_->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;"));
    jobject uri = ok(env_->CallObjectMethod(jar, toUri));
    jclass uriClass = ok(env_->FindClass("java/net/URI"));
    jmethodID toUrl = ok(env_->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;"));
    jobject url = ok(env_->CallObjectMethod(uri, toUrl));
    jclass urlClass = ok(env_->FindClass("java/net/URL"));
    jobjectArray urls = ok(env_->NewObjectArray(1, urlClass, url));
    jclass loaderClass = ok(env_->FindClass("java/net/URLClassLoader"));
    jmethodID loaderInit = ok(env_->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"));
    jobject loader = ok(env_->NewObject(loaderClass, loaderInit, urls));
    jmethodID loadClass =
        ok(env_->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"));
    // ClassLoader.loadClass wants the name with dots, whereas JNI's FindClass wants slashes as in
    // kIsolated.
    jstring dotted = ok(env_->NewStringUTF("com.tarnwick.android.framework.game.isolated.IsolatedContext"));
    jclass isolated = ok(static_cast<jclass>(env_->CallObjectMethod(loader, loadClass, dotted)));
    ASSERT_NE(isolated, nullptr);
    jmethodID isolatedInit = ok(env_->GetMethodID(isolated, "<init>", "()V"));
    jobject context = ok(env_->NewObject(isolated, isolatedInit));
    ASSERT_NE(context, nullptr);
    // The context comes from the separate loader, so that is the loader init has to remember.
    JavaInit(context, nullptr, "", "", "");

    // Starts as true, so the check below passes only if the worker really looked and found
    // nothing.
    bool plainLookupFound = true;
    int answer = 0;
    std::thread worker([&] {
        JNIEnv* env = AndroidHelper::GetJNIEnv();
        jclass plain = env->FindClass(kIsolated);
        // A failed FindClass leaves an exception pending, which has to be cleared before the
        // helper makes further JNI calls on this thread.
        if (env->ExceptionCheck()) env->ExceptionClear();
        plainLookupFound = plain != nullptr;
        if (plain) env->DeleteLocalRef(plain);
        answer = AndroidHelper::CallJavaObjectStaticMethodReturingInt(kIsolated, "answer", "()I");
    });
    worker.join();
    EXPECT_FALSE(plainLookupFound);  // the plain look-up fails, as on a device
    EXPECT_EQ(answer, 4242);
}

// -Xcheck:jni reports local references beyond a frame's capacity; the fixture fails on that.
TEST_F(AndroidHelperTest, NoLocalReferenceGrowthOverManyCalls) {
    InitWithProbe();
    jobject probe = NewObject(kProbe);
    jstring text = env_->NewStringUTF("x");
    // A single reference leaked per round would build up to 10000 in this frame. The round mixes
    // calls that succeed, a method that is absent and, in ten rounds, one that throws, since error
    // paths must free their references as well.
    for (int i = 0; i < 10000; ++i) {
        AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "answerInt", "()I");
        AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "absent", "()I");
        AndroidHelper::CallJavaObjectMethodReturingInt(probe, "count");
        AndroidHelper::CallJavaObjectMethodReturingVoid(probe, "touch");
        AndroidHelper::GetJavaObjectIntField(probe, "value");
        AndroidHelper::StringFromJavaString(env_, text);
        jobject r = AndroidHelper::CallJavaObjectStaticMethodReturingObject(kProbe, "answerObject",
                                                                            "()Ljava/lang/String;");
        // An object result is a local reference handed to the caller, so the test frees it or
        // would cause the growth itself.
        env_->DeleteLocalRef(r);
        if (i % 1000 == 0) AndroidHelper::CallJavaObjectStaticMethodReturingInt(kProbe, "throwInt", "()I");
    }
    EXPECT_FALSE(TestJvm::HasJniWarning(TestJvm::TakeOutput()));
}

// The check above would see a leak: a deliberate one shows up.
TEST_F(AndroidHelperTest, LeakCheckSeesALeak) {
    // JNI promises room for only 16 local references by default, so 100 unreleased strings go well
    // past it.
    for (int i = 0; i < 100; ++i) env_->NewStringUTF("leak");
    EXPECT_TRUE(TestJvm::HasJniWarning(TestJvm::TakeOutput()));
}

TEST_F(AndroidHelperTest, AssetsThroughTheAssetManager) {
    TempDir dir;
    TempDir::WriteFile(dir / "dat/item.dat", "0123456789");
    jobject context = NewObject(kProbe);
    jobject manager = NewAssetManager(dir.Path());
    // The data folder is given without a slash and does not exist yet; the docs folder stays empty
    // for the last check.
    JavaInit(context, manager, "", (dir / "data").c_str(), "");

    jobject stream = AndroidHelper::OpenAssetAsJavaStream("dat/item.dat");
    ASSERT_NE(stream, nullptr);
    // InputStream.read answers the byte as an int, so the first byte of the file is the character
    // '0'.
    EXPECT_EQ(AndroidHelper::CallJavaObjectMethodReturingInt(stream, "read"), '0');
    AndroidHelper::CloseJavaStream(stream);
    EXPECT_EQ(AndroidHelper::OpenAssetAsJavaStream("dat/absent.dat"), nullptr);
    EXPECT_FALSE(env_->ExceptionCheck());
    // Closing a null stream must do nothing, so callers can pass on the result of a failed open.
    AndroidHelper::CloseJavaStream(nullptr);

    RegisterDefaultProtocolProviders();
    Ref<IFile> asset(OpenFile("res://dat/item.dat", FileModeRead));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->GetLength(), 10);
    EXPECT_EQ(asset->Seek(4, 0), 4);
    EXPECT_EQ(asset->Tell(), 4);
    char buf[8] = {};
    // From position 4 of 10 only 6 bytes are left, so a request for 8 answers 6. The zeroed buffer
    // then still ends the string for the comparison.
    EXPECT_EQ(asset->Read(buf, 8), 6);
    EXPECT_STREQ(buf, "456789");
    EXPECT_EQ(asset->IsEOF(), 1);
    EXPECT_EQ(asset->Write("x", 1), -1);
    EXPECT_EQ(asset->Close(), 0);
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/absent.dat", FileModeRead)));
    // Assets can only be read: a write answers -1, and opening one for replacement gives no file
    // even though the name exists.
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/item.dat", FileModeReplace)));

    std::filesystem::create_directories(dir / "data");
    Ref<IFile> save(OpenFile("vfs://data/save.dat", FileModeReplace));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->Write("s", 1), 1);
    EXPECT_EQ(save->Close(), 0);
    EXPECT_EQ(TempDir::ReadFile(dir / "data/save.dat"), "s");
    EXPECT_FALSE(Ref<IFile>(OpenFile("vfs://docs/x", FileModeReplace)));  // docs folder not named
    // The providers are registered process-wide, so all three are taken out again for the later
    // tests.
    UnregisterVFSProtocolProvider();
    UnregisterResourceProtocolProvider();
    UnregisterFileProtocolProvider();
}

// The observer is a lambda without captures, so it can hand its result to the test only through
// globals.
std::string g_lastLog;
int g_lastPriority = 0;

TEST_F(AndroidHelperTest, FrameworkLogGoesToThePlatformLog) {
    InitWithProbe();
    SetAndroidLogObserver([](int priority, const char* tag, const char* text) {
        g_lastPriority = priority;
        g_lastLog = std::string(tag) + "|" + text;
    });
    // The text is formatted before it reaches the observer: the tag arrives on its own, and
    // "answer %d" has already become "answer 42".
    tw::Log("answer %d", 42);
    // The observer is removed before the checks, so later log lines cannot overwrite what was
    // recorded.
    SetAndroidLogObserver(nullptr);
    EXPECT_EQ(g_lastPriority, 6);
    EXPECT_EQ(g_lastLog, "game-framework|answer 42");
    // The log sink is process-wide too and is reset, so that later messages do not go through this
    // test's setup.
    SetLogSink(nullptr);
}

}  // namespace
}  // namespace android
}  // namespace platform
}  // namespace tw
