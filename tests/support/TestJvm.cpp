/*
 * Starts the process's one Java VM and catches what it prints, so that a JNI test can fail on
 * misuse the VM only reports as text. The VM hands its output to a hook, which appends it to a
 * shared, locked string; TakeOutput empties that string. JniTest empties it before each test and
 * searches it afterwards for the marks of a -Xcheck:jni report.
 */
#include "tests/support/TestJvm.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tw {
namespace test {

namespace {

std::mutex g_outputMutex;
std::string g_output;

// Every line the VM prints goes through here (the "vfprintf" hook), so -Xcheck:jni reports
// are seen synchronously, whichever stream the VM would have used.
jint JNICALL CaptureVmOutput(FILE* /*stream*/, const char* format, va_list args) {
    // A message longer than 2047 characters is cut here, while the returned n is still its full
    // length, as vfprintf would give.
    char line[2048];
    int n = std::vsnprintf(line, sizeof(line), format, args);
    if (n < 0) return n;
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += line;
    }
    std::fputs(line, stderr);
    return n;
}

JavaVM* g_vm = nullptr;

JavaVM* StartVm() {
    std::string classPath = std::string("-Djava.class.path=") + KRO_JAVA_CLASSES_JAR;
    JavaVMOption options[4];
    options[0].optionString = const_cast<char*>("-Xcheck:jni");
    options[1].optionString = const_cast<char*>(classPath.c_str());
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&CaptureVmOutput);
    options[3].optionString = const_cast<char*>("-Xmx256m");
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 4;
    args.options = options;
    // An option the VM does not know makes the start fail, rather than being dropped silently
    // along with the checks or the output hook.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}

}  // namespace

JavaVM* TestJvm::Get() {
    static std::once_flag once;
    // A failed start is not tried again: g_vm stays null and each later call adds its own test
    // failure.
    std::call_once(once, [] { g_vm = StartVm(); });
    if (!g_vm) ADD_FAILURE() << "the Java VM did not start (class path " << KRO_JAVA_CLASSES_JAR << ")";
    return g_vm;
}

JNIEnv* TestJvm::Env() {
    JavaVM* vm = Get();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // A thread the VM already knows gets its environment here; another one is attached below and
    // stays attached.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

std::string TestJvm::TakeOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    std::string out;
    out.swap(g_output);
    return out;
}

bool TestJvm::HasJniWarning(const std::string& output) {
    return output.find("WARNING in native method:") != std::string::npos ||
           output.find("WARNING: JNI local refs") != std::string::npos ||
           output.find("FATAL ERROR in native method:") != std::string::npos;
}

bool TestJvm::RegisterNative(const char* className, const char* name, const char* signature, void* function) {
    JNIEnv* env = Env();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return false;
    }
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    bool ok = env->RegisterNatives(cls, &method, 1) == JNI_OK;
    // RegisterNatives leaves a Java exception pending when the class has no such native method; it
    // is cleared so that later JNI calls can be made.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ok = false;
    }
    env->DeleteLocalRef(cls);
    return ok;
}

void JniTest::SetUp() {
    env_ = TestJvm::Env();
    ASSERT_NE(env_, nullptr);
    // Output from before this test must not count against it.
    TestJvm::TakeOutput();
    ASSERT_EQ(env_->PushLocalFrame(64), 0);
}

void JniTest::TearDown() {
    if (!env_) return;
    EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
    // Cleared after it is reported, so that one test's exception does not fail the next.
    if (env_->ExceptionCheck()) env_->ExceptionClear();
    env_->PopLocalFrame(nullptr);
    std::string output = TestJvm::TakeOutput();
    EXPECT_FALSE(TestJvm::HasJniWarning(output)) << output;
}

}  // namespace test
}  // namespace tw
