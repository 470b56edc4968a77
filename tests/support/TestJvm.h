#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

namespace tw {
namespace test {

// The test process's Java VM, started on first use with -Xcheck:jni and the class path of our
// Java classes (platform/java). A process can start only one VM; it lives until the process ends.
//
// Run JNI test programs with ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0
// (the VM handles its own SIGSEGV) and keep them out of the ThreadSanitizer stage.
class TestJvm {
  public:
    // Null (with a test failure) when the VM cannot start.
    static JavaVM* Get();
    // The calling thread's environment; the thread that started the VM is attached.
    static JNIEnv* Env();
    // Everything the VM printed (its -Xcheck:jni reports among it) since the last call.
    static std::string TakeOutput();
    // True when the text holds a JNI misuse report of -Xcheck:jni.
    static bool HasJniWarning(const std::string& output);
    // Binds a native method of a class on the class path, e.g. an exported Java_... entry.
    static bool RegisterNative(const char* className, const char* name, const char* signature,
                               void* function);
};

// A fixture for JNI tests: each test runs in its own local frame and fails when the VM reported
// JNI misuse or an exception is left pending.
class JniTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    JNIEnv* env_ = nullptr;
};

}  // namespace test
}  // namespace tw
