/*
 * Checks the stored form of a text: a two-byte little-endian length followed by the raw bytes.
 * Writing is compared byte for byte in a growing stream and then read back from that stream, while
 * the read cases run over hand-made bytes in a read-only one. Failure shows in the return value
 * when writing and in the stream's error flag when reading.
 */
#include "Classes/data/Tools.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/io/ByteArrayStream.h"
#include "framework/io/ROByteArrayStream.h"

namespace {

// The length is passed on explicitly because the stored bytes contain zeros, which would end a C
// string early.
std::string bytesOf(tw::ByteArrayStream& s) {
    return std::string(reinterpret_cast<const char*>(s.GetData()), static_cast<size_t>(s.GetLength()));
}

TEST(ToolsString, WritesLengthThenBytesAndReadsThemBack) {
    tw::ByteArrayStream out;
    EXPECT_TRUE(Tools::WriteString("abc", &out));
    EXPECT_TRUE(Tools::WriteString("", &out));
    EXPECT_EQ(bytesOf(out), std::string("\x03\x00"
                                        "abc"
                                        "\x00\x00",
                                        7));
    // Reading goes on from where writing stopped, so the stream has to be rewound first.
    out.Seek(0, tw::IStream::SeekSet);
    EXPECT_EQ(Tools::ReadString(&out), "abc");
    EXPECT_EQ(Tools::ReadString(&out), "");
    EXPECT_FALSE(out.HasError());
}

TEST(ToolsString, ReadCases) {
    struct Case {
        std::string bytes;
        std::string text;
        bool error;
    } cases[] = {
        {std::string("\x05\x00"
                     "ab\0cd",
                     7),
         "ab", false},  // up to the first zero byte
        {std::string("\x04\x00"
                     "ab",
                     4),
         "", true},                          // cut short: a failed read, not padding
        {std::string("\x01", 1), "", true},  // no room for the length
        {std::string("\x00\x01", 2) + std::string(256, 'x'), std::string(256, 'x'),
         false},  // little-endian length
        {std::string("\x02\x00"
                     "\xe4\xb8",
                     4),
         "\xe4\xb8", false},  // bytes kept as they are
    };
    for (const Case& c : cases) {
        tw::ROByteArrayStream in(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Tools::ReadString(&in), c.text);
        // An empty text alone does not tell a failed read from a stored empty one; only the error
        // flag does.
        EXPECT_EQ(in.HasError(), c.error);
    }
}

// 65535 is the largest length two bytes can hold, and with them the stream is 65537 long. A length
// of 65536 would wrap to 0.
TEST(ToolsString, RefusesTextsThatTheLengthCannotHold) {
    tw::ByteArrayStream out;
    EXPECT_TRUE(Tools::WriteString(std::string(65535, 'a'), &out));
    EXPECT_EQ(out.GetLength(), 65537);
    EXPECT_FALSE(Tools::WriteString(std::string(65536, 'a'), &out));
    EXPECT_EQ(out.GetLength(), 65537);  // nothing written, no wrapped length
}

}  // namespace
