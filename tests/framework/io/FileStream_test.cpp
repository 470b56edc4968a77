/*
 * Checks how FileStream owns and drives an IFile, and how BufferredFileStream adds a buffer on
 * top. The first tests attach a CountedFile, whose static counters show when the stream closes or
 * releases it and whose short transfers trigger the error flag. The FileStreamFiles tests open
 * real files by URL, so they need the platform folders and protocol providers that the fixture
 * sets up. Together they require that a failed write surfaces at Flush or Close at the latest.
 */
#include "framework/io/FileStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "framework/io/BufferredFileStream.h"
#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

using test::TempDir;

// A file that counts its lifetime and hands out a fixed number of bytes per read.
class CountedFile : public RefCountedImpl<IFile> {
  public:
    // Shared by all instances, so a test that reads them must reset them first.
    static int alive, closes;
    explicit CountedFile(int bytes) : bytes_(bytes) { ++alive; }
    ~CountedFile() override { --alive; }
    int Read(void* buffer, int length) override {
        // bytes_ is what remains for all reads together: with 5, a read of 3 leaves 2 and a
        // following read of 10 returns just those.
        int n = length < bytes_ ? length : bytes_;
        std::memset(buffer, 'r', static_cast<size_t>(n));
        bytes_ -= n;
        return n;
    }
    // Accepts half of what is offered, so a write of 4 comes up short at 2.
    int Write(const void*, int length) override { return length / 2; }
    int Seek(int, int) override { return 0; }
    int Close() override {
        ++closes;
        // The comma expression marks the file closed and yields 0; a second Close on the same file
        // yields -1.
        return closed_ ? -1 : (closed_ = true, 0);
    }
    int Flush() override { return -1; }
    int Tell() override { return 3; }
    int GetLength() override { return 7; }
    int IsEOF() override { return 0; }
    int Truncate() override { return -1; }

  private:
    int bytes_;
    bool closed_ = false;
};
int CountedFile::alive = 0;
int CountedFile::closes = 0;

TEST(FileStream, HoldsItsFileWithACountedReference) {
    CountedFile::alive = CountedFile::closes = 0;
    {
        FileStream s;
        s.Attach(new CountedFile(10), FileModeRead);
        EXPECT_EQ(CountedFile::alive, 1);
        EXPECT_EQ(s.GetLength(), 7);
        EXPECT_EQ(s.Tell(), 3);
        EXPECT_EQ(s.Flush(), -1);  // the file's own answer
        EXPECT_EQ(s.Close(), 0);
        EXPECT_EQ(CountedFile::closes, 1);
        EXPECT_EQ(CountedFile::alive, 0);  // released, not leaked
        // With no file left the stream answers 0 itself, and the unchanged count below shows the
        // file wasn't called again.
        EXPECT_EQ(s.Close(), 0);
        EXPECT_EQ(CountedFile::closes, 1);
        EXPECT_EQ(s.Read(nullptr, 1, 0), -1);
        EXPECT_EQ(s.Tell(), -1);
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.Seek(0, 0), -1);

        // This reference keeps the file alive while it passes in and out of the stream.
        Ref<IFile> mine(new CountedFile(10));
        s.Attach(mine.Get(), FileModeRead);
        Ref<IFile> back = s.Detach();
        EXPECT_EQ(back.Get(), mine.Get());
        EXPECT_EQ(CountedFile::closes, 1);  // handed back open
        s.Attach(mine.Get(), FileModeRead);
        s.Attach(mine.Get(), FileModeRead);  // the same file again stays open
        EXPECT_EQ(CountedFile::closes, 1);
        // Once both outside references are gone, only the stream's own can keep the file alive.
        back.Reset();
        mine.Reset();
        EXPECT_EQ(CountedFile::alive, 1);  // the stream still holds it
    }
    EXPECT_EQ(CountedFile::closes, 2);  // the destructor closes
    EXPECT_EQ(CountedFile::alive, 0);
}

TEST(FileStream, ShortTransfersAndCaps) {
    FileStream s;
    s.Attach(new CountedFile(5), FileModeRead);
    char buf[10];
    EXPECT_EQ(s.Read(buf, 0, 1), 0);
    EXPECT_EQ(s.Read(buf, 3, 0), 3);
    EXPECT_FALSE(s.HasError());
    // Three of the five bytes are gone, so two come back.
    EXPECT_EQ(s.Read(buf, 10, 1), 2);  // the bytes that came, and the flag
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(s.Read(buf, 1, 0), -1);  // sticky
    s.ClearError();
    EXPECT_EQ(s.Write(buf, 4, 0), 2);
    EXPECT_FALSE(s.HasError());
    EXPECT_EQ(s.Write(buf, 4, 1), 2);
    EXPECT_TRUE(s.HasError());

    // Capability 4 is present in every case. Mode bit 1 adds 1, and each of the bits 2, 4 and 16
    // is enough to add 2; bit 8 adds nothing. So 19 (16 + 2 + 1) gives 7 and 9 (8 + 1) gives 5.
    struct {
        int mode, caps;
    } caps[] = {{0, 4}, {1, 5}, {2, 6}, {4, 6}, {16, 6}, {18, 6}, {19, 7}, {9, 5}};
    for (auto c : caps) {
        s.Attach(new CountedFile(0), c.mode);
        EXPECT_EQ(s.GetCaps(), c.caps) << c.mode;
    }
}

class FileStreamFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "data");
        platform::host::HostPlatform::Init(dir_.Path().c_str(), "", (dir_ / "data").c_str(), "");
        RegisterDefaultProtocolProviders();
    }
    void TearDown() override {
        // The providers go before the platform whose folders their paths lead to, the reverse of
        // SetUp.
        UnregisterVFSProtocolProvider();
        UnregisterResourceProtocolProvider();
        UnregisterFileProtocolProvider();
        platform::host::HostPlatform::Finalize();
    }
    TempDir dir_;
};

TEST_F(FileStreamFiles, OpenWriteReadBack) {
    FileStream s;
    EXPECT_FALSE(s.Open("vfs://data/missing.dat", FileModeRead));
    EXPECT_TRUE(s.HasError());
    char c;
    EXPECT_EQ(s.Read(&c, 1, 0), -1);
    EXPECT_EQ(s.Write(&c, 1, 0), -1);
    ASSERT_TRUE(s.Open("vfs://data/save.dat", FileModeReplace));
    EXPECT_FALSE(s.HasError());
    EXPECT_EQ(s.Write("hello", 5, 1), 5);
    EXPECT_EQ(s.Close(), 0);
    ASSERT_TRUE(s.Open("vfs://data/save.dat", FileModeRead));
    char buf[8] = {};
    // Unlike ByteArrayStream, a short exact read here delivers the bytes it found. The zeroed
    // buffer ends the text for the comparison below.
    EXPECT_EQ(s.Read(buf, 8, 1), 5);
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(std::string(buf), "hello");
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_TRUE(s.Open("vfs://data/save.dat", FileModeRead));  // a new open clears the flag
    EXPECT_FALSE(s.HasError());
}

TEST_F(FileStreamFiles, FailedFlushAndCloseAreReported) {
    FileStream s;
    // On Linux every write to /dev/full fails with ENOSPC. Three bytes still fit in the file
    // layer's buffer, so Write succeeds and the failure appears only when Close pushes them out.
    ASSERT_TRUE(s.Open("file:///dev/full", FileModeReplace));
    EXPECT_EQ(s.Write("abc", 3, 1), 3);
    EXPECT_EQ(s.Close(), -1);

    BufferredFileStream b;
    ASSERT_TRUE(b.Open("file:///dev/full", FileModeReplace, 16));
    EXPECT_EQ(b.Write("abc", 3, 1), 3);
    // Flush has to push the bytes through both the stream's buffer and the file's, or the failure
    // would stay hidden.
    EXPECT_EQ(b.Flush(), -1);
    EXPECT_TRUE(b.HasError());
}

TEST_F(FileStreamFiles, BufferredFileStreamRoundTrip) {
    {
        BufferredFileStream out;
        EXPECT_FALSE(out.Open("vfs://data/none/x", FileModeRead, 16));
        EXPECT_TRUE(out.GetFileStream().HasError());
        ASSERT_TRUE(out.Open("vfs://data/big.dat", FileModeReplace, 16));
        // 1000 is 62 buffers of 16 and 8 bytes more, so the last bytes don't fill a buffer.
        for (int i = 0; i < 1000; ++i) EXPECT_EQ(out.WriteByte(i & 0xff), 1);
        // The destructor writes out what is still buffered.
    }
    EXPECT_EQ(TempDir::ReadFile(dir_ / "data/big.dat").size(), 1000u);
    BufferredFileStream in;
    ASSERT_TRUE(in.Open("vfs://data/big.dat", FileModeRead, 64));
    EXPECT_EQ(in.GetLength(), 1000);
    // Values run through 255 several times, which must not be taken for the -1 at the end.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(in.ReadByte(), i & 0xff) << i;
    EXPECT_EQ(in.ReadByte(), -1);
    EXPECT_EQ(in.Seek(998, 0), 998);
    EXPECT_EQ(in.ReadByte(), 998 & 0xff);
    EXPECT_EQ(in.Close(), 0);
}

}  // namespace
}  // namespace tw
