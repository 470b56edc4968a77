/*
 * Checks the stored form of strings in a stream: a 4-byte little-endian length, then the
 * characters without a terminator. Strings are written to a growing stream, compared byte by byte
 * and read back in order; then damaged input and streams that cannot be written must make the
 * calls return false.
 */
#include "framework/io/StreamString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/io/ByteArrayStream.h"
#include "framework/io/ROByteArrayStream.h"

namespace tw {
namespace {

std::string Bytes(ByteArrayStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetData()), static_cast<size_t>(s.GetLength()));
}

TEST(StreamString, LayoutIsLittleEndianLengthThenCharacters) {
    ByteArrayStream s;
    EXPECT_TRUE(WriteStreamString(&s, "abc"));
    EXPECT_TRUE(WriteStreamString(&s, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(WriteStreamString(&s, String("xy")));
    EXPECT_TRUE(WriteStreamString(&s, String()));
    // Null and empty strings both become a bare zero length. The total is 4+3, 4, 4+2 and 4, so 21
    // bytes, given explicitly because the literal holds NULs.
    EXPECT_EQ(Bytes(s), std::string("\3\0\0\0abc\0\0\0\0\2\0\0\0xy\0\0\0\0", 21));

    s.Seek(0, 0);
    // The old content shows that a read replaces the text and does not append to it.
    String text("junk");
    EXPECT_TRUE(ReadStreamString(&s, text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text.Length(), 3);
    EXPECT_TRUE(ReadStreamString(&s, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(ReadStreamString(&s, text));
    EXPECT_EQ(text, "xy");
    EXPECT_TRUE(ReadStreamString(&s, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(s.HasError());
    EXPECT_FALSE(ReadStreamString(&s, text));  // nothing left for the length
    EXPECT_TRUE(s.HasError());
}

TEST(StreamString, DamagedLengthsAreRefused) {
    // Read as signed little-endian numbers, the lengths are -1, 4 with three bytes left, and
    // 2147483647; the last case ends inside the length itself.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"negative length", std::string("\xff\xff\xff\xff"
                                        "abc",
                                        7)},
        {"longer than the rest", std::string("\x04\0\0\0abc", 7)},
        {"huge length", std::string("\xff\xff\xff\x7f"
                                    "abc",
                                    7)},
        {"short length field", std::string("\x03\0", 2)},
    };
    for (const Case& c : cases) {
        ROByteArrayStream s(c.bytes.data(), static_cast<int>(c.bytes.size()));
        String text("junk");
        EXPECT_FALSE(ReadStreamString(&s, text)) << c.what;
        // A failed read must also clear the text, so the caller is not left with "junk".
        EXPECT_TRUE(text.IsEmpty()) << c.what;
    }
    // A length beyond the data also leaves the stream flagged for callers that test it last.
    ROByteArrayStream s("\x04\0\0\0abc", 7);
    String text;
    EXPECT_FALSE(ReadStreamString(&s, text));
    EXPECT_TRUE(s.HasError());
    EXPECT_FALSE(ReadStreamString(nullptr, text));
}

TEST(StreamString, WriteFailureIsReported) {
    char none = 0;
    ROByteArrayStream readOnly(&none, 1);
    EXPECT_FALSE(WriteStreamString(&readOnly, "abc"));
    EXPECT_FALSE(WriteStreamString(&readOnly, String("abc")));
    EXPECT_FALSE(WriteStreamString(nullptr, "abc"));
}

}  // namespace
}  // namespace tw
