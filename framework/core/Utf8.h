#pragma once

namespace tw {

// Writes the code point as UTF-8 in 1 to 6 bytes (the old 31-bit form: code points above
// U+10FFFF still get 4- to 6-byte sequences) and returns the byte count. `out` must have room
// for 6 bytes; a null `out` only counts.
int UTF8Encode(char* out, unsigned codepoint);

// Decodes one sequence from `bytes` (at most `length` bytes; a negative length means at most 6).
// Returns the bytes used, 0 at the end (length 0 or a NUL byte, code point 0), -1 for an invalid
// sequence. Only 1-, 2- and 3-byte forms are accepted; a sequence cut short by `length` stores the
// partial value and returns the shorter count. Overlong forms and surrogates are not rejected.
// `codepoint` may be null.
int UTF8Decode(int* codepoint, const char* bytes, int length);

// Number of code points in `text` (`length` bytes, -1 up to the NUL). An invalid byte or an
// embedded NUL counts as one code point and skips one byte.
int UTF8Length(const char* text, int length);

// The longest start of `text` (`length` bytes, -1 up to the NUL) of at most `maxBytes` bytes that
// does not end inside a character: the byte count of that start. Sequences of 1 to 4 bytes are
// characters; a byte that starts no complete sequence counts as one character of one byte.
int UTF8CutLength(const char* text, int length, int maxBytes);

// Character classes used by the toolkit's text layout.
inline bool IsSpaceCodepoint(int c) { return c == 0x20 || c == 0xA0; }
inline bool IsAsciiCodepoint(int c) { return c < 127; }
inline bool IsTabCodepoint(int c) { return c == 0x09; }
inline bool IsCJKCodepoint(unsigned c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3300 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0x20000 && c <= 0x2FA1F);
}

}  // namespace tw
