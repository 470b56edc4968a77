#include "framework/io/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/Ref.h"
#include "framework/io/File.h"
#include "framework/io/VFSFileProtocolProvider.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

using platform::host::HostPlatform;
using test::TempDir;

class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HostPlatform::Init(dir_.Path().c_str(), (dir_ / "card").c_str(), (dir_ / "data").c_str(),
                           (dir_ / "docs").c_str());
        RegisterDefaultProtocolProviders();
    }
    void TearDown() override {
        UnregisterVFSProtocolProvider();
        UnregisterResourceProtocolProvider();
        UnregisterFileProtocolProvider();
        HostPlatform::Finalize();
    }
    std::string Url(const std::string& name) { return "file://" + (dir_ / name); }

    TempDir dir_;
};

struct ModeRow {
    int mode;
    bool exists;
    const char* stdioMode;  // null: refused
    const char* after;      // content after writing "new" when the mode writes; null: no file
};

// Every row of the open rules; an existing file starts as "old!".
const ModeRow kModeRows[] = {
    {1, false, nullptr, nullptr},                               // read needs the file
    {1, true, "rb", "old!"},       {9, true, "rb", "old!"},     // must-exist is ignored without write
    {17, true, "rb", "old!"},                                   // may-exist is ignored without write
    {18, false, "wb", "new"},                                   // the game's save mode: creates ...
    {18, true, "wb", "new"},                                    // ... or replaces
    {2, false, "wb", "new"},       {2, true, nullptr, "old!"},  // an existing file needs bit 16
    {10, false, nullptr, nullptr},  // must exist but may not be opened: refuses every file
    {10, true, nullptr, "old!"},   {26, false, nullptr, nullptr},  // only an existing file
    {26, true, "wb", "new"},       {4, false, "ab", "new"},        // append implies write
    {6, false, "ab", "new"},       {6, true, nullptr, "old!"},
    {22, true, "ab", "old!new"},   {22, false, "ab", "new"},
    {3, true, nullptr, "old!"},    {19, true, "r+b", "new!"},  // read + write keeps the rest of the file
    {19, false, nullptr, nullptr}, {7, false, "a+b", "new"},
    {23, true, "a+b", "old!new"},  {0, true, nullptr, "old!"},
    {16, true, nullptr, "old!"},  // no access bit at all
    {32, true, nullptr, "old!"},   {50, true, nullptr, "old!"},
};

TEST_F(FileSystemTest, ModeTable) {
    int i = 0;
    for (const ModeRow& row : kModeRows) {
        std::string name = "mode-" + std::to_string(i++);
        if (row.exists) TempDir::WriteFile(dir_ / name, "old!");
        Ref<IFile> file(OpenFile(Url(name).c_str(), row.mode));
        SCOPED_TRACE("mode " + std::to_string(row.mode) +
                     (row.exists ? " on an existing file" : " on a missing file"));
        if (!row.stdioMode) {
            EXPECT_FALSE(file);
        } else {
            ASSERT_TRUE(file);
            EXPECT_STREQ(static_cast<File*>(file.Get())->GetMode(), row.stdioMode);
            if (row.mode & (FileModeWrite | FileModeAppend)) {
                EXPECT_EQ(file->Write("new", 3), 3);
            } else {
                char buf[8] = {};
                EXPECT_EQ(file->Read(buf, 8), 4);
                EXPECT_EQ(file->Write("x", 1), 0);  // read-only handle
            }
            EXPECT_EQ(file->Close(), 0);
            EXPECT_EQ(file->Close(), -1);
        }
        if (row.after)
            EXPECT_EQ(TempDir::ReadFile(dir_ / name), row.after);
        else
            EXPECT_FALSE(TempDir::Exists(dir_ / name));
    }
}

