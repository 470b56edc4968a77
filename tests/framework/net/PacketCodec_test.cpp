/*
 * Checks the big-endian packet writer and reader against bytes packed by Python's struct module,
 * against each other, and at the limits of their buffers. Neither class reports a failure from the
 * single read or write of a number: a write that does not fit is dropped, a read that does not fit
 * gives 0, and both set a flag that later successes do not clear. Callers therefore do a whole
 * sequence first and look at Check() or HasError() at the end. The tests fix what each failure
 * leaves behind, above all the position, because the fields that follow depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/net/PacketReader.h"
#include "framework/net/PacketWriter.h"
#include "tests/support/PythonStruct.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Only the bytes up to the current position; what lies beyond was not written by w.
Bytes Written(const tw::PacketWriter& w) { return Bytes(w.GetBuffer(), w.GetBuffer() + w.GetPosition()); }

Bytes Python(const std::string& expr) {
    bool ok = false;
    Bytes b = kro_test::PythonBytes(expr, &ok);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(ok) << "python3 failed on: " << expr;
    return b;
}

// Minimal string type for ReadString: anything constructible from (const char*, int).
struct Text {
    std::string s;
    Text() = default;
    // Built from a pointer and a length, since text in a packet body has no terminator.
    Text(const char* p, int n) : s(p, n) {}
};

struct GoldenRow {
    const char* name;
    std::function<void(tw::PacketWriter&)> write;
    const char* python;
};

TEST(PacketWriter, WritesWhatPythonStructPacks) {
    // The last argument of WriteString and WriteBytes is the kind: 1, 2 and 4 are the width of the
    // length prefix in bytes, and 3 writes no prefix. Length -1 takes the text up to its
    // terminator, while "abc" with length 2 gives only "ab". A null text counts as empty whatever
    // length is passed with it.
    const GoldenRow rows[] = {
        {"u8", [](tw::PacketWriter& w) { w.WriteU8(0xA5); }, "struct.pack('>B', 0xA5)"},
        {"u16", [](tw::PacketWriter& w) { w.WriteU16(0x1234); }, "struct.pack('>H', 0x1234)"},
        {"u32", [](tw::PacketWriter& w) { w.WriteU32(0xDEADBEEF); }, "struct.pack('>I', 0xDEADBEEF)"},
        {"u64 one", [](tw::PacketWriter& w) { w.WriteU64(1); }, "struct.pack('>Q', 1)"},
        {"u64 2^32", [](tw::PacketWriter& w) { w.WriteU64(4294967296ull); }, "struct.pack('>Q', 4294967296)"},
        {"u64 wide", [](tw::PacketWriter& w) { w.WriteU64(0x0102030405060708ull); },
         "struct.pack('>Q', 0x0102030405060708)"},
        {"header",
         [](tw::PacketWriter& w) {
             w.WriteU16(0x412);
             w.WriteU16(0);
             w.WriteU32(9);
         },
         "struct.pack('>HHI', 0x412, 0, 9)"},
        {"text to terminator, kind 2", [](tw::PacketWriter& w) { w.WriteString("abc", -1, 2); },
         "struct.pack('>H3s', 3, b'abc')"},
        {"text kind 1", [](tw::PacketWriter& w) { w.WriteString("abc", 2, 1); },
         "struct.pack('>B2s', 2, b'ab')"},
        {"text kind 4", [](tw::PacketWriter& w) { w.WriteString("xy-tw", -1, 4); },
         "struct.pack('>I5s', 5, b'xy-tw')"},
        {"text without prefix", [](tw::PacketWriter& w) { w.WriteString("abc", -1, 3); }, "b'abc'"},
        {"utf-8 text", [](tw::PacketWriter& w) { w.WriteString("\xe9\x92\xbb\xe7\x9f\xb3", -1, 2); },
         "struct.pack('>H', 6) + '钻石'.encode('utf-8')"},
        {"empty text", [](tw::PacketWriter& w) { w.WriteString("", -1, 2); }, "struct.pack('>H', 0)"},
        {"null text", [](tw::PacketWriter& w) { w.WriteString(nullptr, 5, 2); }, "struct.pack('>H', 0)"},
        {"bytes kind 2", [](tw::PacketWriter& w) { w.WriteBytes("\x00\x01\xff", 3, 2); },
         "struct.pack('>H3s', 3, bytes([0, 1, 255]))"},
        {"mixed",
         [](tw::PacketWriter& w) {
             w.WriteU8(1);
             w.WriteU32(77);
             w.WriteU16(65535);
             w.WriteU64(~0ull);
         },
         "struct.pack('>BIHQ', 1, 77, 65535, 2**64 - 1)"},
    };
    // All expressions go to Python in one call; expected[i] belongs to rows[i], so the order must
    // be kept.
    std::vector<std::string> exprs;
    for (const GoldenRow& row : rows) exprs.push_back(row.python);
    bool ok = false;
    std::vector<Bytes> expected = kro_test::PythonBytesList(exprs, &ok);
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < exprs.size(); ++i) {
        unsigned char buf[64];
        tw::PacketWriter w(buf, sizeof buf);
        rows[i].write(w);
        EXPECT_EQ(expected[i], Written(w)) << rows[i].name;
        EXPECT_EQ(tw::PacketWriter::kOk, w.Check()) << rows[i].name;
    }
}

TEST(PacketReader, ReadsWhatPythonStructPacks) {
    // One body for all types: a read of the wrong width would shift each field after it, and
    // Remaining() would not end at 0.
    Bytes body = Python(
        "struct.pack('>HHBHIQ', 0x41, 7, 200, 0xBEEF, 0x89ABCDEF, 0x1122334455667788)"
        " + struct.pack('>H', 6) + '钻石'.encode('utf-8') + struct.pack('>B2sI3s', 2, b'hi', 3, b'end')");
    tw::PacketReader r(body.data(), (uint32_t)body.size());
    EXPECT_EQ(0x41, r.ReadU16());
    EXPECT_EQ(7, r.ReadU16());
    EXPECT_EQ(200, r.ReadU8());
    EXPECT_EQ(0xBEEF, r.ReadU16());
    EXPECT_EQ(0x89ABCDEFu, r.ReadU32());
    EXPECT_EQ(0x1122334455667788ull, r.ReadU64());
    Text t;
    r.ReadString(t, 2);
    // The prefix counts bytes and not characters: two characters, six bytes of UTF-8.
    EXPECT_EQ("\xe9\x92\xbb\xe7\x9f\xb3", t.s);
    r.ReadString(t, 1);
    EXPECT_EQ("hi", t.s);
    r.ReadString(t, 4);
    EXPECT_EQ("end", t.s);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_FALSE(r.HasError());
}

TEST(PacketCodec, RoundTripsEveryPrimitive) {
    unsigned char buf[256];
    tw::PacketWriter w(buf, sizeof buf);
    // Values around the 32-bit border and with the top and bottom bits set, which would show
    // swapped or lost halves of a u64.
    const uint64_t wide[] = {0, 1, 0xFFFFFFFFull, 0x100000000ull, ~0ull, 0x8000000000000001ull};
    for (uint64_t v : wide) {
        w.WriteU8((uint8_t)v);
        w.WriteU16((uint16_t)v);
        w.WriteU32((uint32_t)v);
        w.WriteU64(v);
    }
    std::string big(300, 'q');
    // Six rounds of 1 + 2 + 4 + 8 bytes make 90. The prefix takes the position to 92, and the 164
    // bytes left cannot hold 300.
    w.WriteString(big.c_str(), (int)big.size(), 2);  // does not fit: dropped, prefix stays
    EXPECT_TRUE(w.HasOverflowed());

    unsigned char buf2[600];
    tw::PacketWriter w2(buf2, sizeof buf2);
    w2.WriteString(big.c_str(), (int)big.size(), 2);
    // 255 is the longest block that a one-byte prefix can announce.
    w2.WriteBytes(big.data(), 255, 1);
    ASSERT_EQ(tw::PacketWriter::kOk, w2.Check());

    tw::PacketReader r(buf, w.GetPosition());
    for (uint64_t v : wide) {
        EXPECT_EQ((uint8_t)v, r.ReadU8());
        EXPECT_EQ((uint16_t)v, r.ReadU16());
        EXPECT_EQ((uint32_t)v, r.ReadU32());
        EXPECT_EQ(v, r.ReadU64());
    }
    // The prefix of the dropped text is still in the buffer and reads back as 300, with nothing
    // behind it.
    EXPECT_EQ(300, r.ReadU16());
    EXPECT_FALSE(r.HasError());

    tw::PacketReader r2(buf2, w2.GetPosition());
    Text t;
    r2.ReadString(t, 2);
    EXPECT_EQ(big, t.s);
    r2.ReadString(t, 1);
    EXPECT_EQ(big.substr(0, 255), t.s);
    EXPECT_EQ(0u, r2.Remaining());
}

TEST(PacketWriter, DropsWhatDoesNotFitAndStaysFlagged) {
    unsigned char buf[16];
    // A filler that none of the writes produce, so a byte written past the 3 given to the writer
    // would show in buf[3].
    std::memset(buf, 0xEE, sizeof buf);
    tw::PacketWriter w(buf, 3);
    w.WriteU16(0x1234);
    w.WriteU16(0xABCD);  // one byte free: the high byte goes in, the low byte is dropped
    EXPECT_EQ((Bytes{0x12, 0x34, 0xAB}), Written(w));
    EXPECT_TRUE(w.HasOverflowed());
    EXPECT_EQ(tw::PacketWriter::kErrorOverflow, w.Check());
    EXPECT_EQ(0xEE, buf[3]);

    // 16 bytes with 10 free: the prefix is written, the block is not, and the flag sticks even though
    // later writes fit again.
    tw::PacketWriter w2(buf, 12);
    w2.WriteU16(1);
    // The prefix brings the position to 4 of 12, and 8 free bytes cannot take 16. The position
    // stays at 4, so the next byte lands directly behind the prefix.
    w2.WriteBytes("0123456789abcdef", 16, 2);
    EXPECT_EQ(4u, w2.GetPosition());
    EXPECT_TRUE(w2.HasOverflowed());
    w2.WriteU8(9);
    EXPECT_EQ(5u, w2.GetPosition());
    EXPECT_EQ(tw::PacketWriter::kErrorOverflow, w2.Check());

    // A length near 2^32 cannot wrap the room check.
    tw::PacketWriter w3(buf, 16);
    w3.WriteU8(1);
    // After the prefix the position is 5, and 5 + 0xFFFFFFFF is 4 in 32 bits, which would seem to
    // fit into 16. The source holds only two bytes, so it must not be copied from either.
    w3.WriteBytes("x", 0xFFFFFFFFu, 4);
    EXPECT_TRUE(w3.HasOverflowed());
    EXPECT_EQ(5u, w3.GetPosition());

    // Rewind() is what clears the flag, so a writer can be used again after an overflow.
    w3.Rewind();
    EXPECT_FALSE(w3.HasOverflowed());
    EXPECT_EQ(tw::PacketWriter::kOk, w3.Check());

    // No buffer at all: every write is dropped.
    tw::PacketWriter none;
    none.WriteU8(1);
    EXPECT_EQ(0u, none.GetPosition());
    EXPECT_EQ(tw::PacketWriter::kErrorOverflow, none.Check());
}

TEST(PacketWriter, RefusesLengthsThatDoNotFitTheirPrefixOrAFrame) {
    std::vector<unsigned char> buf(70000);
    std::vector<char> data(70000, 'z');
    struct Row {
        uint32_t length;
        int kind;
        bool overflow;
    } rows[] = {
        {255, 1, false},  {256, 1, true},    {65535, 2, false},
        {65536, 2, true}, {65536, 4, false}, {70000, 3, false},
    };
    // The buffer has room for every row, so only the prefix width decides. A length too large for
    // its prefix writes nothing at all, unlike a block that merely lacks room, whose prefix stays.
    for (const Row& row : rows) {
        tw::PacketWriter w(buf.data(), (uint32_t)buf.size());
        w.WriteBytes(data.data(), row.length, row.kind);
        EXPECT_EQ(row.overflow, w.HasOverflowed()) << row.length << " kind " << row.kind;
        if (row.overflow) {
            EXPECT_EQ(0u, w.GetPosition());
        }
    }

    // The frame announces at most 65,535 body bytes.
    tw::PacketWriter w(buf.data(), (uint32_t)buf.size());
    w.WriteBytes(data.data(), 65535, 3);
    EXPECT_EQ(tw::PacketWriter::kOk, w.Check());
    // This byte fits the buffer, so it is no overflow; the body is now 65,536 bytes, and Check()
    // reports that as a separate error.
    w.WriteU8(0);
    EXPECT_FALSE(w.HasOverflowed());
    EXPECT_EQ(tw::PacketWriter::kErrorTooLong, w.Check());
}

TEST(PacketReader, ShortBodiesReadZeroAndFlag) {
    const unsigned char three[] = {0x00, 0x41, 0x07};
    // A read that does not fit takes no bytes. The second u16 finds one byte, returns 0 and leaves
    // the position at 2, which is why the u8 after it still gets 7.
    tw::PacketReader r(three, 3);
    EXPECT_EQ(0x41, r.ReadU16());
    EXPECT_EQ(0, r.ReadU16());  // the sequence is cut off
    EXPECT_TRUE(r.HasError());
    EXPECT_EQ(2u, r.GetPosition());
    EXPECT_EQ(7, r.ReadU8());   // later reads are still attempted
    EXPECT_TRUE(r.HasError());  // and the flag stays

    const unsigned char four[] = {1, 2, 3, 4};
    tw::PacketReader r2(four, 4);
    r2.ReadU8();
    EXPECT_EQ(0u, r2.ReadU32());  // three left
    EXPECT_EQ(1u, r2.GetPosition());
    EXPECT_EQ(2, r2.ReadU8());
    EXPECT_EQ(3, r2.ReadU8());
    EXPECT_EQ(4, r2.ReadU8());
    EXPECT_EQ(0, r2.ReadU8());

    tw::PacketReader r3(four, 4);
    unsigned char block[8] = {};
    // All or nothing: asking for 5 of 4 bytes copies none and leaves them for the next call.
    EXPECT_FALSE(r3.ReadBytes(block, 5));
    EXPECT_EQ(0, block[0]);
    EXPECT_TRUE(r3.ReadBytes(block, 4));
    EXPECT_EQ(4, block[3]);
    EXPECT_EQ(0u, r3.ReadU64());

    // A null body counts as empty whatever size is passed, so no read can touch the pointer.
    tw::PacketReader empty(nullptr, 100);
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_EQ(0, empty.ReadU8());
    EXPECT_TRUE(empty.HasError());
}

TEST(PacketReader, StringsByKindAndLength) {
    // "old" shows whether ReadString() assigned the target. Kind 3 leaves both text and position
    // alone, while a text that is cut off gives an empty string, with the position behind the
    // prefix if that could be read. In the last row 4 + 0xFFFFFFFC is 0 in 32 bits, so a plain sum
    // would pass the range check.
    struct Row {
        const char* name;
        Bytes body;
        int kind;
        const char* before;
        const char* after;
        uint32_t position;
        bool error;
    } rows[] = {
        {"empty kind 2", {0, 0, 'x'}, 2, "old", "", 2, false},
        {"too long", {0, 5, 'a', 'b'}, 2, "old", "", 2, true},
        {"kind 3", {0, 1, 'a'}, 3, "old", "old", 0, false},
        {"prefix cut", {0}, 2, "old", "", 0, true},
        {"kind 1", {2, 'o', 'k', 'z'}, 1, "old", "ok", 3, false},
        {"kind 4 near 2^32", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 4, "old", "", 4, true},
        {"kind 4 wraps from position 4", {0xFF, 0xFF, 0xFF, 0xFC, 'a', 'b', 'c', 'd'}, 4, "old", "", 4, true},
    };
    for (const Row& row : rows) {
        tw::PacketReader r(row.body.data(), (uint32_t)row.body.size());
        Text t(row.before, (int)std::strlen(row.before));
        r.ReadString(t, row.kind);
        EXPECT_EQ(row.after, t.s) << row.name;
        EXPECT_EQ(row.position, r.GetPosition()) << row.name;
        EXPECT_EQ(row.error, r.HasError()) << row.name;
    }
}

TEST(PacketReader, CountLoopsStopAtTheErrorFlag) {
    // A count of 65,535 entries of a u32 each, with two entries present.
    const unsigned char body[] = {0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2};
    tw::PacketReader r(body, sizeof body);
    uint32_t count = r.ReadU16();
    // The count comes from the packet, so it is limited by what can be there: 8 bytes left at 4
    // per entry allow 2, not 65,535.
    EXPECT_EQ(2u, r.Bounded(count, 4));  // what a caller may reserve
    std::vector<uint32_t> got;
    int rounds = 0;
    // Next() ends the loop at a count of 0 or once the error flag is set, so a false count costs
    // one failed round and not thousands.
    for (uint32_t left = count; r.Next(left);) {
        ++rounds;
        uint32_t v = r.ReadU32();
        // The failed read returns 0, which must not be stored as a third entry.
        if (!r.HasError()) got.push_back(v);
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), got);
    EXPECT_EQ(3, rounds);  // the third round hits the end and the loop stops
    EXPECT_EQ(0u, r.Bounded(1000, 1));

    tw::PacketReader ok(body, sizeof body);
    uint32_t left = 0;
    // At 0 the counter is not decremented, as an unsigned value would wrap to a huge count.
    EXPECT_FALSE(ok.Next(left));
    EXPECT_EQ(0u, left);
    // An entry size of 0 gives the count back and does not divide by it.
    EXPECT_EQ(3u, ok.Bounded(3, 0));
}

TEST(PacketReader, FixedArraysDropSurplusEntries) {
    // u8 n, then n x (u8 slot, u32 value): slot 40 is read and dropped, the next pair stays aligned.
    const unsigned char body[] = {3, 0, 0, 0, 0, 7, 40, 0, 0, 0, 9, 31, 0, 0, 0, 5};
    tw::PacketReader r(body, sizeof body);
    uint32_t slots[32] = {};
    int stored = 0;
    for (uint32_t left = r.ReadU8(); r.Next(left);) {
        uint8_t slot = r.ReadU8();
        // Read before the slot is judged: skipping the value of slot 40 would make the next slot
        // start inside it.
        uint32_t value = r.ReadU32();
        // PutAt() adds 1 if the slot lies inside the array and 0 if not. Of slots 0, 40 and 31 the
        // middle one is dropped, so stored ends at 2.
        stored += tw::PacketReader::PutAt(slots, slot, value);
    }
    EXPECT_EQ(2, stored);
    EXPECT_EQ(7u, slots[0]);
    EXPECT_EQ(5u, slots[31]);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_FALSE(r.HasError());
}

}  // namespace
