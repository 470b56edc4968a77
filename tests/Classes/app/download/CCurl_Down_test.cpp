// One file's download against a real HTTP server on 127.0.0.1: only a whole file of the announced
// size takes its name; everything else fails and leaves the old file as it was.
#include "Classes/app/download/CCurl_Down.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Classes/app/download/CCurlThread.h"
#include "tests/Classes/app/download/DownloadServer.h"
#include "tests/support/TempDir.h"

namespace downloadtest {
namespace {

using tw::test::TempDir;

// Builds repeatable bytes with a linear congruential generator whose state wraps at 32 bits; the
// same n and seed give the same text. The top byte of the state is used. Seed 7 becomes 3429651764
// after one step, and shifting that right by 24 gives 204 as the first byte.
std::string Pattern(size_t n, uint32_t seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += static_cast<char>(seed >> 24);
    }
    return s;
}

// Callbacks may come from a CCurlThread, so the outcome counters are atomic and the progress
// fields are written under the mutex. The test that reads the progress fields does so without the
// lock, after downloadControler() has returned.
struct Recorder : CDownload_delegate {
    void OnDownSuccess() override { ++successes; }
    void OnDownFail() override { ++failures; }
    void OnDownProgress(double percent, unsigned int done, unsigned int total) override {
        std::lock_guard<std::mutex> lock(mutex);
        // Keeps the peak, so a report above 100 percent still shows when a smaller one follows it.
        // The byte counts below hold the last report instead.
        maxPercent = std::max(maxPercent, percent);
        lastDone = done;
        lastTotal = total;
        ++reports;
    }
    std::atomic<int> successes{0}, failures{0};
    std::mutex mutex;
    double maxPercent = 0;
    unsigned lastDone = 0, lastTotal = 0;
    int reports = 0;
};

class CurlDownload : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CCurl_Down::globalInit();
        served_ = new TempDir;
        TempDir::WriteFile(*served_ / "a.bin", Pattern(kSize, 7));
        TempDir::WriteFile(*served_ / "big.bin", Pattern(kBig, 9));
        server_ = new DownloadServer;
        ASSERT_TRUE(server_->Start(served_->Path()));
    }
    static void TearDownTestSuite() {
        // The server goes first: its destructor ends the process and waits for it before the
        // folder it serves is deleted.
        delete server_;
        delete served_;
    }
    void SetUp() override {
        // Port() stays 0 when the server never announced one, so the test stops here instead of
        // asking port 0.
        ASSERT_TRUE(server_->Port() > 0);
        // Drops what an earlier test requested, so the counts below belong to this test alone.
        server_->TakeRequests();
        TempDir::WriteFile(local_ / "out.bin", "old");
    }
    // The folder holds nothing but the old or the new file: no temporary file is left.
    std::vector<std::string> LocalNames() const {
        // directory_iterator gives no fixed order. The comparisons hold because they expect a
        // single name.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(local_.Path()))
            names.push_back(e.path().filename());
        return names;
    }
    static constexpr size_t kSize = 1000;
    static constexpr size_t kBig = 3 * 1024 * 1024;
    static TempDir* served_;
    static DownloadServer* server_;
    // Not static, unlike the two above: each test gets its own target folder, while the served
    // files and the server are shared by the suite.
    TempDir local_;
};
TempDir* CurlDownload::served_ = nullptr;
DownloadServer* CurlDownload::server_ = nullptr;

