/*
 * Checks the window that BufferredStream keeps over another stream, first by exact calls and then
 * by comparison. CountingStream stands in as the inner stream and logs each read length and each
 * write's position and length, which shows when the buffer is filled, flushed or bypassed. Later
 * tests cover error flags, Attach and Detach, and a refill that fails. RunModel then drives a
 * buffered stream and a plain ByteArrayStream with the same random operations and compares
 * results, positions and lengths after every step; its callers compare the final bytes, once over
 * memory and once over a real file.
 */
#include "framework/io/BufferredStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/io/ByteArrayStream.h"
#include "framework/io/FileStream.h"
#include "framework/io/FileSystem.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace {

// A byte-array stream that records the calls the buffered layer makes on it.
class CountingStream : public ByteArrayStream {
  public:
    int Read(void* buffer, int length, int exact) override {
        reads.push_back(length);
        return ByteArrayStream::Read(buffer, length, exact);
    }
    int Write(const void* buffer, int length, int exact) override {
        // Tell is taken before the base call moves the position, so the pair holds where the write
        // starts.
        writes.push_back({Tell(), length});
        return ByteArrayStream::Write(buffer, length, exact);
    }
    // Does not call the base Close, which would drop the bytes; a test can still inspect GetData
    // after the buffered stream has closed this one.
    int Close() override {
        ++closes;
        return 0;
    }
    std::vector<int> reads;
    std::vector<std::pair<int, int>> writes;  // position, length
    int closes = 0;
};

// Gives the byte at offset i the value i (modulo 256), so a value read back tells where it came
// from. The final seek leaves the stream at its start.
void Fill(IStream& s, int n) {
    for (int i = 0; i < n; ++i) s.WriteByte(i);
    s.Seek(0, 0);
}

void Fill(CountingStream& s, int n) {
    // The cast selects the IStream overload; without it this function would call itself endlessly.
    // Clearing the log afterwards leaves only the writes made by the test proper.
    Fill(static_cast<IStream&>(s), n);
    s.writes.clear();
}

TEST(BufferredStream, TwoSmallReadsMakeOneInnerRead) {
    CountingStream inner;
    Fill(inner, 64);
    BufferredStream b(&inner, 16);
    EXPECT_EQ(b.GetCaps(), inner.GetCaps());
    unsigned char first[4], second[4];
    EXPECT_EQ(b.Read(first, 4, 1), 4);
    EXPECT_EQ(b.Read(second, 4, 1), 4);
    // The first request for 4 bytes fetched a full window of 16, and the second was served from
    // it.
    EXPECT_EQ(inner.reads, std::vector<int>({16}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i], i);
        EXPECT_EQ(second[i], i + 4);
    }
    // Larger than the buffer: straight through, after what the window still holds.
    unsigned char big[40];
    EXPECT_EQ(b.Read(big, 40, 1), 40);
    // The window still holds offsets 8 to 15, which gives 8 of the 40 bytes. The remaining 32
    // exceed the buffer size and are read in one direct call, ending at 48.
    EXPECT_EQ(inner.reads, std::vector<int>({16, 32}));
    EXPECT_EQ(big[0], 8);
    EXPECT_EQ(big[39], 47);
    EXPECT_EQ(b.Tell(), 48);
}

TEST(BufferredStream, WriteThenSeekFlushesAtTheBufferStart) {
    CountingStream inner;
    Fill(inner, 32);
    BufferredStream b(&inner, 16);
    EXPECT_EQ(b.Seek(8, 0), 8);
    EXPECT_EQ(b.Write("abcde", 5, 1), 5);
    EXPECT_EQ(b.Write("fg", 2, 1), 2);  // continues the window
    EXPECT_TRUE(inner.writes.empty());
    EXPECT_EQ(b.Seek(0, 0), 0);
    ASSERT_EQ(inner.writes.size(), 1u);
    // Five and two bytes went into one window starting at 8, so they leave as a single write of 7.
    EXPECT_EQ(inner.writes[0], std::make_pair(8, 7));
    EXPECT_EQ(std::memcmp(inner.GetData() + 8, "abcdefg", 7), 0);
    // The neighbours at 7 and 15 keep their fill values: the flush covers 8 to 14 and nothing
    // else.
    EXPECT_EQ(inner.GetData()[7], 7);
    EXPECT_EQ(inner.GetData()[15], 15);
}

