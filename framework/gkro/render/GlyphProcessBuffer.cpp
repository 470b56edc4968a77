/*
 * Turns UTF-8 text into code points in batches of at most kBatch. Advance calls
 * DecodeGlyphCodePoint repeatedly, moving rest and restLength past each decoded character, and is
 * meant to be called until it returns false.
 */
#include "framework/gkro/render/GlyphProcessBuffer.h"

#include <cstring>

namespace tw {

int DecodeGlyphCodePoint(const char* bytes, int length, uint32_t* codePoint) {
    if (!bytes || length <= 0) return -1;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    unsigned lead = b[0];
    int size;
    uint32_t value, least;
    if (lead == 0) return -1;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        size = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (length < size) return -1;
    for (int i = 1; i < size; ++i) {
        if ((b[i] & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (b[i] & 0x3F);
    }
    // least catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    *codePoint = value;
    return size;
}

GlyphProcessBuffer::GlyphProcessBuffer(const char* text, int length)
    : rest(text),
      restLength(!text        ? 0
                 : length < 0 ? static_cast<int>(std::strlen(text))
                              : length) {}

bool GlyphProcessBuffer::Advance() {
    count = 0;
    while (count < kBatch && restLength > 0) {
        int used = DecodeGlyphCodePoint(rest, restLength, &codePoints[count]);
        if (used <= 0) {
            // Emptying the rest makes the next call return false, while characters already decoded
            // in this batch still count.
            restLength = 0;
            break;
        }
        rest += used;
        restLength -= used;
        ++count;
    }
    return count > 0;
}

}  // namespace tw
