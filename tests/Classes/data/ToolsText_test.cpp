/*
 * Checks the plain-text helpers of Tools and SubString: countdown, last-seen, duration and date
 * texts, formatting, regex replacement, random draws, angles, file names and cutting text by
 * characters or bytes. Most tests walk a table of inputs and expected texts and stream the input
 * into the failure message, so a broken row names itself. The helpers touch state shared by the
 * whole process, namely the time zone, the device id and the random seed. The zone and the id are
 * therefore put back before their tests end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Classes/data/SubString.h"
#include "Classes/data/Tools.h"

namespace {

// Pins the local time zone for one test and puts the old one back.
class PinnedZone {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. m_had keeps an unset TZ apart from one set to
    // an empty text.
    explicit PinnedZone(const char* tz) {
        const char* old = std::getenv("TZ");
        if (old) m_old = old, m_had = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~PinnedZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        // Changing the variable is not enough by itself: tzset makes the C library read it again,
        // here as in the constructor.
        tzset();
    }

  private:
    std::string m_old;
    bool m_had = false;
};

// Up to and including 86400 seconds the text is a clock, so a full day still reads 24:00:00.
// Beyond that it is whole days rounded down: 172799 / 86400 gives 1 and 172800 gives 2. The
// largest 64-bit input would be far more days than an int holds, and the text stops at 2147483647.
TEST(ToolsTime, CountdownTexts) {
    struct {
        uint64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},           {59, "00:00:59"},    {3661, "01:01:01"},
        {86399, "23:59:59"},       {86400, "24:00:00"}, {86401, "1天后"},
        {172799, "1天后"},         {172800, "2天后"},   {86400ull * 100000000ull, "100000000天后"},
        {~0ull, "2147483647天后"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tools::getTimeDownString(c.seconds), c.text) << c.seconds;
}

// The input is milliseconds of absence. Under 30 seconds counts as online and under 3 minutes as
// just now; after that the largest fitting unit is used, rounded down. So 3599999 / 60000 gives 59
// minutes, and one millisecond more turns it into an hour.
TEST(ToolsTime, LastSeenTexts) {
    struct {
        uint64_t millis;
        const char* text;
    } cases[] = {
        {0, "在线"},          {29999, "在线"},
        {30000, "刚刚"},      {179999, "刚刚"},
        {180000, "3分钟前"},  {3599999, "59分钟前"},
        {3600000, "1小时前"}, {86399999, "23小时前"},
        {86400000, "1天前"},  {86400000ull * 40, "40天前"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tools::getDateString(c.millis), c.text) << c.millis;
}

// A part that is zero is left out, so 120 minutes has no minutes part and 45 has no hours part.
// Zero itself is the exception and keeps both. 150 is 2 * 60 + 30.
TEST(ToolsTime, DurationTexts) {
    struct {
        unsigned minutes;
        const char* text;
    } cases[] = {
        {0, "0小时0分钟"},  {45, "45分钟"}, {59, "59分钟"},       {60, "1小时"},
        {61, "1小时1分钟"}, {120, "2小时"}, {150, "2小时30分钟"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tools::getCostTimeString(c.minutes), c.text) << c.minutes;
}

TEST(ToolsTime, DateFollowsTheLocalZone) {
    // 2015-03-06 16:30 UTC is 00:30 on the 7th at UTC+8; 2015-03-07 04:00 UTC is noon there.
    {
        // A POSIX zone text gives what is added to local time to reach UTC, so the minus sign puts
        // this zone eight hours east. Each zone sits in its own block so that the first is undone
        // before the second is pinned.
        PinnedZone zone("CST-8");
        EXPECT_EQ(Tools::getDate(1425659400000ull), "2015/3/7");
        EXPECT_EQ(Tools::getDate(1425700800000ull), "2015/3/7");
    }
    {
        PinnedZone zone("UTC0");
        EXPECT_EQ(Tools::getDate(1425659400000ull), "2015/3/6");
        EXPECT_EQ(Tools::getDate(0), "1970/1/1");
    }
}

// The size counts the closing zero, so 8 leaves room for seven characters and 0 gives an empty
// text. The form without a size has no such limit.
TEST(ToolsFormat, KeepsAtMostSizeMinusOneCharacters) {
    EXPECT_EQ(Tools::getFormatString(8u, "%s", "abcdefghijklmnopqrst"), "abcdefg");
    EXPECT_EQ(Tools::getFormatString(200u, "%d", 12345), "12345");
    EXPECT_EQ(Tools::getFormatString(0u, "%d", 1), "");
    // One decimal padded with zeros to width 5 makes 003.1, and the left-aligned 7 gets two
    // trailing blanks.
    EXPECT_EQ(Tools::getFormatString("%05.1f|%-3d|%x|%s", 3.14159, 7, 255, "中"), "003.1|7  |ff|中");
    // beyond the old 512-byte working buffer the text stays whole
    std::string big(700, 'x');
    EXPECT_EQ(Tools::getFormatString("<%s>", big.c_str()), "<" + big + ">");
}

// Patterns are regular expressions, and the replacement has its own escapes: $1 is the first
// group, $& the whole match and $$ a single dollar. That is why four dollars put two into the
// text.
TEST(ToolsFormat, ReplacesTheFirstMatchOnly) {
    struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* out;
    } cases[] = {
        {"atk %s and def %s", "(%s)", "12", "atk 12 and def %s"},
        {"Hello hello", "HELLO", "x", "x hello"},  // case-insensitive
        {"gold 5", "(\\d+)", "[$1]", "gold [5]"},
        {"gold 5", "\\d", "$&$&", "gold 55"},
        {"a$b", "\\$", "$$$$", "a$$b"},
        {"keep (this", "(", "x", "keep (this"},  // a bad pattern leaves the text
        {"keep", "[z-a]", "x", "keep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tools::replaceString(c.text, c.pattern, c.replacement), c.out) << c.pattern;
}

TEST(ToolsMisc, DeviceIdIsASettingWithTheOldDefault) {
    EXPECT_STREQ(Tools::getUDID(), "rqor2686");
    Tools::setUDID("device-7");
    EXPECT_STREQ(Tools::getUDID(), "device-7");
    // The id outlives the test, so the default goes back in for whatever runs next in this
    // process.
    Tools::setUDID(Tools::kDefaultUDID);
    EXPECT_STREQ(Tools::getUDID(), "rqor2686");
}

TEST(ToolsMisc, RandomFollowsTheOldSkew) {
    // A fixed seed makes the draws repeat from run to run, so the tolerances below cannot fail by
    // chance.
    srand48(20150307);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Tools::getRand(0), 0);
        EXPECT_EQ(Tools::getRand(1), 0);
    }
    int counts[3] = {0, 0, 0};
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) {
        int v = Tools::getRand(3);
        // These two are ASSERTs because v is about to index an array of three.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[v];
    }
    // Zero is drawn more often than the rest. The expected shares fit n + 1 equal parts of which
    // zero owns two: 2/4, 1/4, 1/4 for 3, and 2/3, 1/3 for 2.
    EXPECT_NEAR(counts[0] / double(draws), 0.5, 0.02);
    EXPECT_NEAR(counts[1] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(counts[2] / double(draws), 0.25, 0.02);
    int twos[2] = {0, 0};
    for (int i = 0; i < draws; ++i) ++twos[Tools::getRand(2)];
    EXPECT_NEAR(twos[0] / double(draws), 2.0 / 3, 0.02);
}

TEST(ToolsMisc, AngleAndFileName) {
    // The shortened pi belongs to the expectation. With it 45 degrees comes out near 45.00004,
    // which EXPECT_FLOAT_EQ would tell from a result computed with full pi.
    const double k = 180.0 / 3.14159;
    EXPECT_FLOAT_EQ(Tools::getAngleWithPoint(0, 0, 1, 1), static_cast<float>(-std::atan(1.0) * k));
    // The opposite direction gives the same angle, so the result follows the slope and not the
    // quadrant.
    EXPECT_FLOAT_EQ(Tools::getAngleWithPoint(0, 0, -1, -1), static_cast<float>(-std::atan(1.0) * k));
    EXPECT_FLOAT_EQ(Tools::getAngleWithPoint(2, 3, 4, 3), 0.0f);
    EXPECT_NEAR(Tools::getAngleWithPoint(1, 0, 1, 5), -90.0f, 0.01f);

    // The name lies between the last slash and the last dot. Without a dot after the slash the
    // result is empty, not the bare name.
    EXPECT_EQ(Tools::getFileName("sound/BG-01.mp3"), "BG-01");
    EXPECT_EQ(Tools::getFileName("a.b/c"), "");
    EXPECT_EQ(Tools::getFileName("plain.png"), "plain");
    EXPECT_EQ(Tools::getFileName(""), "");
    EXPECT_EQ(Tools::getFileName("dir/noext"), "");
    std::string longName(40, 'n');
    EXPECT_EQ(Tools::getFileName("x/" + longName + ".dat"), longName);
}

// A character is counted by its lead byte, and broken input still counts: a stray continuation
// byte or a cut-off character is one. Some literals are split before an a because a hex escape
// would otherwise swallow it as another digit.
TEST(SubStringUtf8, LengthsCountRealCharacters) {
    struct {
        std::string text;
        int chars;
    } cases[] = {
        {"", 0},
        {"ab", 2},
        {"ab\xe4\xb8\xad", 3},            // two letters and a CJK character
        {"\xe4\xb8\xad\xe6\x96\x87", 2},  // CJK only
        {"\xc3\xa9"
         "a",
         2},  // a 2-byte letter does not swallow the next one
        {"\xf0\x9f\x98\x80"
         "a",
         2},  // a 4-byte character is one
        {"\x80"
         "a",
         2},              // a stray continuation byte counts by itself
        {"\xe4\xb8", 1},  // a character cut short at the end
    };
    for (const auto& c : cases) EXPECT_EQ(SubString::getRealStringLength(c.text), c.chars) << c.text;
}

// Positions count characters from 0 and the end is included, so 1 to 3 of the five characters
// gives three. An end below 1 means the last character, which is why 0 to 0 returns the whole
// text. A negative start, or a start past a real end, gives nothing.
TEST(SubStringUtf8, PiecesByCharacter) {
    const std::string five =
        "a\xe4\xb8\xad"
        "b\xc3\xa9\xf0\x9f\x98\x80";  // a 中 b é 😀
    struct {
        std::string text;
        int start, end;
        std::string out;
    } cases[] = {
        {five, 1, 3,
         "\xe4\xb8\xad"
         "b\xc3\xa9"},
        {five, 2, 0, "b\xc3\xa9\xf0\x9f\x98\x80"},  // end below 1: up to the last
        {five, 3, 99, "\xc3\xa9\xf0\x9f\x98\x80"},  // end past the last
        {five, 4, 2, ""},
        {five, -1, 2, ""},
        {five, 0, 0, five},
        {"", 0, 1, ""},
        {"abc", 1, 1, "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubString::subString(c.text, c.start, c.end), c.out) << c.start << ".." << c.end;
}

TEST(SubStringBytes, DoubleByteHelpers) {
    // "a" + two double-byte characters + "b": bytes 1..4 have the top bit set
    const char data[] =
        "a\xb0\xa1\xb0\xa2"
        "b";
    // Whether a byte is the first or second half of a character follows from the run of high bytes
    // ending there: odd is a first half, even a second. A start on a second half moves forward, an
    // end on a first half moves back.
    EXPECT_EQ(SubString::startposizition(data, 0), 0);  // ASCII
    EXPECT_EQ(SubString::startposizition(data, 2), 3);  // run of 2: second half of a character
    EXPECT_EQ(SubString::startposizition(data, 1), 1);
    EXPECT_EQ(SubString::endposizition(data, 1), 0);
    EXPECT_EQ(SubString::endposizition(data, 2), 2);
    EXPECT_EQ(SubString::endposizition(data, 5), 4);
    char out[16];
    // Both numbers are byte positions with the end included, not a start and a length: 1 to 2
    // copies two bytes, and 3 to 2 is empty.
    SubString::getStr(data, out, 1, 2);
    EXPECT_STREQ(out, "\xb0\xa1");
    SubString::getStr(data, out, 3, 2);
    EXPECT_STREQ(out, "");
    // From goes 2 to 3 and to goes 3 to 2, so the range is reversed and the result is empty rather
    // than half a character.
    SubString::getSubStr(data, out, 2, 3);  // from moves past the half, to moves back
    EXPECT_STREQ(out, "");
    SubString::getSubStr(data, out, 0, 4);
    EXPECT_STREQ(out, "a\xb0\xa1\xb0\xa2");
    EXPECT_EQ(SubString::is_zh_ch('\xb0'), 1);
    // The answer for no is -1, which is true as a condition, so callers have to compare with 1.
    EXPECT_EQ(SubString::is_zh_ch('a'), -1);
    EXPECT_TRUE(SubString::is_num('7'));
    EXPECT_FALSE(SubString::is_num('a'));

    int v[] = {5, 3, 9, 1, 3, -2};
    SubString::bubbleSort(v, 6);
    const int sorted[] = {-2, 1, 3, 3, 5, 9};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], sorted[i]);
    int one[] = {4};
    SubString::bubbleSort(one, 1);
    EXPECT_EQ(one[0], 4);
}

}  // namespace
