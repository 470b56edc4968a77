/*
 * Decodes UTF-8 and adds up fixed advances, which gives a text its size without a font. The loops
 * step by what sequenceLength returns, at least 1, so a bad byte cannot stall them. lines() and
 * measure() each carry the line-breaking rule and must change together, or a measured height no
 * longer matches the lines.
 */
#include "platform/engine/ui/TextMetric.h"

#include <algorithm>

namespace eng {
namespace ui {

namespace {
// Length of the UTF-8 sequence starting at s[i], 1 for a bad byte.
size_t sequenceLength(const std::string& s, size_t i, unsigned* cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length; 0 marks a byte that cannot start a sequence,
    // such as a stray continuation byte.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        *cp = c;
        return 1;
    }
    // Drops the length bits of the lead byte; each further byte then adds six bits. For the bytes
    // C3 A9, v starts at 3 and becomes 0xE9.
    unsigned v = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Not a continuation byte: only the lead byte is consumed, and this one is decoded afresh
        // in the next step.
        if ((cc >> 6) != 2) {
            *cp = c;
            return 1;
        }
        v = (v << 6) | (cc & 0x3f);
    }
    *cp = v;
    return n;
}
}  // namespace

float TextMetric::advance(unsigned codePoint, float fontSize) {
    // At font size 20, "A" and U+00E9 advance 10, U+4E2D advances 20.
    return codePoint < 0x100 ? fontSize * 0.5f : fontSize;
}

std::vector<unsigned> TextMetric::codePoints(const std::string& utf8) {
    std::vector<unsigned> out;
    out.reserve(utf8.size());  // at most one per byte
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = 0;
        i += sequenceLength(utf8, i, &cp);
        out.push_back(cp);
    }
    return out;
}

size_t TextMetric::codePointCount(const std::string& utf8) {
    size_t count = 0;
    unsigned cp = 0;
    for (size_t i = 0; i < utf8.size(); ++count) i += sequenceLength(utf8, i, &cp);
    return count;
}

unsigned TextMetric::firstCodePoint(const std::string& utf8) {
    unsigned cp = 0;
    if (!utf8.empty()) sequenceLength(utf8, 0, &cp);
    return cp;
}

float TextMetric::width(const std::string& utf8, float fontSize) {
    float w = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = 0;
        i += sequenceLength(utf8, i, &cp);
        w += advance(cp, fontSize);
    }
    return w;
}

std::vector<std::string> TextMetric::lines(const std::string& utf8, float fontSize, float maxWidth) {
    // Starts with one line, so an empty text gives one empty string, while measure() gives it a
    // zero size.
    std::vector<std::string> out(1);
    float w = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = 0;
        size_t n = sequenceLength(utf8, i, &cp);
        if (cp == '\n') {
            out.emplace_back();
            w = 0.0f;
        } else {
            float a = advance(cp, fontSize);
            // The test on w lets a code point wider than the limit still have a line of its own.
            // At font size 20 and width 50, "abcdef" breaks before "f", as 50 + 10 passes 50.
            if (maxWidth > 0.0f && w > 0.0f && w + a > maxWidth) {
                out.emplace_back();
                w = 0.0f;
            }
            // Copies the original bytes, so invalid ones come through unchanged.
            out.back().append(utf8, i, n);
            w += a;
        }
        i += n;
    }
    return out;
}

Size TextMetric::measure(const std::string& utf8, float fontSize, float maxWidth) {
    if (utf8.empty()) return Size(0.0f, 0.0f);
    // The lines of lines() walked in place: texts are measured at every change.
    size_t count = 1;
    float widest = 0.0f, w = 0.0f;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = 0;
        i += sequenceLength(utf8, i, &cp);
        if (cp == '\n') {
            ++count;
            w = 0.0f;
            continue;
        }
        const float a = advance(cp, fontSize);
        if (maxWidth > 0.0f && w > 0.0f && w + a > maxWidth) {
            ++count;
            w = 0.0f;
        }
        w += a;
        widest = std::max(widest, w);
    }
    // "abcdef" at font size 20 and width 50 gives 50 x 40. A "\n" at the end counts one more line.
    return Size(widest, lineHeight(fontSize) * static_cast<float>(count));
}

}  // namespace ui
}  // namespace eng
