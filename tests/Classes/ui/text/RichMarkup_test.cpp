#include "Classes/ui/text/RichMarkup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t D = 0xFFFFFF;  // the default colour
using K = RichMarkupElement::Kind;

RichMarkupElement T(int tag, std::string text, uint32_t colour = D) {
    return {K::TEXT, tag, colour, std::move(text)};
}
RichMarkupElement BR(int tag) { return {K::LINE_BREAK, tag, 0, {}}; }

std::string describe(const std::vector<RichMarkupElement>& elements) {
    std::string out;
    for (const auto& e : elements) {
        char head[64];
        if (e.kind == K::LINE_BREAK) {
            std::snprintf(head, sizeof head, "BR%d ", e.tag);
            out += head;
        } else {
            std::snprintf(head, sizeof head, "T%d#%06X\"", e.tag, e.colour);
            out += head + e.text + "\" ";
        }
    }
    return out;
}

struct MarkupCase {
    const char* name;
    std::string markup;
    std::vector<RichMarkupElement> expected;
};

TEST(RichMarkup, ParsesSpansLineBreaksAndMalformedMarks) {
    const std::vector<MarkupCase> cases = {
        {"plain", "abc", {T(0, "abc")}},
        {"empty", "", {}},
        {"span at the start", "[\\cff0000red\\]", {T(0, ""), T(1, "red", 0xFF0000)}},
        {"spans between text",
         "x[\\c0000ffb\\]y[\\cFFFFFFw\\]z",
         {T(0, "x"), T(1, "b", 0x0000FF), T(2, "y"), T(3, "w", 0xFFFFFF), T(4, "z")}},
        // The close mark falls inside the six colour characters: the span goes, one tag with it.
        {"short span dropped", "[\\cab\\]after", {T(0, ""), T(1, "after")}},
        {"short span at the end", "[\\c12\\]", {T(0, "")}},
        // Letters past F pass the character test and end the number.
        {"GG colour reads as 0", "[\\cGG0000t\\]", {T(0, ""), T(1, "t", 0)}},
        {"open without close", "x[\\cff0000 no close", {T(0, "x[\\cff0000 no close")}},
        {"open without close, lines",
         "x[\\cff0000 no\nclose",
         {T(0, "x[\\cff0000 no"), BR(1), T(2, "close")}},
        {"open mark cut short", "ab[\\c", {T(0, "ab[\\c")}},
        {"close without open", "a\\]b", {T(0, "a\\]b")}},
        {"newline inside a span", "[\\c00ff00a\nb\\]", {T(0, ""), T(1, "a\nb", 0x00FF00)}},
        {"newline before the span", "a\n[\\c00ff00b\\]", {T(0, "a"), BR(1), T(2, ""), T(3, "b", 0x00FF00)}},
        {"line break", "a\nb", {T(0, "a"), BR(1), T(2, "b")}},
        {"trailing newline", "a\n", {T(0, "a"), BR(1)}},
        {"only newlines", "\n\n", {T(0, ""), BR(1), T(2, ""), BR(3)}},
        // A close mark before the open mark is text; the span closes at the mark after it.
        {"close before open", "\\]x[\\cff0000abc\\]", {T(0, "\\]x"), T(1, "abc", 0xFF0000)}},
        {"close before open, none after", "a\\]b[\\cff0000c", {T(0, "a\\]b[\\cff0000c")}},
        {"close before open, lines", "\\]\n[\\c00ff00g", {T(0, "\\]"), BR(1), T(2, "[\\c00ff00g")}},
        // No nesting: the first close mark ends the outer span.
        {"nested", "[\\cff0000a[\\c00ff00b\\]c\\]", {T(0, ""), T(1, "a[\\c00ff00b", 0xFF0000), T(2, "c\\]")}},
        {"empty span", "[\\c123456\\]", {T(0, ""), T(1, "", 0x123456)}},
        {"bracket noise", "[[\\\\]]\\", {T(0, "[[\\\\]]\\")}},
    };
    for (const MarkupCase& c : cases) {
        EXPECT_EQ(describe(parseRichMarkup(c.markup, D)), describe(c.expected)) << c.name;
    }
    EXPECT_EQ(describe(parseRichMarkup("a[\\c00ff00b\\]", 0x8080FF)),
              describe({T(0, "a", 0x8080FF), T(1, "b", 0x00FF00)}));
}

TEST(RichMarkup, ColoursAreReadAsStrtolReadsThem) {
    EXPECT_EQ(parseMarkupColour(""), 0u);
    EXPECT_EQ(parseMarkupColour("00ff00"), 0x00FF00u);
    EXPECT_EQ(parseMarkupColour("GG0000"), 0u);
    EXPECT_EQ(parseMarkupColour("12#456"), kInvalidMarkupColour);
    EXPECT_EQ(parseMarkupColour("12 456"), kInvalidMarkupColour);
    EXPECT_EQ(parseMarkupColour("-12345"), kInvalidMarkupColour);
    EXPECT_EQ(parseMarkupColour("\xc3\xa9"), kInvalidMarkupColour);
    for (const char* s : {"7fz", "0x1f", "ABCDEF", "abc", "Z", "0"}) {
        EXPECT_EQ(parseMarkupColour(s), static_cast<uint32_t>(std::strtol(s, nullptr, 16))) << s;
    }
}

// Whatever comes in, the parse ends, emits no more than the input holds and counts tags upwards.
TEST(RichMarkup, AnyInputIsConsumedInOnePass) {
    const char alphabet[] = {'[', '\\', 'c', ']', '\n', 'f', '0', 'G', '#', 'x'};
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string s(rng() % 40, ' ');
        for (char& ch : s) ch = alphabet[rng() % sizeof alphabet];
        const auto elements = parseRichMarkup(s, D);
        size_t textBytes = 0;
        int lastTag = -1;
        for (const auto& e : elements) {
            textBytes += e.text.size();
            EXPECT_GT(e.tag, lastTag) << s;
            lastTag = e.tag;
        }
        EXPECT_LE(textBytes, s.size()) << s;
        EXPECT_LE(elements.size(), 2 * s.size() + 1) << s;  // a newline makes two
    }
    // Long markup of many short pieces: one pass, not one search of the rest per piece.
    std::string longMarkup;
    for (int i = 0; i < 100000; ++i) longMarkup += "a\n[\\c";
    const auto elements = parseRichMarkup(longMarkup, D);
    EXPECT_EQ(elements.size(), 200001u);
    EXPECT_EQ(elements.back().text, "[\\c");
}

}  // namespace