TEST_F(FileSystemTest, PlainFileOperations) {
    Ref<IFile> file(OpenFile(Url("ops").c_str(), FileModeReplace | FileModeRead));
    ASSERT_FALSE(file);  // read + write needs an existing file
    file = OpenFile(Url("ops").c_str(), FileModeReplace);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("0123456789", 10), 10);
    EXPECT_EQ(file->GetLength(), 10);
    EXPECT_EQ(file->Seek(4, 0), 0);  // a plain file answers 0, not the position
    EXPECT_EQ(file->Tell(), 4);
    EXPECT_EQ(file->Truncate(), 0);
    EXPECT_EQ(file->GetLength(), 4);
    EXPECT_EQ(file->Tell(), 4);
    EXPECT_EQ(file->Seek(1, 9), -1);
    EXPECT_EQ(file->Flush(), 0);
    EXPECT_EQ(file->IsEOF(), 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(file->IsEOF(), 1);
    EXPECT_EQ(file->Read(nullptr, 0), -1);
    EXPECT_EQ(file->Tell(), -1);
    EXPECT_EQ(file->GetLength(), -1);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "ops"), "0123");
    // A folder is not a file.
    EXPECT_FALSE(Ref<IFile>(OpenFile(("file://" + dir_.Path()).c_str(), FileModeRead)));
}

// Reading and writing in turn on one handle lands each write where the reads left off.
TEST_F(FileSystemTest, ReadsAndWritesInTurn) {
    TempDir::WriteFile(dir_ / "rw", "abcdefgh");
    Ref<IFile> file(OpenFile(Url("rw").c_str(), FileModeRead | FileModeWrite | FileModeMayExist));
    ASSERT_TRUE(file);
    char buf[4] = {};
    EXPECT_EQ(file->Read(buf, 2), 2);
    EXPECT_EQ(file->Write("XY", 2), 2);
    EXPECT_EQ(file->Read(buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(file->Write("Z", 1), 1);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(TempDir::ReadFile(dir_ / "rw"), "abXYefZh");
}

// The platform's failures reach the caller: /dev/full takes writes into the stdio buffer and
// fails when they are pushed out; a character device cannot be cut.
TEST_F(FileSystemTest, FlushCloseAndTruncateReportFailures) {
    Ref<IFile> full(OpenFile("file:///dev/full", FileModeReplace));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Write("0123456789", 10), 10);
    EXPECT_EQ(full->Flush(), -1);
    EXPECT_EQ(full->Truncate(), -1);
    EXPECT_EQ(full->Close(), 0);  // nothing left to write out
    full = OpenFile("file:///dev/full", FileModeReplace);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Write("0123456789", 10), 10);
    EXPECT_EQ(full->Close(), -1);
}

TEST_F(FileSystemTest, VfsRootsMapToTheFolders) {
    TempDir::WriteFile(dir_ / "docs/version.dat", "v18");
    TempDir::WriteFile(dir_ / "data/save/slot1", "s1");
    TempDir::WriteFile(dir_ / "card/c", "card");
    char buf[8] = {};
    Ref<IFile> f(OpenFile("vfs://docs/version.dat", FileModeRead));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Read(buf, 8), 3);
    EXPECT_TRUE(Ref<IFile>(OpenFile("vfs://data/save/slot1", FileModeRead)));
    EXPECT_TRUE(Ref<IFile>(OpenFile("vfs://card/c", FileModeRead)));
    EXPECT_TRUE(Ref<IFile>(OpenFile("vfs://data/..hidden", FileModeReplace)));  // a name, not a parent
    EXPECT_TRUE(Ref<IFile>(OpenFile("vfs://data/./new.dat", FileModeReplace)));
    EXPECT_TRUE(TempDir::Exists(dir_ / "data/new.dat"));

    String path;
    EXPECT_TRUE(VFSFileProtocolProvider::ResolvePath("vfs://docs/version.dat", &path));
    EXPECT_EQ(std::string(path.c_str()), dir_ / "docs/version.dat");
}