TEST_F(CurlDownload, OnlyAWholeFileOfTheAnnouncedSizeTakesItsName) {
    struct Case {
        const char* path;
        // The size handed to setFileInfo, which is separate from the Content-Length the server
        // sends. The case with an error page of the announced length shows that a size check alone
        // would not do.
        unsigned announced;
        bool arrives;
        const char* why;
    } cases[] = {
        {"files/a.bin", 1000, true, "exact size"},
        {"files/a.bin", 1001, false, "one byte short"},
        {"files/a.bin", 999, false, "one byte long"},
        {"files/none.bin", 1000, false, "404"},
        {"missing/a.bin", 1000, false, "404 whose page has the announced length"},
        {"nolength/a.bin", 1000, true, "no Content-Length, exact size"},
        {"nolength/a.bin", 1001, false, "no Content-Length, one byte short"},
        {"nolength/a.bin", 999, false, "no Content-Length, one byte long"},
        {"files/a.bin", 0, false, "announced as empty"},
        {"files/big.bin", kBig, true, "several megabytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Written again in each round, because a case that arrives has replaced the old text.
        TempDir::WriteFile(local_ / "out.bin", "old");
        Recorder r;
        CCurl_Down down(server_->Url(c.path), local_.Path() + "/");
        down.setFileInfo("out.bin", c.announced);
        down.setDelegate(&r);
        // If null did replace the delegate, r would count no outcome and the next check would
        // fail.
        down.setDelegate(nullptr);  // keeps the one stored
        down.downloadControler();
        EXPECT_EQ(r.successes + r.failures, 1);
        EXPECT_EQ(r.successes == 1, c.arrives);
        // The announced size picks the source: 3145728 means big.bin and 1000 means a.bin. A case
        // that fails expects the old text.
        const std::string expected =
            c.arrives ? TempDir::ReadFile(*served_ / (c.announced == kBig ? "big.bin" : "a.bin")) : "old";
        EXPECT_EQ(TempDir::ReadFile(local_ / "out.bin"), expected);
        EXPECT_EQ(LocalNames(), std::vector<std::string>{"out.bin"});
        if (c.arrives) {
            EXPECT_EQ(down.getLocalFileLength(), static_cast<long>(c.announced));
            // Without a length the bytes received are the count, never above the file.
            EXPECT_LE(r.maxPercent, 100.0);
            EXPECT_EQ(r.lastDone, c.announced);
            EXPECT_EQ(r.lastTotal, c.announced);
        }
        // A file announced as empty is refused before any request. The other cases send exactly
        // one, so a failure is not retried at this level.
        EXPECT_EQ(server_->TakeRequests().size(), c.announced == 0 ? 0u : 1u);
    }
}

TEST_F(CurlDownload, NamesAndAddressesFromTheServerAreCheckedBeforeAnyTransfer) {
    struct Case {
        std::string url;
        const char* name;
    } cases[] = {
        {server_->Url("files/a.bin"), "../out.bin"},
        {server_->Url("files/a.bin"), "sub/out.bin"},
        {server_->Url("files/a.bin"), "sub\\out.bin"},
        {server_->Url("files/a.bin"), ".out.bin"},
        {server_->Url("files/a.bin"), ".."},
        {server_->Url("files/a.bin"), ""},
        {"ftp://127.0.0.1:" + std::to_string(server_->Port()) + "/files/a.bin", "out.bin"},
        {"file://" + *served_ / "a.bin", "out.bin"},
        {"127.0.0.1:" + std::to_string(server_->Port()) + "/files/a.bin", "out.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.name);
        Recorder r;
        // The target is a subfolder, so that "../out.bin" would land on the out.bin beside it. The
        // check for the old text below would then fail.
        CCurl_Down down(c.url, local_.Path() + "/sub/");
        // Made after the constructor has run, so in the first round the object exists before its
        // folder does. In later rounds the folder is already there, which create_directories
        // accepts.
        std::filesystem::create_directories(local_ / "sub");
        down.setFileInfo(c.name, kSize);
        down.setDelegate(&r);
        down.downloadControler();
        EXPECT_EQ(r.failures, 1);
        EXPECT_EQ(r.successes, 0);
        EXPECT_TRUE(std::filesystem::is_empty(local_ / "sub"));
        EXPECT_EQ(TempDir::ReadFile(local_ / "out.bin"), "old");
        // TakeRequests waits up to 50 ms for a log line, so a request that was sent has time to
        // show up.
        EXPECT_TRUE(server_->TakeRequests().empty());
    }
}

TEST_F(CurlDownload, AMissingFolderFailsWithoutATransfer) {
    Recorder r;
    // Nothing creates this folder. The empty request list below shows that the failure comes
    // before the server is asked.
    CCurl_Down down(server_->Url("files/a.bin"), local_ / "absent/");
    down.setFileInfo("a.bin", kSize);
    down.setDelegate(&r);
    down.downloadControler();
    EXPECT_EQ(r.failures, 1);
    EXPECT_TRUE(server_->TakeRequests().empty());
}

// A server that stops sending mid-body: the low-speed limit ends the transfer, which fails
// (and so reaches the retry query) instead of hanging for ever.
TEST_F(CurlDownload, AStalledTransferFailsAfterTheLowSpeedTime) {
    const CCurl_Down::Limits saved = CCurl_Down::limits();
    // Changes one value in a copy, so the other limits stay as they were.
    CCurl_Down::Limits quick = saved;
    quick.lowSpeedSeconds = 1;
    CCurl_Down::setLimits(quick);
    Recorder r;
    const auto started = std::chrono::steady_clock::now();
    {
        // The recorder is declared outside this block and so outlives the thread that reports to
        // it. The time measured after the block includes the join.
        CCurlThread thread(&r, server_->Url("stall/a.bin"), local_.Path() + "/", "out.bin", kSize);
        ASSERT_TRUE(thread.Start());
    }  // joined here
    const auto took = std::chrono::steady_clock::now() - started;
    CCurl_Down::setLimits(saved);
    EXPECT_EQ(r.failures, 1);
    // Twenty seconds against a limit of one second leaves room for a loaded machine.
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(TempDir::ReadFile(local_ / "out.bin"), "old");
    EXPECT_EQ(LocalNames(), std::vector<std::string>{"out.bin"});
}

// A stop request aborts the running transfer; the thread's object is joined before it goes.
TEST_F(CurlDownload, AStopRequestEndsAStalledTransfer) {
    Recorder r;
    {
        CCurlThread thread(&r, server_->Url("stall/a.bin"), local_.Path() + "/", "out.bin", kSize);
        ASSERT_TRUE(thread.Start());
        // Gives the transfer time to get under way, so that the stop meets a running one. The
        // limits are the normal ones here.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        thread.stopDownLoad();
    }
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(TempDir::ReadFile(local_ / "out.bin"), "old");
}

TEST_F(CurlDownload, TheSizeQueryAsksForTheLength) {
    CCurl_Down down(server_->Url("files/a.bin"), local_.Path() + "/");
    EXPECT_EQ(down.getDownloadFileLenth(), static_cast<long>(kSize));
    // Nothing is expected to listen on port 1, so the connection is refused. The query then gives
    // -1, which cannot be mistaken for a length.
    CCurl_Down refused("http://127.0.0.1:1/none", local_.Path() + "/");
    EXPECT_EQ(refused.getDownloadFileLenth(), -1);
}

}  // namespace
}  // namespace downloadtest