TEST(BufferredStream, WritesOutsideTheWindowStartANewOne) {
    CountingStream inner;
    Fill(inner, 64);
    BufferredStream b(&inner, 16);
    unsigned char got[16];
    EXPECT_EQ(b.Read(got, 16, 1), 16);  // window [0, 16), full, position at its end
    EXPECT_EQ(b.Write("xy", 2, 1), 2);  // no room: a new window at 16
    EXPECT_EQ(b.Read(got, 2, 1), 2);    // flushes it first
    ASSERT_EQ(inner.writes.size(), 1u);
    EXPECT_EQ(inner.writes[0], std::make_pair(16, 2));
    EXPECT_EQ(got[0], 18);
    // The last read loaded 16 bytes from offset 18 and used two, so the position is 20 and 'z'
    // replaces the byte there.
    EXPECT_EQ(b.Write("z", 1, 1), 1);  // inside the read window: buffered, no hole
    EXPECT_EQ(b.Flush(), 0);
    ASSERT_EQ(inner.writes.size(), 2u);
    EXPECT_EQ(inner.writes[1], std::make_pair(18, 16));  // the whole read window goes back
    // Offsets 16 to 21: "xy" from the first flush, 18 and 19 as filled, 'z' at 20, and 21 as
    // filled.
    EXPECT_EQ(std::memcmp(inner.GetData() + 16, "xy\x12\x13z\x15", 6), 0);
    // Large writes go straight through.
    std::vector<unsigned char> big(40, 0xaa);
    EXPECT_EQ(b.Seek(0, 0), 0);
    EXPECT_EQ(b.Write(big.data(), 40, 1), 40);
    EXPECT_EQ(inner.writes.back(), std::make_pair(0, 40));
    unsigned char after;
    // The direct write ended at 40, where the fill value is also 40. A window left over from
    // before the write would give another byte.
    EXPECT_EQ(b.Read(&after, 1, 1), 1);
    EXPECT_EQ(after, 40);
}

TEST(BufferredStream, ErrorsCloseAndDetach) {
    BufferredStream none;
    EXPECT_TRUE(none.HasError());
    EXPECT_EQ(none.Read(nullptr, 1, 0), -1);
    EXPECT_EQ(none.Write("a", 1, 0), -1);
    EXPECT_EQ(none.Seek(0, 0), -1);
    EXPECT_EQ(none.GetLength(), 0);

    CountingStream inner;
    Fill(inner, 10);
    BufferredStream b(&inner, 4);
    EXPECT_EQ(b.Seek(11, 0), 10);  // beyond the end: flagged, at the end
    EXPECT_TRUE(b.HasError());
    EXPECT_EQ(b.Read(nullptr, 1, 0), -1);
    b.ClearError();
    // Three back from the end of 10 bytes is 7, which leaves 3 bytes for the read of 8 below.
    EXPECT_EQ(b.Seek(-3, 2), 7);
    char buf[8];
    EXPECT_EQ(b.Read(buf, 8, 1), 3);  // short: the bytes that came and the flag
    EXPECT_TRUE(b.HasError());
    b.ClearError();
    EXPECT_EQ(b.Write("pq", 2, 1), 2);
    EXPECT_EQ(b.GetLength(), 12);  // pending bytes count
    b.Detach();                    // writes them out, keeps the inner stream open
    EXPECT_EQ(inner.closes, 0);
    EXPECT_EQ(inner.GetLength(), 12);
    EXPECT_TRUE(b.HasError());

    unsigned char own[8];
    EXPECT_TRUE(b.Attach(&inner, 8, own));
    EXPECT_EQ(b.Write("w", 1, 1), 1);
    // Close must first write out the pending 'w' and then close the inner stream, once.
    EXPECT_EQ(b.Close(), 0);
    EXPECT_EQ(inner.closes, 1);
    EXPECT_EQ(inner.GetData()[0], 'w');
}

// A failing inner stream: a refill that fails copies nothing.
class BrokenStream : public ByteArrayStream {
  public:
    // Only Read fails. Fill still works because it writes and seeks.
    int Read(void*, int, int) override { return -1; }
};

TEST(BufferredStream, FailedRefillCopiesNothing) {
    BrokenStream inner;
    Fill(inner, 8);
    BufferredStream b(&inner, 4);
    char buf[2] = {'?', '?'};
    EXPECT_EQ(b.Read(buf, 2, 0), -1);
    EXPECT_EQ(buf[0], '?');
    EXPECT_TRUE(b.HasError());
}