TEST_F(FileSystemTest, VfsRefusesPathsThatLeaveTheFolder) {
    TempDir::WriteFile(dir_ / "secret", "s");
    TempDir::WriteFile(dir_ / "docs/a/b", "b");
    const char* refused[] = {
        "vfs://docs/../secret",
        "vfs://docs/a/../../secret",
        "vfs://docs/..",
        "vfs://docs/a/..",
        "vfs://docs//etc/passwd",
        "vfs://docs/",
        "vfs://other/secret",
        "vfs://docs",
        "vfs://",
        "vfs://DOCS/a/b",
        "vfs://docs/a/../a/b",
    };
    for (const char* url : refused) {
        EXPECT_FALSE(Ref<IFile>(OpenFile(url, FileModeRead))) << url;
        EXPECT_FALSE(Ref<IFile>(OpenFile(url, FileModeReplace))) << url;
    }
    EXPECT_FALSE(TempDir::Exists(dir_ / "docs/DOCS"));
    // A NUL inside the text would cut the path short of what the caller checked.
    String withNul("vfs://docs/a/b\0/../../../secret", 31);
    EXPECT_FALSE(Ref<IFile>(OpenFile(withNul, FileModeRead)));
    EXPECT_TRUE(Ref<IFile>(OpenFile(String("vfs://docs/a/b"), FileModeRead)));
}

TEST_F(FileSystemTest, VfsRefusesEverythingBeforeTheFoldersAreSet) {
    // A relative file beside the working directory must never be reached.
    TempDir::WriteFile("vfs-probe.txt", "cwd");
    HostPlatform::Finalize();
    EXPECT_FALSE(Ref<IFile>(OpenFile("vfs://docs/vfs-probe.txt", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("vfs://data/vfs-probe.txt", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("vfs://data/created.txt", FileModeReplace)));
    EXPECT_FALSE(TempDir::Exists("created.txt"));
    // Only the docs folder named: the others stay refused.
    HostPlatform::Init(dir_.Path().c_str(), "", "", (dir_ / "docs").c_str());
    TempDir::WriteFile(dir_ / "docs/vfs-probe.txt", "docs");
    EXPECT_TRUE(Ref<IFile>(OpenFile("vfs://docs/vfs-probe.txt", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("vfs://card/vfs-probe.txt", FileModeRead)));
    std::remove("vfs-probe.txt");
}

TEST_F(FileSystemTest, ResourcesAreReadOnlyAssets) {
    TempDir::WriteFile(dir_ / "dat/item.dat", "0123456789");
    Ref<IFile> asset(OpenFile("res://dat/item.dat", FileModeRead));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->GetLength(), 10);
    EXPECT_EQ(asset->Seek(4, 0), 4);  // an asset answers the new position
    EXPECT_EQ(asset->Tell(), 4);
    EXPECT_EQ(asset->Seek(-1, 2), 9);
    char c = 0;
    EXPECT_EQ(asset->IsEOF(), 0);
    EXPECT_EQ(asset->Read(&c, 1), 1);
    EXPECT_EQ(c, '9');
    EXPECT_EQ(asset->IsEOF(), 1);
    EXPECT_EQ(asset->Write("x", 1), -1);
    EXPECT_EQ(asset->Flush(), -1);
    EXPECT_EQ(asset->Truncate(), -1);
    EXPECT_EQ(asset->Close(), 0);
    EXPECT_EQ(asset->Close(), -1);

    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/item.dat", FileModeWrite)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/item.dat", FileModeReplace)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/item.dat", FileModeRead | FileModeAppend)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat/absent.dat", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res+loc://dat/item.dat", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://../secret", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res:///etc/passwd", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile("res://dat", FileModeRead)));  // a folder
    EXPECT_EQ(TempDir::ReadFile(dir_ / "dat/item.dat"), "0123456789");
}

// A read-only file or asset read whole at once (unbuffered underneath) or in pieces after its
// length was asked for reads the same bytes and still tells, seeks and ends alike.
TEST_F(FileSystemTest, WholeAndPiecewiseReadsAfterTheLengthAgree) {
    TempDir::WriteFile(dir_ / "dat/whole.dat", "0123456789");
    for (const std::string& url : {Url("dat/whole.dat"), std::string("res://dat/whole.dat")}) {
        for (int first : {10, 64, 3}) {
            SCOPED_TRACE(url + " first read " + std::to_string(first));
            Ref<IFile> file(OpenFile(url.c_str(), FileModeRead));
            ASSERT_TRUE(file);
            ASSERT_EQ(file->GetLength(), 10);
            char buf[64] = {};
            const int n = file->Read(buf, first);
            ASSERT_EQ(n, first < 10 ? first : 10);
            EXPECT_EQ(std::string(buf, n), std::string("0123456789").substr(0, n));
            EXPECT_EQ(file->Tell(), n);
            EXPECT_EQ(file->Read(buf, 64), 10 - n);
            EXPECT_EQ(file->IsEOF(), 1);
            file->Seek(2, 0);
            EXPECT_EQ(file->Tell(), 2);
            EXPECT_EQ(file->Read(buf, 3), 3);
            EXPECT_EQ(std::string(buf, 3), "234");
            EXPECT_EQ(file->GetLength(), 10);
        }
    }
    // A writable file still measures what was written and not yet flushed.
    Ref<IFile> file(OpenFile(Url("dat/whole.dat").c_str(), FileModeRead | FileModeWrite | FileModeMayExist));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Seek(0, 2), 0);
    EXPECT_EQ(file->Write("ab", 2), 2);
    EXPECT_EQ(file->GetLength(), 12);
}

