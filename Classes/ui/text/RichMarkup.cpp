/*
 * Splits a markup string into text and line break elements in one walk from left to right. Three
 * finders remember the next open mark, close mark and newline; the loop in parseRichMarkup
 * compares their positions, emits what comes first and moves its position past it. The colour of a
 * span goes through parseMarkupColour, whose invalid value makes the loop drop that span.
 */
#include "Classes/ui/text/RichMarkup.h"

#include <cstdlib>

namespace {

constexpr std::string_view kOpenMark = "[\\c";
constexpr std::string_view kCloseMark = "\\]";
constexpr size_t kColourDigits = 6;

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first occurrence of a mark at or after a position, remembered so that a long markup is
// searched once from start to end rather than once per element.
class MarkFinder {
  public:
    MarkFinder(std::string_view text, std::string_view mark) : m_text(text), m_mark(mark) {}
    size_t firstFrom(size_t from) {
        // A remembered result is reused while it lies at or after `from`, and a failed search is
        // final. Both hold only if a finder is asked with positions that never go back, as the
        // loop below does.
        if (m_searched && (m_found == std::string_view::npos || m_found >= from)) return m_found;
        m_found = m_text.find(m_mark, from);
        m_searched = true;
        return m_found;
    }

  private:
    std::string_view m_text;
    std::string_view m_mark;
    size_t m_found = std::string_view::npos;
    bool m_searched = false;
};

}  // namespace

uint32_t parseMarkupColour(std::string_view text) {
    for (char c : text) {
        // Signs and spaces, which strtol would accept at the start, are turned away here. Letters
        // past F pass: "12GG34" gives 0x12.
        if (!isAsciiAlnum(c)) return kInvalidMarkupColour;
    }
    // strtol needs a terminating zero, which a view into the markup does not have.
    const std::string copy(text);
    return static_cast<uint32_t>(std::strtol(copy.c_str(), nullptr, 16));
}

std::vector<RichMarkupElement> parseRichMarkup(std::string_view markup, uint32_t defaultColour) {
    std::vector<RichMarkupElement> out;
    int tag = 0;
    auto text = [&](size_t from, size_t to, int elementTag, uint32_t colour) {
        out.push_back(
            {RichMarkupElement::Kind::TEXT, elementTag, colour, std::string(markup.substr(from, to - from))});
    };
    auto lineBreak = [&](int elementTag) {
        out.push_back({RichMarkupElement::Kind::LINE_BREAK, elementTag, 0, {}});
    };

    MarkFinder opens(markup, kOpenMark);
    MarkFinder closes(markup, kCloseMark);
    MarkFinder newlines(markup, "\n");
    size_t pos = 0;  // every branch moves it forward
    while (pos < markup.size()) {
        const size_t open = opens.firstFrom(pos);
        // Only a close mark after the open mark closes the span; one before it is plain text.
        const size_t close = open == std::string_view::npos ? std::string_view::npos
                                                            : closes.firstFrom(open + kOpenMark.size());
        const size_t newline = newlines.firstFrom(pos);
        // A newline before the open mark is handled first; one inside a span stays in the span's
        // text.
        if (close != std::string_view::npos && !(newline != std::string_view::npos && newline < open)) {
            // With a = "a", a span "b" in FF0000 and "c" after it, the elements are "a" with tag
            // 0, "b" with tag 1 and "c" with tag 2. The text before a span is emitted even when
            // empty, so the numbering holds.
            text(pos, open, tag, defaultColour);
            const size_t digits = open + kOpenMark.size();
            const uint32_t colour = parseMarkupColour(markup.substr(digits, kColourDigits));
            if (colour != kInvalidMarkupColour) {
                const size_t spanStart = digits + kColourDigits;
                // A close mark among the six colour characters has already made the colour
                // invalid, so here the span starts at the close mark at the latest, and is then
                // empty.
                text(spanStart, spanStart < close ? close : spanStart, tag + 1, colour & 0xFFFFFFu);
                tag += 2;
            } else {
                tag += 1;
            }
            pos = close + kCloseMark.size();
        } else if (newline == std::string_view::npos) {
            text(pos, markup.size(), tag, defaultColour);
            break;
        } else {
            text(pos, newline, tag, defaultColour);
            lineBreak(tag + 1);
            tag += 2;
            pos = newline + 1;
        }
    }
    return out;
}
