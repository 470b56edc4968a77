#include "framework/gkro/scene/cot/COTLexer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace tw {
namespace GKro {
namespace {

// Every token of a text, up to and including the first end or error, written as one line:
// SYM:name INT:value FLOAT:value ERR EOF, or the character itself.
std::string Tokens(std::string_view text) {
    COTLexer lexer(text);
    std::string out;
    for (;;) {
        const COTToken t = lexer.Take();
        if (!out.empty()) out += ' ';
        char number[64];
        switch (t.kind) {
            case COTTokenEnd:
                return out + "EOF";
            case COTTokenErr:
                return out + "ERR";
            case COTTokenSym:
                out += "SYM:" + t.text;
                break;
            case COTTokenInt:
                std::snprintf(number, sizeof number, "INT:%" PRId64, t.intValue);
                out += number;
                break;
            case COTTokenFloat:
                std::snprintf(number, sizeof number, "FLOAT:%g", t.floatValue);
                out += number;
                break;
            default:
                out += static_cast<char>(t.kind);
        }
    }
}

TEST(COTLexer, SplitsTextIntoTokens) {
    struct Case {
        std::string text;
        std::string tokens;
    };
    const Case cases[] = {
        {"", "EOF"},
        {" \t\r\n\x01\x1f ", "EOF"},
        {"FRAME:4;", "SYM:FRAME : INT:4 ; EOF"},
        {"FRAME_SEQ:[0(100)>3]", "SYM:FRAME_SEQ : [ INT:0 ( INT:100 ) > INT:3 ] EOF"},
        {"_a1_B2 x", "SYM:_a1_B2 SYM:x EOF"},
        // A digit cannot start a symbol, a symbol runs on through digits.
        {"4ab ab4", "INT:4 SYM:ab SYM:ab4 EOF"},
        {"-12 -0 0012", "INT:-12 INT:0 INT:12 EOF"},
        // '-' alone is the integer 0; right before a number it is that number's sign.
        {"- -x", "INT:0 INT:0 SYM:x EOF"},
        {"1-2", "INT:1 INT:-2 EOF"},
        {"1.5 -2.25 3. -0.5 -.5", "FLOAT:1.5 FLOAT:-2.25 FLOAT:3 FLOAT:-0.5 FLOAT:-0.5 EOF"},
        {".5", ". INT:5 EOF"},
        {"1.2.3", "FLOAT:1.2 . INT:3 EOF"},
        {"10% %50", "INT:10 % % INT:50 EOF"},
        // Bytes above 127 are characters, not separators.
        {"a\x80"
         "b",
         "SYM:a \x80 SYM:b EOF"},
        // A NUL ends the text however much follows it.
        {std::string("FRAME\0:4", 8), "SYM:FRAME EOF"},
        {"9223372036854775807 -9223372036854775808", "INT:9223372036854775807 INT:-9223372036854775808 EOF"},
        {"9223372036854775808", "ERR"},
        {"-9223372036854775809", "ERR"},
        {"99999999999999999999.5", "ERR"},
        {std::string(127, 'a'), "SYM:" + std::string(127, 'a') + " EOF"},
        {std::string(128, 'a') + ":1", "ERR"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
}

TEST(COTLexer, ErrorsNameTheirCause) {
    COTLexer number("1 99999999999999999999");
    number.Take();
    EXPECT_EQ(COTTokenErr, number.Take().kind);
    EXPECT_EQ(COTError::NumberOutOfRange, number.Failure());

    const std::string longName(200, 'x');
    COTLexer symbol(longName);
    EXPECT_EQ(COTTokenErr, symbol.Take().kind);
    EXPECT_EQ(COTError::Syntax, symbol.Failure());
}

TEST(COTLexer, LooksTwoTokensAheadAndKeepsEndAndErrorAtTheHead) {
    COTLexer lexer("a:");
    EXPECT_EQ(':', lexer.Peek(1).kind);
    EXPECT_EQ(COTTokenSym, lexer.Peek(0).kind);
    EXPECT_EQ("a", lexer.Take().text);
    EXPECT_EQ(COTTokenEnd, lexer.Peek(1).kind);
    EXPECT_EQ(':', lexer.Take().kind);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(COTTokenEnd, lexer.Take().kind);

    COTLexer bad("99999999999999999999 x");
    EXPECT_EQ(COTTokenErr, bad.Peek(1).kind);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(COTTokenErr, bad.Take().kind);
}

// The decimals are built digit by digit; the C library's strtod is the reference.
TEST(COTLexer, DecimalsMatchTheCLibrary) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const bool negative = random() % 2 == 0;
        const unsigned integer = random() % 100000;
        const unsigned fractionDigits = 1 + random() % 8;
        std::string text = (negative ? "-" : "") + std::to_string(integer) + ".";
        for (unsigned d = 0; d < fractionDigits; ++d) text += static_cast<char>('0' + random() % 10);
        COTLexer lexer(text);
        const COTToken t = lexer.Take();
        ASSERT_EQ(COTTokenFloat, t.kind) << text;
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_NEAR(expected, t.floatValue, 1e-12 * (1 + std::abs(expected))) << text;
        // Rounded to float, as the parser keeps it, they agree within one step of the float.
        const float f = static_cast<float>(t.floatValue);
        EXPECT_LE(std::abs(f - std::strtof(text.c_str(), nullptr)), std::abs(f) * 1.2e-7f) << text;
    }
}

}  // namespace
}  // namespace GKro
}  // namespace tw
