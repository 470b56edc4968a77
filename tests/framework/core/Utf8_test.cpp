#include "framework/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UTF8, EncodeDecodeRoundTripsEveryLengthItAccepts) {
    struct Row {
        unsigned cp;
        const char* bytes;
        int decoded;  // what UTF8Decode gives back for the bytes
    };
    const Row rows[] = {
        {0x41, "A", 1},
        {0x7F, "\x7F", 1},
        {0x80, "\xC2\x80", 2},
        {0xE9, "\xC3\xA9", 2},
        {0x7FF, "\xDF\xBF", 2},
        {0x800, "\xE0\xA0\x80", 3},
        {0x4E2D, "\xE4\xB8\xAD", 3},
        {0xFFFF, "\xEF\xBF\xBF", 3},
        {0x1F600, "\xF0\x9F\x98\x80", -1},  // 4-byte forms are written but not read
        {0x10FFFF, "\xF4\x8F\xBF\xBF", -1},
        {0x200000, "\xF8\x88\x80\x80\x80", -1},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cp);
        char out[8] = {};
        const int n = tw::UTF8Encode(out, r.cp);
        EXPECT_EQ(std::string(r.bytes), std::string(out, n));
        EXPECT_EQ(n, tw::UTF8Encode(nullptr, r.cp));
        int cp = -7;
        EXPECT_EQ(r.decoded, tw::UTF8Decode(&cp, out, n));
        if (r.decoded > 0) {
            EXPECT_EQ(int(r.cp), cp);
        }
    }
    // Every code point of the 1- to 3-byte range survives the round trip.
    for (unsigned c = 1; c <= 0xFFFF; ++c) {
        char out[8];
        const int n = tw::UTF8Encode(out, c);
        int cp = 0;
        ASSERT_EQ(n, tw::UTF8Decode(&cp, out, -1)) << c;
        ASSERT_EQ(int(c), cp);
    }
}

TEST(UTF8, DecodeRejectsBadSequencesAndStopsAtTheEnd) {
    int cp = -7;
    EXPECT_EQ(-1, tw::UTF8Decode(&cp, "\x80", 1));
    EXPECT_EQ(-1, tw::UTF8Decode(&cp, "\xBF", -1));
    EXPECT_EQ(-1, tw::UTF8Decode(&cp, "\xC3\x41", 2));   // continuation out of range
    EXPECT_EQ(-1, tw::UTF8Decode(&cp, "\xE4\xB8", -1));  // NUL where a continuation must be
    EXPECT_EQ(-1, tw::UTF8Decode(&cp, "\xFF", 1));
    EXPECT_EQ(0, tw::UTF8Decode(&cp, "", -1));
    EXPECT_EQ(0, cp);
    cp = -7;
    EXPECT_EQ(0, tw::UTF8Decode(&cp, "abc", 0));
    EXPECT_EQ(0, cp);
    EXPECT_EQ(2, tw::UTF8Decode(&cp, "\xE4\xB8\xAD", 2));  // cut short: partial value
    EXPECT_EQ((0x4 << 6) | 0x38, cp);
    EXPECT_EQ(2, tw::UTF8Decode(&cp, "\xC0\x80", 2));  // overlong forms are let through
    EXPECT_EQ(0, cp);
    EXPECT_EQ(3, tw::UTF8Decode(&cp, "\xED\xA0\x80", 3));  // so are surrogates
    EXPECT_EQ(0xD800, cp);
}

TEST(UTF8, LengthCountsBadBytesAsOneEach) {
    EXPECT_EQ(0, tw::UTF8Length("", -1));
    EXPECT_EQ(0, tw::UTF8Length(nullptr, -1));
    EXPECT_EQ(3, tw::UTF8Length("abc", -1));
    EXPECT_EQ(2, tw::UTF8Length("abc", 2));
    EXPECT_EQ(3, tw::UTF8Length("a\xC3\xA9\xE4\xB8\xAD", -1));
    EXPECT_EQ(3, tw::UTF8Length("a\x80z", -1));
    EXPECT_EQ(5, tw::UTF8Length("\xF0\x9F\x98\x80z", -1));  // unread 4-byte form: one per byte
    EXPECT_EQ(3, tw::UTF8Length("a\0b", 3));                // an embedded NUL counts too
    EXPECT_EQ(2, tw::UTF8Length("a\xE4\xB8", 3));           // cut sequence at the end
}

// A cut to a byte budget (an account name shortened for a label) never splits a character.
TEST(UTF8, CutLengthEndsOnACharacterBoundary) {
    const struct {
        const char* text;
        int budget;
        int cut;
    } cases[] = {
        {"abcdefghijklmnop", 12, 12},
        {"abc", 12, 3},
        {"", 12, 0},
        {"abc", 0, 0},
        // Four 3-byte characters fill 12 bytes exactly; with one ASCII byte ahead the fourth no longer fits.
        {"\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D\xE5\xAD\x97\xE5\xA5\xBD", 12, 12},
        {"a\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D\xE5\xAD\x97", 12, 10},
        // A 4-byte character straddling the budget stays out whole.
        {"abcdefghij\xF0\x9F\x98\x80", 12, 10},
        {"abcdefgh\xF0\x9F\x98\x80z", 12, 12},
        // Two-byte characters, and bytes that start no complete sequence (one byte each).
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 12, 12},
        {"abcdefghijk\xC3\xA9", 12, 11},
        {"abcdefghijk\x80\x80", 12, 12},
        {"abcdefghij\xE4\xB8", 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.cut, tw::UTF8CutLength(c.text, -1, c.budget));
    }
    EXPECT_EQ(0, tw::UTF8CutLength(nullptr, -1, 12));
    // The length given bounds the text: a sequence cut short by it is one byte at a time.
    EXPECT_EQ(2, tw::UTF8CutLength("a\xC3\xA9", 2, 12));
}

TEST(UTF8, CharacterClasses) {
    EXPECT_TRUE(tw::IsSpaceCodepoint(0x20));
    EXPECT_TRUE(tw::IsSpaceCodepoint(0xA0));
    EXPECT_FALSE(tw::IsSpaceCodepoint(0x09));
    EXPECT_TRUE(tw::IsTabCodepoint(0x09));
    EXPECT_FALSE(tw::IsTabCodepoint(0x20));
    EXPECT_TRUE(tw::IsAsciiCodepoint(126));
    EXPECT_FALSE(tw::IsAsciiCodepoint(127));
    const struct {
        unsigned c;
        bool cjk;
    } cjk[] = {{0x4DFF, false}, {0x4E00, true},   {0x9FFF, true},  {0xA000, false}, {0x32FF, false},
               {0x3300, true},  {0x4DBF, true},   {0x4DC0, false}, {0xF8FF, false}, {0xF900, true},
               {0xFAFF, true},  {0xFB00, false},  {0xFE2F, false}, {0xFE30, true},  {0xFE4F, true},
               {0xFE50, false}, {0x1FFFF, false}, {0x20000, true}, {0x2FA1F, true}, {0x2FA20, false}};
    for (const auto& r : cjk) EXPECT_EQ(r.cjk, tw::IsCJKCodepoint(r.c)) << std::hex << r.c;
}

}  // namespace
