#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Types.h"

namespace eng {
namespace ui {

// The fixed metric every headless text is measured with (no fonts are rasterized here):
// a code point below U+0100 advances half the font size, any other (CJK and the rest) the whole
// font size; a line is the font size high; lines break at "\n" and, with a width limit, before
// the code point that would pass it (at least one code point per line). The font name is ignored.
struct TextMetric {
    static float advance(unsigned codePoint, float fontSize);
    static float lineHeight(float fontSize) { return fontSize; }
    // The text's code points (invalid UTF-8 bytes count as one code point each).
    static std::vector<unsigned> codePoints(const std::string& utf8);
    // How many there are, without listing them.
    static size_t codePointCount(const std::string& utf8);
    // The first of them (0 for an empty text).
    static unsigned firstCodePoint(const std::string& utf8);
    static float width(const std::string& utf8, float fontSize);
    // Lines of the text, wrapped at maxWidth when it is above 0.
    static std::vector<std::string> lines(const std::string& utf8, float fontSize, float maxWidth);
    // Width of the longest line by lines' height.
    static Size measure(const std::string& utf8, float fontSize, float maxWidth = 0.0f);
};

}  // namespace ui
}  // namespace eng
