/*
 * Checks how HostPlatform normalises its folders and hands them to the framework's file layer, and
 * how LogCapture collects framework log lines. Both work on process-wide state, so the first test
 * finalizes the platform and resets the log sink before it ends.
 */
#include "platform/host/HostPlatform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/core/Log.h"
#include "framework/io/PlatformFiles.h"

namespace tw {
namespace platform {
namespace host {
namespace {

TEST(HostPlatform, FoldersEndInASlashAndFeedTheFileSystem) {
    // Three cases: a missing slash is added, a present one is not doubled, and an empty folder
    // stays empty instead of turning into "/".
    HostPlatform::Init("/a/assets", "/a/card/", "", "/a/docs");
    EXPECT_EQ(HostPlatform::GetAssetPath(), "/a/assets/");
    EXPECT_EQ(HostPlatform::GetCardPath(), "/a/card/");
    EXPECT_TRUE(HostPlatform::GetDataPath().IsEmpty());
    EXPECT_EQ(HostPlatform::GetDocsPath(), "/a/docs/");
    ASSERT_NE(GetPlatformFiles(), nullptr);
    EXPECT_EQ(GetPlatformFiles()->GetDocsPath(), "/a/docs/");
    EXPECT_EQ(GetPlatformFiles()->OpenAsset("absent", 1), nullptr);
    HostPlatform::Finalize();
    EXPECT_TRUE(GetPlatformFiles()->GetDocsPath().IsEmpty());
    SetLogSink(nullptr);
}

TEST(HostPlatform, LogCaptureSeesTheFrameworkLog) {
    LogCapture outer(false);
    {
        LogCapture inner(false);
        tw::Log("first %d", 1);
        EXPECT_EQ(inner.GetText(), "game-framework: first 1\n");
    }
    tw::Log("second");
    // Two lines, because "first" reached this capture too while the inner one was in place.
    EXPECT_EQ(outer.GetLineCount(), 2);
    EXPECT_TRUE(outer.Contains("game-framework: second"));
    EXPECT_FALSE(outer.Contains("third"));
    outer.Clear();
    EXPECT_EQ(outer.GetLineCount(), 0);
    // Lines from several threads all arrive whole.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) tw::Log("thread %d line %d", t, i);
        });
    for (auto& t : threads) t.join();
    // 4 threads of 50 lines each, counted from zero after Clear() and read once all are joined.
    EXPECT_EQ(outer.GetLineCount(), 200);
    EXPECT_TRUE(outer.Contains("thread 3 line 49\n"));
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
