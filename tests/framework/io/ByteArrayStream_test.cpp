/*
 * Pins down how ByteArrayStream grows, seeks and reports errors, and how ROByteArrayStream does
 * the same over a block owned by the caller. Writing enlarges the capacity in steps, while seeking
 * moves only within the present capacity and zero-fills what it opens. An exact transfer that
 * can't be completed moves nothing and sets the error flag, so the tests call ClearError before
 * they go on.
 */
#include "framework/io/ByteArrayStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/io/ROByteArrayStream.h"

namespace tw {
namespace {

TEST(ByteArrayStream, GrowsInSteps) {
    ByteArrayStream s;
    EXPECT_EQ(s.GetCaps(), 5);
    unsigned char one = 7;
    EXPECT_EQ(s.Write(&one, 1, 1), 1);
    EXPECT_EQ(s.GetCapacity(), 1024);
    std::vector<unsigned char> big(1025, 0x5a);
    ByteArrayStream t;
    EXPECT_EQ(t.Write(big.data(), 1025, 0), 1025);
    // Capacity goes up in multiples of 1024, so 1025 bytes need two steps.
    EXPECT_EQ(t.GetCapacity(), 2048);
    EXPECT_EQ(t.GetLength(), 1025);
    // Growing keeps what lies before the position.
    EXPECT_EQ(s.Write(big.data(), 1025, 0), 1025);
    EXPECT_EQ(s.GetCapacity(), 2048);
    EXPECT_EQ(s.GetData()[0], 7);
    // One byte and then 1025 make 1026, so index 1025 is the last byte written.
    EXPECT_EQ(s.GetData()[1025], 0x5a);
    EXPECT_FALSE(s.HasError());
}

TEST(ByteArrayStream, SeekPastEndZeroFillsAndStopsAtCapacity) {
    ByteArrayStream empty(1024);
    EXPECT_EQ(empty.Seek(10, 0), 10);
    EXPECT_EQ(empty.GetLength(), 10);
    EXPECT_FALSE(empty.HasError());

    // A grown block is fresh heap memory (filled with junk under the sanitizer); the gap a seek
    // opens must still read as zeros.
    ByteArrayStream t;
    unsigned char x = 1;
    t.Write(&x, 1, 1);
    EXPECT_EQ(t.Seek(500, 0), 500);
    EXPECT_EQ(t.GetLength(), 500);
    // Filled with 0xff so that a byte the read fails to deliver can't pass for a zero.
    std::vector<unsigned char> back(500, 0xff);
    t.Seek(0, 0);
    EXPECT_EQ(t.Read(back.data(), 500, 1), 500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(back[i], i == 0 ? 1 : 0) << i;

    EXPECT_EQ(t.Seek(2000, 0), 1024);
    EXPECT_TRUE(t.HasError());
    EXPECT_EQ(t.Tell(), 1024);
    t.ClearError();
    EXPECT_EQ(t.Seek(-1, 0), 1024);  // a negative target counts as beyond the capacity
    EXPECT_TRUE(t.HasError());
    t.ClearError();
    // The clamped seeks extended the length to the full 1024, so 24 back from the end is 1000.
    EXPECT_EQ(t.Seek(-24, 2), 1000);
    EXPECT_EQ(t.Seek(3, 9), 1000);  // unknown origin: flagged, position kept
    EXPECT_TRUE(t.HasError());
}

TEST(ByteArrayStream, ReadExactAndBytes) {
    ByteArrayStream s;
    const unsigned char five[] = {1, 2, 3, 0xff, 5};
    s.Write(five, 5, 1);
    s.Seek(0, 0);
    unsigned char buf[10] = {};
    EXPECT_EQ(s.Read(buf, 10, 1), 0);
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(s.Tell(), 0);
    s.ClearError();
    EXPECT_EQ(s.Read(buf, 10, 0), 5);
    EXPECT_EQ(std::memcmp(buf, five, 5), 0);
    EXPECT_EQ(s.ReadByte(), -1);
    s.Seek(3, 0);
    // A stored 0xff comes back as 255 and stays distinct from the -1 that marks the end.
    EXPECT_EQ(s.ReadByte(), 255);
    // WriteByte returns the count of bytes written, not the value.
    EXPECT_EQ(s.WriteByte(9), 1);
    EXPECT_EQ(s.GetData()[4], 9);
    EXPECT_EQ(s.Read(buf, -1, 0), -1);
    EXPECT_EQ(s.Close(), 0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_FALSE(s.HasError());
}

TEST(ByteArrayStream, CountedLifetime) {
    Ref<IStream> s(new ByteArrayStream());
    EXPECT_EQ(s->Write("abc", 3, 1), 3);
    s.Reset();  // deleting at count 0; ASan reports a leak or double free otherwise
}

TEST(ROByteArrayStream, ReadsTheCallersBlock) {
    const char text[] = "hello";
    ROByteArrayStream s(text, 5);
    EXPECT_EQ(s.GetCaps(), 5);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8, 1), 0);
    EXPECT_TRUE(s.HasError());
    s.ClearError();
    EXPECT_EQ(s.Read(buf, 3, 1), 3);
    EXPECT_EQ(std::string(buf, 3), "hel");
    EXPECT_EQ(s.Write("x", 1, 0), 0);
    EXPECT_FALSE(s.HasError());
    EXPECT_EQ(s.Write("x", 1, 1), 0);
    EXPECT_TRUE(s.HasError());
    s.ClearError();
    EXPECT_EQ(s.Seek(9, 0), 5);
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(s.GetLength(), 5);
    s.ClearError();
    EXPECT_EQ(s.Seek(-2, 2), 3);
    EXPECT_EQ(s.ReadByte(), 'l');
    // Position 4 minus 10 is negative, which is treated like a target past the end: the stream
    // stops at 5 with the flag set.
    EXPECT_EQ(s.Seek(-10, 1), 5);
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(s.Close(), 0);
}

}  // namespace
}  // namespace tw