// Providers of our own to watch the registry's rules.
class FakeProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    FakeProvider(const char* prefix, bool opens) : prefix_(prefix), opens_(opens) {}
    bool CanHandle(const char* url, int) override {
        ++asked;
        return std::string(url).rfind(prefix_, 0) == 0;
    }
    IFile* Open(const char*, int) override {
        ++opened;
        return opens_ ? OpenFile("file:///dev/null", FileModeRead) : nullptr;
    }
    int asked = 0, opened = 0;

  private:
    std::string prefix_;
    bool opens_;
};

TEST_F(FileSystemTest, FirstClaimerAnswers) {
    FakeProvider refuser("fake://", false), opener("fake://", true), other("else://", true);
    AddProtocolProvider(&refuser);
    AddProtocolProvider(&opener);
    AddProtocolProvider(&refuser);  // already registered: one entry
    AddProtocolProvider(&other);
    EXPECT_FALSE(Ref<IFile>(OpenFile("fake://x", FileModeRead)));
    EXPECT_EQ(refuser.opened, 1);
    EXPECT_EQ(opener.asked, 0);  // the first claimer's null stands
    EXPECT_TRUE(Ref<IFile>(OpenFile("else://x", FileModeRead)));
    EXPECT_EQ(refuser.asked, 2);
    RemoveProtocolProvider(&refuser);
    EXPECT_TRUE(Ref<IFile>(OpenFile("fake://x", FileModeRead)));
    RemoveProtocolProvider(&refuser);  // absent: nothing
    RemoveProtocolProvider(&opener);
    RemoveProtocolProvider(&other);
    EXPECT_FALSE(Ref<IFile>(OpenFile("nobody://x", FileModeRead)));
    EXPECT_FALSE(Ref<IFile>(OpenFile(static_cast<const char*>(nullptr), FileModeRead)));
}

TEST_F(FileSystemTest, AnOverlayIsAskedBeforeTheProviderThatOwnsTheScheme) {
    FakeProvider owner("fake://", false), overlay("fake://", true);
    AddProtocolProvider(&owner);
    AddProtocolProviderFirst(&overlay);
    EXPECT_TRUE(Ref<IFile>(OpenFile("fake://x", FileModeRead)));
    EXPECT_EQ(owner.asked, 0);
    // Registered again it stays one entry; once it goes, the owner answers again.
    AddProtocolProviderFirst(&overlay);
    RemoveProtocolProvider(&overlay);
    EXPECT_FALSE(Ref<IFile>(OpenFile("fake://x", FileModeRead)));
    EXPECT_EQ(owner.opened, 1);
    EXPECT_EQ(overlay.opened, 1);
    RemoveProtocolProvider(&owner);
}

TEST_F(FileSystemTest, RegisteringAKindTwiceKeepsOneInstance) {
    IFSProtocolProvider* first = RegisterFileProtocolProvider();
    EXPECT_EQ(RegisterFileProtocolProvider(), first);
    TempDir::WriteFile(dir_ / "f", "f");
    EXPECT_TRUE(Ref<IFile>(OpenFile(Url("f").c_str(), FileModeRead)));
    // One unregister removes it entirely: no second entry is left behind.
    UnregisterFileProtocolProvider();
    EXPECT_FALSE(Ref<IFile>(OpenFile(Url("f").c_str(), FileModeRead)));
    UnregisterFileProtocolProvider();
}

}  // namespace
}  // namespace tw
