/*
 * Checks bitmap decoding through Java's BitmapFactory against pictures whose true pixels are
 * known. For each test the fixture runs a Python script that writes PNG files with matching raw
 * RGBA files, then installs test versions of the native bitmap calls that count locks. Static
 * fields of the Java factory choose the pixel layout, the row padding and whether decoding throws.
 * Each test sets them, decodes and compares, and TearDown puts the defaults back and requires as
 * many unlocks as locks.
 */
#include "framework/platform/android/AndroidBitmapDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TestBitmapCalls.h"
#include "tests/support/TestJvm.h"

namespace tw {
namespace platform {
namespace android {
namespace {

using Bytes = std::vector<uint8_t>;
using test::JniTest;
using test::TempDir;

const char kFactory[] = "android/graphics/BitmapFactory";
const char kConfig[] = "android/graphics/Bitmap$Config";

// Counts of the test bitmap calls: every lock is undone.
test::TestBitmapLocks& g_locked = test::TestBitmapLockState();

class AndroidBitmapDecoderTest : public JniTest {
  protected:
    void SetUp() override {
        JniTest::SetUp();
        SetAndroidBitmapCalls(&test::TestBitmapCalls());
        // g_locked is a reference to the shared counters, so this assignment sets them to zero for
        // the new test.
        g_locked = test::TestBitmapLocks();
        // The script writes its files into dir_ and prints their base names on one line, separated
        // by blanks.
        std::string cmd = std::string(KRO_PYTHON3) + " " + KRO_PNG_FIXTURE_SCRIPT + " " + dir_.Path();
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char line[512] = {0};
        bool read = fgets(line, sizeof line, p) != nullptr;
        // pclose waits for the script to end, so the files are complete before a test reads them.
        // The line is read first, while the pipe is still open.
        ASSERT_EQ(pclose(p), 0);
        ASSERT_TRUE(read);
        std::istringstream words(line);
        for (std::string w; words >> w;) names_.push_back(w);
    }
    void TearDown() override {
        // These are static Java fields that outlive the test, so a layout or a forced exception
        // would otherwise reach the next one.
        SetFactory("ARGB_8888", 0, false);
        SetAndroidBitmapCalls(nullptr);
        EXPECT_EQ(g_locked.locks, g_locked.unlocks) << "pixels left locked";
        JniTest::TearDown();
    }

    Bytes File(const std::string& name) {
        std::string s = TempDir::ReadFile(dir_ / name);
        return Bytes(s.begin(), s.end());
    }
    // config is the name of a static field of Bitmap.Config, looked up by reflection-like JNI
    // access, so a misspelt name fails here and not in the decoder.
    void SetFactory(const char* config, int padding, bool throwOnDecode) {
        jclass factory = env_->FindClass(kFactory);
        jclass configs = env_->FindClass(kConfig);
        ASSERT_TRUE(factory && configs);
        std::string sig = std::string("L") + kConfig + ";";
        jobject value =
            env_->GetStaticObjectField(configs, env_->GetStaticFieldID(configs, config, sig.c_str()));
        env_->SetStaticObjectField(factory, env_->GetStaticFieldID(factory, "config", sig.c_str()), value);
        env_->SetStaticIntField(factory, env_->GetStaticFieldID(factory, "rowPadding", "I"), padding);
        env_->SetStaticBooleanField(factory, env_->GetStaticFieldID(factory, "throwOnDecode", "Z"),
                                    throwOnDecode);
        env_->DeleteLocalRef(value);
        env_->DeleteLocalRef(configs);
        env_->DeleteLocalRef(factory);
    }

