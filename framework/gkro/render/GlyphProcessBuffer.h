#pragma once

#include <cstdint>

namespace tw {

// Decodes one UTF-8 character of at most `length` bytes: the bytes it takes, or -1 for a bad or
// cut-short sequence, an overlong form, a surrogate or a value above U+10FFFF, and for a NUL.
// Four-byte forms are whole characters: a code point above U+FFFF is never split.
int DecodeGlyphCodePoint(const char* bytes, int length, uint32_t* codePoint);

// Walks UTF-8 text a batch of code points at a time, so that glyph work has a bounded size.
struct GlyphProcessBuffer {
    enum { kBatch = 32 };

    // A negative length means up to the NUL; null text is empty.
    GlyphProcessBuffer(const char* text, int length);

    // Decodes the next batch; false when it holds nothing. A character that does not decode
    // ends the text.
    bool Advance();

    uint32_t codePoints[kBatch];
    int count = 0;
    const char* rest;
    int restLength;
};

}  // namespace tw
