// An asset is opened, or read whole, only when it is a plain file within the size a file can
// tell: a folder, a FIFO (with or without a writer), a device and a file past 2 GiB are refused,
// and nothing waits on a FIFO. Reading whole asks no size while the buffer holds the file.
#include "platform/host/HostAssetFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace platform {
namespace host {
namespace {

using tw::test::TempDir;

class HostAssets : public ::testing::Test {
  protected:
    void SetUp() override {
        HostPlatform::Init(dir_.Path().c_str(), "", "", "");
        RegisterDefaultProtocolProviders();
    }
    void TearDown() override {
        UnregisterVFSProtocolProvider();
        UnregisterResourceProtocolProvider();
        UnregisterFileProtocolProvider();
        HostPlatform::Finalize();
    }
    TempDir dir_;
};

TEST_F(HostAssets, OnlyPlainFilesOpenOrReadWhole) {
    TempDir::WriteFile(dir_ / "plain.dat", "0123456789");
    TempDir::WriteFile(dir_ / "empty.dat", "");
    std::filesystem::create_directories(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "fed-fifo").c_str(), 0600), 0);
    // a writer holding the FIFO open with bytes in it
    const int reader = ::open((dir_ / "fed-fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open((dir_ / "fed-fifo").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "abc", 3), 3);
    {  // one byte past what a file's length can tell, without writing it
        std::filesystem::path big(dir_ / "big.dat");
        TempDir::WriteFile(big, "");
        std::filesystem::resize_file(big, static_cast<uintmax_t>(INT_MAX) + 1);
    }
    std::filesystem::create_symlink("/dev/null", dir_ / "device");

    struct Case {
        const char* name;
        int length;  // -1: refused
    } const cases[] = {
        {"plain.dat", 10}, {"empty.dat", 0}, {"absent.dat", -1}, {"folder", -1},
        {"fifo", -1},      {"fed-fifo", -1}, {"big.dat", -1},    {"device", -1},
    };
    std::vector<char> room;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / c.name;
        Ref<IFile> opened(HostAssetFile::Open(path.c_str()));
        EXPECT_EQ(opened ? opened->GetLength() : -1, c.length);
        const int whole = HostAssetFile::ReadWhole(path.c_str(), room, INT_MAX);
        EXPECT_EQ(whole, c.length < 0 ? ReadWholeFailed : c.length);
        // the same through the URL and the asset provider
        EXPECT_EQ(ReadWholeFile(("res://" + std::string(c.name)).c_str(), room, INT_MAX), whole);
        if (c.length > 0) {
            EXPECT_EQ(std::string(room.data(), static_cast<size_t>(whole)), TempDir::ReadFile(path));
        }
    }
    ::close(writer);
    ::close(reader);
}

// Files at, around and past the first buffer's size read whole, the buffer growing to hold them
// and never shrinking; a limit below the file's length refuses it.
TEST_F(HostAssets, FilesOfEverySizeReadWholeIntoAGrowingBuffer) {
    std::vector<char> room;
    size_t largest = 0;
    for (size_t size : {size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300000), size_t(12)}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
        TempDir::WriteFile(dir_ / "sized.dat", bytes);
        const int n = HostAssetFile::ReadWhole((dir_ / "sized.dat").c_str(), room, INT_MAX);
        ASSERT_EQ(n, static_cast<int>(size));
        EXPECT_EQ(std::string(room.data(), size), bytes);
        largest = std::max(largest, size);
        EXPECT_GE(room.size(), largest);
        EXPECT_EQ(HostAssetFile::ReadWhole((dir_ / "sized.dat").c_str(), room, static_cast<int>(size) - 1),
                  ReadWholeFailed);
        // a provider without its own whole read opens the file and reads it by its length
        std::vector<char> other;
        EXPECT_EQ(ReadWholeFile(("file://" + (dir_ / "sized.dat")).c_str(), other, INT_MAX), n);
        EXPECT_EQ(std::string(other.data(), size), bytes);
    }
    EXPECT_EQ(ReadWholeFile(("file://" + (dir_ / "absent.dat")).c_str(), room, INT_MAX), ReadWholeFailed);
}

// Assets come from the folder the last Init named (opened once there), also when that folder
// appears only after Init; none after Finalize.
TEST_F(HostAssets, AssetsComeFromTheFolderTheLastInitNamed) {
    TempDir other;
    TempDir::WriteFile(dir_ / "dat/a.dat", "first");
    TempDir::WriteFile(other / "dat/a.dat", "second!");
    std::vector<char> room;
    auto read = [&]() {
        const int n = ReadWholeFile("res://dat/a.dat", room, INT_MAX);
        Ref<IFile> opened(OpenFile("res://dat/a.dat", FileModeRead));
        EXPECT_EQ(opened ? opened->GetLength() : -1, n < 0 ? -1 : n);
        return n < 0 ? std::string("(none)") : std::string(room.data(), static_cast<size_t>(n));
    };
    EXPECT_EQ(read(), "first");
    HostPlatform::Init(other.Path().c_str(), "", "", "");
    EXPECT_EQ(read(), "second!");
    const std::string later = other / "later";
    HostPlatform::Init(later.c_str(), "", "", "");
    EXPECT_EQ(read(), "(none)");
    TempDir::WriteFile(later + "/dat/a.dat", "third");
    EXPECT_EQ(read(), "third");
    HostPlatform::Finalize();
    EXPECT_EQ(read(), "(none)");
}

}  // namespace
}  // namespace host
}  // namespace platform
}  // namespace tw