// Random reads, writes and seeks through the buffered layer (over `inner`) and on a plain
// byte-array stream must give the same results; a test failure marks the first difference.
void RunModel(IStream& inner, int bufferSize, unsigned seed, ByteArrayStream& model) {
    // A fixed seed repeats the same sequence, so the seed named in a failure's trace is enough to
    // reproduce it.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    BufferredStream b(&inner, bufferSize);
    for (int step = 0; step < 400; ++step) {
        int op = pick(0, 9);
        // Of ten equally likely values, three read a block, three write one, two seek, one reads a
        // byte and one writes a byte.
        if (op <= 2) {
            // Runs from nothing to more than two buffers, for example 0 to 14 with a buffer of 3,
            // so requests fall inside, across and beyond the window.
            int n = pick(0, 2 * bufferSize + 8);
            bool fits = model.Tell() + n <= model.GetLength();
            // Exact reads are tried only where enough bytes remain. On a short one the two streams
            // differ by design: the plain stream returns 0 and copies nothing, the buffered one
            // returns the bytes it got.
            int exact = fits ? pick(0, 1) : 0;
            // The spare element keeps the vectors non-empty when n is 0 and reveals a read that
            // writes one byte too many.
            std::vector<unsigned char> x(n + 1, 0), y(n + 1, 0);
            ASSERT_EQ(b.Read(y.data(), n, exact), model.Read(x.data(), n, exact)) << step;
            ASSERT_EQ(x, y) << step;
        } else if (op <= 5) {
            int n = pick(1, 2 * bufferSize + 8);
            std::vector<unsigned char> data(n);
            for (auto& c : data) c = static_cast<unsigned char>(pick(0, 255));
            ASSERT_EQ(b.Write(data.data(), n, 1), model.Write(data.data(), n, 1)) << step;
        } else if (op <= 7) {
            int length = model.GetLength();
            int whence = pick(0, 2);
            // Targets stay within the content, because past the end the plain stream grows with
            // zeros while the buffered one stops at the end and sets its flag.
            int target = pick(0, length);
            // Expresses the same target from each origin: with target 5, position 8 and length 20
            // the offset is 5, -3 or -15.
            int offset = whence == 0 ? target : whence == 1 ? target - model.Tell() : target - length;
            ASSERT_EQ(b.Seek(offset, whence), model.Seek(offset, whence)) << step;
        } else if (op == 8) {
            ASSERT_EQ(b.ReadByte(), model.ReadByte()) << step;
        } else {
            int v = pick(0, 255);
            ASSERT_EQ(b.WriteByte(v), model.WriteByte(v)) << step;
        }
        ASSERT_EQ(b.Tell(), model.Tell()) << step;
        ASSERT_EQ(b.GetLength(), model.GetLength()) << step;
        // This also covers ReadByte at the end, which answers -1 and must not set the flag.
        ASSERT_FALSE(b.HasError()) << step;
    }
    // Pending bytes must reach the inner stream before the caller compares contents, and Detach
    // keeps that stream open for it.
    ASSERT_EQ(b.Flush(), 0);
    b.Detach();
}

TEST(BufferredStream, BehavesLikeThePlainStream) {
    for (int bufferSize : {1, 3, 16, 64}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("buffer " + std::to_string(bufferSize) + " seed " + std::to_string(seed));
            ByteArrayStream model, inner;
            // Both start empty, so all content comes from the random writes.
            RunModel(inner, bufferSize, seed, model);
            ASSERT_EQ(inner.GetLength(), model.GetLength());
            ASSERT_EQ(std::memcmp(inner.GetData(), model.GetData(), static_cast<size_t>(model.GetLength())),
                      0);
        }
    }
}

// The same over a real file: the file's own seek answers and stdio's buffering in between.
TEST(BufferredStream, OverAFileBehavesLikeThePlainStream) {
    test::TempDir dir;
    RegisterFileProtocolProvider();
    for (int bufferSize : {3, 16, 64}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("buffer " + std::to_string(bufferSize) + " seed " + std::to_string(seed));
            std::string url =
                "file://" + (dir / ("model-" + std::to_string(bufferSize) + "-" + std::to_string(seed)));
            FileStream file;
            ASSERT_TRUE(file.Open(url.c_str(), FileModeRead | FileModeWrite | FileModeAppend));  // creates it
            file.Close();
            // Opened again without FileModeAppend, as the model writes at whatever position the
            // last seek chose.
            ASSERT_TRUE(file.Open(url.c_str(), FileModeRead | FileModeWrite | FileModeMayExist));
            ByteArrayStream model;
            RunModel(file, bufferSize, seed, model);
            // Closing comes before reading the file back, so that bytes still held by the file
            // layer are on disk.
            ASSERT_EQ(file.Close(), 0);
            std::string content = test::TempDir::ReadFile(url.substr(7));
            ASSERT_EQ(content.size(), static_cast<size_t>(model.GetLength()));
            ASSERT_EQ(std::memcmp(content.data(), model.GetData(), content.size()), 0);
        }
    }
    UnregisterFileProtocolProvider();
}

}  // namespace
}  // namespace tw