    TempDir dir_;
    std::vector<std::string> names_;
};

// The JDK decodes the Python-written files; padded rows must not leak into the packed pixels.
TEST_F(AndroidBitmapDecoderTest, PixelsEqualWhatPythonWroteIntoTheFile) {
    ASSERT_EQ(names_.size(), 5u);
    SetFactory("ARGB_8888", 12, false);
    for (const std::string& name : names_) {
        SCOPED_TRACE(name);
        Bytes png = File(name + ".png");
        Bytes expected = File(name + ".rgba");
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(DecodeWithBitmapFactory(env_, png.data(), png.size(), &w, &h, &pixels));
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        ASSERT_EQ(pixels.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(int(pixels[i]), int(expected[i])) << "pixel " << i / 4 << " byte " << i % 4;
    }
    // Each of the five decodes locks its bitmap exactly once.
    EXPECT_EQ(g_locked.locks, 5);
}

// Narrow layouts are widened so that 0 and full scale stay exact and other values stay within
// the step of their bit depth; an alpha-only bitmap repeats its value in every byte.
TEST_F(AndroidBitmapDecoderTest, NarrowLayoutsAreWidenedToEightBitChannels) {
    struct Case {
        const char* config;
        // The tolerance is the largest value that the dropped low bits can hold: 5 bits kept of 8
        // lose up to 7, 6 bits up to 3, and 4 bits up to 15. An alpha of 0 marks a layout without
        // alpha.
        int tolerance[4];  // R, G, B, A; -1: every byte equals the alpha
    } cases[] = {
        {"RGB_565", {7, 3, 7, 0}},
        {"ARGB_4444", {15, 15, 15, 15}},
        {"ALPHA_8", {-1, -1, -1, -1}},
    };
    Bytes png = File("rgba.png");
    Bytes truth = File("rgba.rgba");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        SetFactory(c.config, 3, false);
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(DecodeWithBitmapFactory(env_, png.data(), png.size(), &w, &h, &pixels));
        ASSERT_EQ(pixels.size(), truth.size());
        bool opaque = c.tolerance[3] == 0;
        for (size_t i = 0; i < truth.size(); ++i) {
            int ch = int(i % 4);
            int want = truth[i];
            if (c.tolerance[ch] < 0) {
                // i - ch + 3 is the alpha byte of the same pixel: for i = 6, ch is 2 and the index
                // is 7.
                ASSERT_EQ(pixels[i], truth[i - ch + 3]) << "pixel " << i / 4;
                continue;
            }
            // RGB_565 stores no alpha, so the decoder must answer 255 whatever the file holds.
            if (ch == 3 && opaque) want = 255;
            if (want == 0 || want == 255)
                ASSERT_EQ(int(pixels[i]), want) << "pixel " << i / 4 << " byte " << ch;
            else
                ASSERT_NEAR(int(pixels[i]), want, c.tolerance[ch]) << "pixel " << i / 4 << " byte " << ch;
        }
    }
}

TEST_F(AndroidBitmapDecoderTest, FailuresAnswerFalseAndLeaveNothingBehind) {
    Bytes png = File("rgba.png");
    Bytes text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    struct Case {
        const char* what;
        const char* config;
        bool throwOnDecode;
        const AndroidBitmapCalls* calls;
        const Bytes* data;
    } cases[] = {
        {"no bitmap for bytes that are no image", "ARGB_8888", false, &test::TestBitmapCalls(), &text},
        {"a Java exception in the factory", "ARGB_8888", true, &test::TestBitmapCalls(), &png},
        {"a layout the native side does not read", "RGBA_F16", false, &test::TestBitmapCalls(), &png},
        {"no native bitmap calls", "ARGB_8888", false, nullptr, &png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFactory(c.config, 0, c.throwOnDecode);
        SetAndroidBitmapCalls(c.calls);
        // The outputs start with values that a failure must overwrite, so a decoder that returns
        // early without resetting them is caught.
        int w = -1, h = -1;
        std::vector<uint8_t> pixels(3, 1);
        EXPECT_FALSE(DecodeWithBitmapFactory(env_, c.data->data(), c.data->size(), &w, &h, &pixels));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_TRUE(pixels.empty());
        EXPECT_FALSE(env_->ExceptionCheck());
    }
    // The last case left the calls unset. They come back so that the two failures below stem from
    // the zero length and the null environment.
    SetAndroidBitmapCalls(&test::TestBitmapCalls());
    int w, h;
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(DecodeWithBitmapFactory(env_, png.data(), 0, &w, &h, &pixels));
    EXPECT_FALSE(DecodeWithBitmapFactory(nullptr, png.data(), png.size(), &w, &h, &pixels));
}

}  // namespace
}  // namespace android
}  // namespace platform
}  // namespace tw
