/*
 * Converts between code points and UTF-8 bytes, and measures text in characters or in bytes that
 * fit a limit. UTF8Length walks the text through UTF8Decode, while UTF8CutLength reads the lead
 * bytes itself because it also keeps 4-byte forms whole. Both walks advance at least one byte per
 * step, so malformed text cannot stall them.
 */
#include "framework/core/Utf8.h"

#include <cstring>

namespace tw {

int UTF8Encode(char* out, unsigned c) {
    int n;
    unsigned char lead;
    if (c <= 0x7F) {
        if (out) out[0] = static_cast<char>(c);
        return 1;
    } else if (c <= 0x7FF) {
        n = 2;
        lead = 0xC0;
    } else if (c <= 0xFFFF) {
        n = 3;
        lead = 0xE0;
    } else if (c <= 0x1FFFFF) {
        n = 4;
        lead = 0xF0;
    } else if (c <= 0x3FFFFFF) {
        n = 5;
        lead = 0xF8;
    } else {
        n = 6;
        lead = 0xFC;
    }
    if (out) {
        int shift = 6 * (n - 1);
        // The lead takes the bits above the continuation bytes, six bits each. For 0x20AC, n is 3
        // and shift 12, giving 0xE0 + 2 = 0xE2, then 0x82 and 0xAC.
        out[0] = static_cast<char>(static_cast<unsigned char>(lead + (c >> shift)));
        for (int i = 1; i < n; ++i) {
            shift -= 6;
            out[i] = static_cast<char>(0x80 | ((c >> shift) & 0x3F));
        }
    }
    return n;
}

int UTF8Decode(int* codepoint, const char* bytes, int length) {
    if (length < 0) length = 6;
    if (length == 0 || bytes == nullptr || bytes[0] == 0) {
        if (codepoint) *codepoint = 0;
        return 0;
    }
    const unsigned lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        if (codepoint) *codepoint = static_cast<int>(lead);
        return 1;
    }
    unsigned value;
    if (lead >= 0xC0 && lead <= 0xDF) {
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        value = lead & 0x0F;
    } else {
        return -1;
    }
    int used = 1;
    // Bit 6 of the lead announces the first continuation byte, bit 5 the second.
    for (unsigned bit = 0x40; (lead & bit) != 0 && bit >= 0x20 && used < length; bit >>= 1) {
        const unsigned b = static_cast<unsigned char>(bytes[used]);
        if (b < 0x80 || b > 0xBF) return -1;
        // For E2 82 AC the value goes from 2 to 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
        ++used;
    }
    if (codepoint) *codepoint = static_cast<int>(value);
    return used;
}

int UTF8Length(const char* text, int length) {
    if (text == nullptr) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    int count = 0;
    int pos = 0;
    while (pos < length) {
        const int n = UTF8Decode(nullptr, text + pos, length - pos);
        // The decoder answers 0 for a NUL and -1 for a bad sequence; both count as one byte.
        pos += n < 1 ? 1 : n;
        ++count;
    }
    return count;
}

int UTF8CutLength(const char* text, int length, int maxBytes) {
    if (text == nullptr || maxBytes <= 0) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int pos = 0;
    while (pos < length) {
        // The length the lead byte declares (4-byte forms included, which the decoder does not
        // read), kept only when its continuation bytes are all there.
        const unsigned char lead = bytes[pos];
        int step = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Leads from 0xF8 up also passed the 0xE0 test above, so they are set back to single
        // bytes.
        if (lead >= 0xF8) step = 1;
        for (int i = 1; i < step; ++i) {
            if (pos + i >= length || (bytes[pos + i] & 0xC0) != 0x80) {
                step = 1;
                break;
            }
        }
        // With "a" followed by E2 82 AC and maxBytes 3, the second step would reach 4, so the
        // result is 1.
        if (pos + step > maxBytes) break;
        pos += step;
    }
    return pos;
}

}  // namespace tw
