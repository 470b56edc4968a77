/*
 * Checks how a text is cut to a number of columns and line breaks before it is shown. A table of
 * short texts fixes the exact result for each kind of character; very long or broken texts are
 * then checked only for what must hold of any cut: the width, the size in bytes, an unchanged
 * beginning and whole characters. That last check decodes with the C library, so the fixture
 * switches the character locale and restores it afterwards.
 */
#include "Classes/ui/text/ShownText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The C library's own UTF-8 decoder: the shown text is whole characters, never half of one.
::testing::AssertionResult decodes(const std::string& text) {
    std::mbstate_t state{};
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, p, left, &state);
        // mbrtowc answers -1 for an invalid sequence and -2 for one that the text ends in the
        // middle of. Both are huge values as size_t and must be caught before n is used as a
        // length.
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2))
            return ::testing::AssertionFailure() << "not UTF-8 at byte " << (p - text.data());
        // A zero character is reported as length 0 but takes one byte; without this the loop would
        // stand still on it.
        const size_t used = n == 0 ? 1 : n;
        p += used;
        left -= used;
    }
    return ::testing::AssertionSuccess();
}

class ShownTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* was = std::setlocale(LC_CTYPE, nullptr);
        // The name is copied because a later setlocale call may overwrite the string it returned.
        m_was = was ? was : "C";
        // False on a system without this locale. The decoding check is then left out, since
        // mbrtowc would judge by another encoding.
        m_utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    void TearDown() override { std::setlocale(LC_CTYPE, m_was.c_str()); }
    bool m_utf8 = false;
    std::string m_was;
};

TEST_F(ShownTextTest, ATextIsCutAtItsWidthWithAnEllipsisAndNeverInsideACharacter) {
    const std::string e = ShownText::kEllipsis;
    // The ellipsis takes one of the columns. "ab新月cd" is 8 wide: with a limit of 6, "ab新" takes 4
    // and the ellipsis 1, while "月" would bring it to 7.
    const struct {
        const char* what;
        std::string text;
        size_t columns;
        size_t breaks;
        std::string shown;
    } cases[] = {
        {"fits exactly", "abcdef", 6, 0, "abcdef"},
        {"one too many", "abcdefg", 6, 0, "abcde" + e},
        {"empty", "", 6, 0, ""},
        {"wide characters take two", "新月公会之王", 12, 0, "新月公会之王"},
        {"a wide character is never split", "新月公会之王者", 12, 0, "新月公会之" + e},
        {"mixed widths", "ab新月cd", 6, 0, "ab新" + e},
        {"the full-width forms are wide", "ＡＢＣ", 5, 0, "ＡＢ" + e},
        {"kana and hangul are wide", "かな한글", 8, 0, "かな한글"},
        {"accented Latin is narrow", "éééé", 4, 0, "éééé"},
        {"a name ends at its first line break", "two\nlines", 24, 0, "two" + e},
        {"a line keeps the breaks it may", "a\nb\nc", 24, 2, "a\nb\nc"},
        {"and is cut at the next", "a\nb\nc\nd", 24, 2, "a\nb\nc" + e},
        {"stray bytes count one each", "\xff\xfe\xfd\xfc", 3, 0, "\xff\xfe" + e},
        {"a sequence cut short stands as bytes", "ab\xe4\xb8", 3, 0, "ab" + e},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = ShownText::cut(c.text, c.columns, c.breaks);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(ShownText::columnsOf(shown), c.columns);
    }
}

TEST_F(ShownTextTest, AHostileTextShrinksToItsCapAndStaysValid) {
    std::string wide;
    for (int i = 0; i < 5000; ++i) wide += "龍";
    const std::string hostile[] = {std::string(60000, 'a'), wide, std::string(3000, '\n'),
                                   std::string(4000, '\xe4')};
    for (const std::string& text : hostile) {
        for (size_t cap : {ShownText::kName, ShownText::kTitle, ShownText::kLine, ShownText::kBody}) {
            const std::string shown = ShownText::cut(text, cap, ShownText::kLineBreaks);
            EXPECT_LE(ShownText::columnsOf(shown), cap);
            // A kept column costs at most three bytes, so the cap limits the memory as well as the
            // width.
            EXPECT_LE(shown.size(), cap * 3 + std::strlen(ShownText::kEllipsis));
            // With the ellipsis taken off, what is left has to be the beginning of the input, byte
            // for byte.
            const std::string kept = shown.substr(0, shown.size() - std::strlen(ShownText::kEllipsis));
            EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << "the start of the text, nothing else";
            // The text made of lone \xe4 bytes is not UTF-8 to begin with, so its beginning cannot
            // decode either.
            if (m_utf8 && text[0] != '\xe4') {
                EXPECT_TRUE(decodes(shown));
            }
        }
    }
}

}  // namespace
