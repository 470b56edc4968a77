/*
 * Runs template texts through COTParser and compares the return value, the error code, the fields
 * that DescribeCOT writes as one line, and the messages logged on the way. Most tests walk a table
 * with a fresh parser per row. The fixture swaps in a log sink that fills one file-wide list,
 * emptied before each test and, where a row's own messages matter, before each row. The last tests
 * cover the bounds on frames and text length, deeply nested brackets and token names.
 */
#include "framework/gkro/scene/cot/COTParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "tests/framework/gkro/scene/cot/COTTestText.h"

namespace tw {
namespace GKro {
namespace {

std::vector<std::string> gLogLines;

void CaptureLog(int, const char*, const char* text) { gLogLines.push_back(text); }

class COTParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gLogLines.clear();
        // The previous sink is kept for TearDown; without restoring it, later tests in the same
        // program would go on filling gLogLines.
        m_previousSink = SetLogSink(&CaptureLog);
    }
    void TearDown() override { SetLogSink(m_previousSink); }

    // The log of one parse, its lines joined.
    static std::string Log() {
        std::string out;
        for (const std::string& line : gLogLines) out += (out.empty() ? "" : "\n") + line;
        return out;
    }

    LogSink m_previousSink = nullptr;
};

TEST_F(COTParserTest, TemplatesGiveTheirFields) {
    struct Case {
        const char* text;
        const char* fields;
    };
    // DescribeCOT leaves out fields at their defaults and has an order of its own, so an NQ
    // written first still comes last. A range includes both ends: 0(100)>3 gives frames 0 to 3 at
    // 100 each, while the falling 5>2 gives only 5. In [%10 0 %50 %100] the first '%' has no
    // number before it and goes to 10, the next two go to 0 and 50, and 100 stays plain.
    const Case cases[] = {
        {"", ""},
        {"FRAME:4;FRAME_SEQ:[0(100)>3]", "columns=4 seq=[0@100,1@100,2@100,3@100]"},
        // The default duration is in the unit of written ones: 0.1 ms.
        {"FRAME:4;FRAME_SEQ:[0,1,2,3]", "columns=4 seq=[0@0.1,1@0.1,2@0.1,3@0.1]"},
        {"FRAME:2;FRAME_ROW:2;FS_hit:[3(50)];LOOP:0", "columns=2 rows=2 loop=0 fs.hit=[3@50]"},
        {"SIZE:-1,5", "size=-1,5"},
        {"REF:10,20", "ref=10,20"},
        {"REF:1,2;REFP:3,4", "refp=3,4"},
        {"NQ;REFP:0.5,1;SCALE:2,-0.5;", "scale=2,-0.5 refp=0.5,1 nq"},
        {" FRAME : 4 ;\n\tLOOP:3 ", "columns=4 loop=3"},
        {"FRAME:-3;FRAME_ROW:0", "columns=-3 rows=0"},
        {"FRAME:2147483647;LOOP:-2147483648", "columns=2147483647 loop=-2147483648"},
        {"V_speed:[1.5, -2.25]", "v.speed=[1.5,-2.25]"},
        {"V_e:[];V4_e:[];V_:[7]", "v.=[7] v.e=[] v4.e=[]"},
        {"V4_box:[10% 0 50% 100%, 1 2 3 4]", "v4.box=[10%,0,50%,100%,1,2,3,4]"},
        // A '%' written before a number is taken by the number before it when there is one.
        {"V4_box:[%10 0 %50 %100]", "v4.box=[10%,0%,50%,100]"},
        {"V4_r:[1%2 3 4];V4_r:[5 6 7 8]", "v4.r=[5,6,7,8]"},
        // A written duration holds for the items after it; each list starts again at 0.1; the
        // default sequence is appended to, a named one replaced.
        {"FRAME_SEQ:[0(50),1,2(200)>4,9];FRAME_SEQ:[7]", "seq=[0@50,1@50,2@200,3@200,4@200,9@200,7@0.1]"},
        {"FS_a:[1(33.5)];FS_a:[2];FS_b:[-2>0]", "fs.a=[2@0.1] fs.b=[-2@0.1,-1@0.1,0@0.1]"},
        {"FRAME_SEQ:[5>2,6>6,0(0)]", "seq=[5@0.1,6@0.1,0@0]"},
    };
    for (const Case& c : cases) {
        COTParser parser(c.text);
        EXPECT_EQ(1, parser.Parse()) << c.text;
        EXPECT_EQ(COTError::None, parser.Error()) << c.text;
        EXPECT_EQ(c.fields, DescribeCOT(parser.Result())) << c.text;
    }
    // The list is not cleared between rows, so this one check covers the whole table: accepted
    // text logs nothing.
    EXPECT_EQ("", Log());
}

TEST_F(COTParserTest, BadTextFailsWithItsReasonAndKeepsNothing) {
    struct Case {
        std::string text;
        COTError error;
        const char* log;
    };
    const COTError syntax = COTError::Syntax;
    const COTError range = COTError::NumberOutOfRange;
    // Single-character tokens are named with their quotes and the message quotes the name again,
    // hence the doubled quotes. A log of "" is a check too: that failure must log nothing. For
    // [0,1 99999999999999999999] the range error wins although a missing ']' is logged as well.
    const Case cases[] = {
        {"FRAME 4", syntax, "missing '':'' before 'INT'"},
        {"FRAME,4", syntax, "missing '':'' before '',''"},
        {"FRAME:4 LOOP:2", syntax, "missing '';'' before 'SYM'"},
        {"FRAME:x", syntax, ""},
        {"FRAME:1.5", syntax, ""},
        {"LOOP:", syntax, ""},
        {";", syntax, ""},
        {"FRAME:4;;", syntax, ""},
        {":4", syntax, ""},
        {"FOO:1", COTError::UnknownProperty, ""},
        {"frame:4", COTError::UnknownProperty, ""},
        {"FRAMES:4", COTError::UnknownProperty, ""},
        {"SIZE:1", syntax, "missing '','' before 'EOF'"},
        {"SIZE:1,x", syntax, ""},
        // Unbalanced and nested lists.
        {"FRAME_SEQ:[]", syntax, "missing 'INT' before '']''"},
        {"FRAME_SEQ:[0,1", syntax, "missing '']'' before 'EOF'"},
        {"FRAME_SEQ:0]", syntax, "missing ''['' before 'INT'"},
        {"FRAME_SEQ:[[0]]", syntax, "missing 'INT' before ''[''"},
        {"FRAME_SEQ:[0(100]", syntax, "missing '')'' before '']''"},
        {"FRAME_SEQ:[0()]", syntax, ""},
        {"FRAME_SEQ:[0>]", syntax, "missing 'INT' before '']''"},
        {"FRAME_SEQ:[0>3(100)]", syntax, "missing '']'' before ''(''"},
        {"V_a:[1,2", syntax, "missing '']'' before 'EOF'"},
        {"V_a:[1 2]", syntax, "missing '']'' before 'INT'"},
        {"V_a:[1,]", syntax, ""},
        {"V4_a:[1 2 3]", syntax, ""},
        {"V4_a:[1 2 3 4 5]", syntax, "missing '']'' before 'INT'"},
        {"V4_a:[1 2 3 4,]", syntax, ""},
        {"V_" + std::string(200, 'x') + ":[1]", syntax, ""},
        // Numbers beyond their fields.
        {"FRAME:2147483648", range, ""},
        {"LOOP:-2147483649", range, ""},
        {"FRAME:99999999999999999999", range, ""},
        {"SIZE:99999999999999999999.5,1", range, ""},
        {"FRAME_SEQ:[2147483648]", range, ""},
        {"FRAME_SEQ:[0>2147483648]", range, ""},
        {"FRAME_SEQ:[0(-5)]", range, ""},
        {"FRAME_SEQ:[0,1 99999999999999999999]", range, "missing '']'' before 'ERR'"},
        // A range asks for more entries than any template has.
        {"FRAME_SEQ:[0>2147483647]", COTError::TooManyFrames, ""},
        {"FRAME_SEQ:[-2147483648>0]", COTError::TooManyFrames, ""},
        {std::string("FRAME:4\0", 8), COTError::NulByte, ""},
        {std::string("FRAME:4;\0LOOP:1", 15), COTError::NulByte, ""},
    };
    // Each again after properties that parse, which must not be kept either.
    for (const std::string prefix : {"", "FRAME:4;V_a:[1];FRAME_SEQ:[1];NQ;"}) {
        // The prefix ends in ';', so the bad text starts a new property and must fail with the
        // same error and log as it does alone.
        for (const Case& c : cases) {
            const std::string text = prefix + c.text;
            gLogLines.clear();
            COTParser parser(text);
            EXPECT_EQ(0, parser.Parse()) << text;
            EXPECT_EQ(c.error, parser.Error()) << text;
            EXPECT_EQ(c.log, Log()) << text;
            EXPECT_EQ("", DescribeCOT(parser.Result())) << text;
        }
    }
}

TEST_F(COTParserTest, FramesOfAllSequencesShareOneBound) {
    // Both ends of a range count, so 0 up to this number is exactly kCOTMaxFrames frames and one
    // more item goes over.
    const std::string last = std::to_string(kCOTMaxFrames - 1);
    struct Case {
        std::string text;
        int parsed;
        size_t frames;
    };
    // Each 0>40000 gives 40001 frames, two of them 80002. Those rows test the shared count only
    // while kCOTMaxFrames lies between 40001 and 80001.
    const Case cases[] = {
        {"FRAME_SEQ:[0>" + last + "]", 1, static_cast<size_t>(kCOTMaxFrames)},
        {"FRAME_SEQ:[0>" + last + ",0]", 0, 0},
        {"FRAME_SEQ:[1,0>" + last + "]", 0, 0},
        {"FS_a:[0>40000];FS_b:[0>40000]", 0, 0},
        // A replaced sequence still counted: the bound is on work done, not on what is kept.
        {"FS_a:[0>40000];FS_a:[0>40000]", 0, 0},
    };
    for (const Case& c : cases) {
        COTParser parser(c.text);
        EXPECT_EQ(c.parsed, parser.Parse()) << c.text;
        size_t frames = parser.Result().defaultSequence.size();
        for (const auto& s : parser.Result().sequences) frames += s.second.size();
        EXPECT_EQ(c.frames, frames) << c.text;
        EXPECT_EQ(c.parsed == 1 ? COTError::None : COTError::TooManyFrames, parser.Error()) << c.text;
    }
}

TEST_F(COTParserTest, LongTextParsesUpToItsBoundAndDeepBracketsFail) {
    // Each pass adds two characters and leaves room for the closing bracket, which is where the 3
    // comes from; the text ends at the bound or one short of it.
    std::string list = "V_a:[1";
    while (list.size() + 3 <= kCOTMaxTextBytes) list += ",1";
    list += "]";
    ASSERT_LE(list.size(), kCOTMaxTextBytes);
    COTParser longest(list);
    EXPECT_EQ(1, longest.Parse());
    // The text is 5 characters of head, n digits, n - 1 commas and a bracket, 5 + 2n in all, which
    // is solved here for n.
    EXPECT_EQ((list.size() - 5) / 2, longest.Result().numberLists.at("a").size());

    // Leading spaces are otherwise skipped, so this valid list fails only for being one byte over
    // the bound.
    const std::string tooLong = std::string(kCOTMaxTextBytes - list.size() + 1, ' ') + list;
    COTParser over(tooLong);
    EXPECT_EQ(0, over.Parse());
    EXPECT_EQ(COTError::TextTooLong, over.Error());

    // The longest of these texts is 200010 bytes and must still fit the bound, or the error would
    // be TextTooLong. A depth of 100000 would strain a parser that recursed once per bracket.
    for (const char* head : {"FRAME_SEQ:", "V_a:", "V4_a:", ""}) {
        const std::string deep = head + std::string(100000, '[') + std::string(100000, ']');
        COTParser parser(deep);
        EXPECT_EQ(0, parser.Parse()) << head;
        EXPECT_EQ(COTError::Syntax, parser.Error()) << head;
    }
}

TEST_F(COTParserTest, TokenNamesOfOneMessageBothHold) {
    COTParser parser("");
    const char* first = parser.GetTokenName(':');
    const char* second = parser.GetTokenName(']');
    // Read only after the second call, so a single shared name buffer would show here as the wrong
    // text.
    EXPECT_STREQ("':'", first);
    EXPECT_STREQ("']'", second);
    EXPECT_STREQ("EOF", parser.GetTokenName(COTTokenEnd));
    EXPECT_STREQ("FLOAT", parser.GetTokenName(COTTokenFloat));
}

}  // namespace
}  // namespace GKro
}  // namespace tw
