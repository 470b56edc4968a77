/*
 * Checks that a file written through AtomicFileStream or ReplaceFileAtomically changes as a whole
 * or not at all. A stream is opened, written and committed; until Commit succeeds the bytes sit in
 * a temporary file in the target's folder and the target keeps its old content. The tests
 * therefore look at two things after each step: what the target holds and how many entries the
 * folder has, since a leftover temporary shows up as an extra entry. The failure cases drop the
 * stream uncommitted, make the writes fail through a process limit, or pass paths that must be
 * refused.
 */
#include "framework/io/AtomicFileStream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/io/StreamString.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

using test::TempDir;

// Counts files of whatever name, so the tests can notice a temporary without knowing how it is
// called.
int EntryCount(const std::string& folder) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "data");
        platform::host::HostPlatform::Init("", "", (dir_ / "data").c_str(), "");
    }
    void TearDown() override { platform::host::HostPlatform::Finalize(); }
    TempDir dir_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFile) {
    TempDir::WriteFile(dir_ / "data/save.dat", "old content that is longer");
    EXPECT_EQ(ReplaceFileAtomically("vfs://data/save.dat", "new", 3), 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/save.dat"), "new");
    EXPECT_EQ(EntryCount(dir_ / "data"), 1);  // no temporary file left behind

    // Through the stream interface, with more than its internal buffer.
    AtomicFileStream out;
    ASSERT_EQ(out.Open(("file://" + (dir_ / "data/big.dat")).c_str()), 0);
    std::string big(100000, 'b');
    EXPECT_TRUE(WriteStreamString(&out, big.c_str()));
    // Four more than the 100000 characters, because WriteStreamString adds four bytes of its own
    // to the text.
    EXPECT_EQ(out.Tell(), 100004);
    EXPECT_FALSE(TempDir::Exists(dir_ / "data/big.dat"));  // nothing published before Commit
    EXPECT_EQ(out.Commit(), 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/big.dat").size(), 100004u);
    EXPECT_EQ(EntryCount(dir_ / "data"), 2);
}

TEST_F(AtomicFileTest, AbandonedWriteKeepsTheOldFile) {
    TempDir::WriteFile(dir_ / "data/save.dat", "old");
    {
        AtomicFileStream out;
        ASSERT_EQ(out.Open((dir_ / "data/save.dat").c_str()), 0);
        // The block ends without Commit, so the destructor has to discard the seven bytes and
        // their temporary file.
        out.Write("partial", 7, 1);
    }
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/save.dat"), "old");
    EXPECT_EQ(EntryCount(dir_ / "data"), 1);
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndReports) {
    TempDir::WriteFile(dir_ / "data/save.dat", "old");
    // A file-size limit makes the writes fail part-way (EFBIG), as a full disk would.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ ends the process by default. Only while it is ignored does a write beyond the limit
    // return an error the code can handle.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 50000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<char> data(200000, 'x');
    int rc = ReplaceFileAtomically("vfs://data/save.dat", data.data(), static_cast<int>(data.size()));
    // The limit and the signal action belong to the whole process, so both are put back before the
    // checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/save.dat"), "old");
    EXPECT_EQ(EntryCount(dir_ / "data"), 1);

    // The same failure step by step: the stream opens without trouble, and the limit set
    // afterwards makes only the write fail.
    AtomicFileStream out;
    ASSERT_EQ(out.Open("vfs://data/save.dat"), 0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    sigaction(SIGXFSZ, &ignore, &previous);
    out.Write(data.data(), static_cast<int>(data.size()), 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_TRUE(out.HasError());
    out.ClearError();  // clearing the flag does not make the content whole
    EXPECT_LT(out.Commit(), 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/save.dat"), "old");
    EXPECT_EQ(EntryCount(dir_ / "data"), 1);
}

// The temporary file never has wider rights than the file it becomes.
TEST_F(AtomicFileTest, TemporaryFileHasTheTargetsMode) {
    // The mask is fixed so that the expected modes don't depend on the caller's environment: 0666
    // without the bits of 022 gives 0644, while 0600 loses nothing.
    const mode_t savedMask = ::umask(022);
    struct {
        int mode;
        int expected;
    } cases[] = {{AtomicFileStream::kModePrivate, 0600}, {AtomicFileStream::kModeShared, 0644}, {0666, 0644}};
    for (const auto& c : cases) {
        AtomicFileStream out;
        ASSERT_EQ(out.Open("vfs://data/login.dat", c.mode), 0);
        ASSERT_EQ(EntryCount(dir_ / "data"), 1);
        // The target doesn't exist yet and the count above was 1, so the entry found here is the
        // temporary file, checked before any content is in it.
        for (auto& e : std::filesystem::directory_iterator(dir_ / "data")) {
            struct stat st {};
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.expected) << e.path();
        }
        out.Write("x", 1, 1);
        ASSERT_EQ(out.Commit(), 0);
        struct stat st {};
        ASSERT_EQ(::stat((dir_ / "data/login.dat").c_str(), &st), 0);
        EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.expected);
        ::unlink((dir_ / "data/login.dat").c_str());
    }
    ::umask(savedMask);
}

// A kill between the temporary file and its rename leaves it behind: the next successful write of
// the same target removes it, and leaves live writers' files and other targets' alone.
TEST_F(AtomicFileTest, NextWriteRemovesStaleTemporariesOfItsTarget) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit leaves the child at once, without running the exit handlers or flushing the stdio
    // buffers it copied from the test process.
    if (child == 0) ::_exit(0);
    // Reaping matters: until waitpid collects it, an ended child still occupies its pid as a
    // zombie.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // a pid whose process has gone
    const std::string gone = std::to_string(child);
    // Two counters, one digit and two, so the match must accept a number of more than one digit
    // after the pid.
    const std::string stale[] = {"login.dat.tmp-" + gone + "-1", "login.dat.tmp-" + gone + "-12"};
    const std::string kept[] = {
        "login.dat.tmp-" + std::to_string(::getpid()) + "-99999",  // this process's own
        "login.dat.tmp-" + std::to_string(::getppid()) + "-3",     // a live process's
        "other.dat.tmp-" + gone + "-1",                            // another target's
        "xlogin.dat.tmp-" + gone + "-1",
        "login.dat.tmp-" + gone + "-1x",
        "login.dat.tmp-" + gone,
        "login.dat.tmp-",
    };
    for (const std::string& n : stale) TempDir::WriteFile(dir_ / ("data/" + n), "stale");
    for (const std::string& n : kept) TempDir::WriteFile(dir_ / ("data/" + n), "keep");

    // A failed write removes nothing.
    AtomicFileStream failed;
    ASSERT_EQ(failed.Open("vfs://data/login.dat"), 0);
    // Closing without Commit abandons the write, and the stale files must outlast it.
    failed.Close();
    for (const std::string& n : stale) EXPECT_TRUE(TempDir::Exists(dir_ / ("data/" + n))) << n;

    ASSERT_EQ(ReplaceFileAtomically("vfs://data/login.dat", "new", 3, AtomicFileStream::kModePrivate), 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/login.dat"), "new");
    for (const std::string& n : stale) EXPECT_FALSE(TempDir::Exists(dir_ / ("data/" + n))) << n;
    for (const std::string& n : kept) EXPECT_TRUE(TempDir::Exists(dir_ / ("data/" + n))) << n;
}

TEST_F(AtomicFileTest, RefusesWhatItCannotWrite) {
    // The missing folder is only required to give a negative result, while the paths and null
    // pointer below must give exactly -1.
    EXPECT_LT(ReplaceFileAtomically((dir_ / "missing/x.dat").c_str(), "a", 1), 0);
    EXPECT_EQ(ReplaceFileAtomically("res://dat/item.dat", "a", 1), -1);
    EXPECT_EQ(ReplaceFileAtomically("vfs://data/../escape.dat", "a", 1), -1);
    EXPECT_EQ(ReplaceFileAtomically("vfs://docs/x.dat", "a", 1), -1);  // folder not set
    EXPECT_EQ(ReplaceFileAtomically(nullptr, "a", 1), -1);
    EXPECT_FALSE(TempDir::Exists(dir_ / "escape.dat"));
    AtomicFileStream out;
    EXPECT_EQ(out.Commit(), -1);  // never opened
    char c;
    EXPECT_EQ(out.Read(&c, 1, 0), -1);
    EXPECT_EQ(out.GetCaps(), IStream::CapsWritable);
}

}  // namespace
}  // namespace tw
