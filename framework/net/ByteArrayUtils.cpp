/*
 * Packs a payload into a frame of one header byte, junk, a key and the transformed payload, and
 * unpacks it again. The encoder draws the header byte h, the junk and the key from the caller's
 * generator. Junk and key lengths follow from h and the base key length K, so the decoder finds
 * every part from the frame once it is given the same K and table.
 */
#include "framework/net/ByteArrayUtils.h"

#include <cstring>

#include "framework/net/XorVB1Transform.h"

namespace tw {

const uint8_t ByteArrayUtils::kXorVB1Table[kXorVB1TableSize] = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
};

namespace {

// Both lengths come out as 0 to 2. For h = 0x5B the junk is 5 % 3 = 2 bytes and the extra key 11 %
// 3 = 2; with K = 4 the key has 6 bytes and the payload starts at offset 1 + 2 + 6 = 9.
inline int JunkLength(uint8_t h) { return (h >> 4) % 3; }
inline int ExtraKeyLength(uint8_t h) { return (h & 0x0F) % 3; }
inline bool ValidBaseKey(int K) { return K >= 1 && K <= ByteArrayUtils::kXorVB1MaxBaseKeyLength; }

}  // namespace

int ByteArrayUtils::HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Separators are skipped anywhere, even between the two digits of a byte. The digits collect in a
// local table, so out keeps its contents when the text is refused.
bool ByteArrayUtils::ParseXorVB1Table(const char* text, uint8_t out[kXorVB1TableSize]) {
    if (text == nullptr) return false;
    uint8_t table[kXorVB1TableSize];
    int digits = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t' || *p == ',' || *p == ':') continue;
        int v = HexDigitValue(*p);
        // Refusing a surplus digit here also keeps the writes below inside the table.
        if (v < 0 || digits == 2 * kXorVB1TableSize) return false;
        if (digits % 2 == 0) {
            table[digits / 2] = static_cast<uint8_t>(v << 4);
        } else {
            table[digits / 2] = static_cast<uint8_t>(table[digits / 2] | v);
        }
        ++digits;
    }
    if (digits != 2 * kXorVB1TableSize) return false;
    std::memcpy(out, table, sizeof(table));
    return true;
}

// An upper bound, not the exact size: a frame takes at most n + K + 5 bytes.
int ByteArrayUtils::GetXorVB1EncodeLength(const void*, int n, int K) { return n + K + 16; }

int ByteArrayUtils::EncodeXorVB1(void* out, const void* payload, int n, int K, Rand& generator,
                                 const uint8_t* table) {
    if (!ValidBaseKey(K) || n < 0) return -1;
    uint8_t* o = static_cast<uint8_t*>(out);
    const uint8_t h = generator.NextByte();
    const int junk = JunkLength(h);
    const int keyLength = K + ExtraKeyLength(h);
    static_assert(2 + kXorVB1MaxKeyLength <= Rand::kLookahead, "junk and key drawn side by side");
    o[0] = h;
    // As many draws as the longest junk and key take, whatever h says (loops whose length the
    // branch predictor knows): the payload overwrites those past the key, within out's room.
    const int draws = 2 + K + 2;
    // These writes come before the payload is read, so the payload must not overlap the start of
    // out.
    for (int i = 0; i < draws; ++i) o[1 + i] = generator.PeekByte(1 + i);
    uint8_t* key = o + 1 + junk;
    // The generator moves on only by the bytes the frame keeps, not by all those peeked at.
    generator.Skip(junk + keyLength);
    XorVB1Transform::ForwardFrame(key + keyLength, static_cast<const uint8_t*>(payload), n, key, keyLength, h,
                                  table);
    return 1 + junk + keyLength + n;
}

int ByteArrayUtils::GetXorVB1DecodeLength(const void* body, int L, int K) {
    if (!ValidBaseKey(K) || L < 1) return -1;
    const uint8_t h = static_cast<const uint8_t*>(body)[0];
    const int header = 1 + JunkLength(h) + K + ExtraKeyLength(h);
    // 0 is a valid answer, meaning an empty payload; with a 9-byte header, L = 20 gives 11 and L =
    // 8 gives -1.
    return L < header ? -1 : L - header;
}

int ByteArrayUtils::DecodeXorVB1(void* out, int outSize, const void* body, int L, int K,
                                 const uint8_t* table) {
    const int n = GetXorVB1DecodeLength(body, L, K);
    // Checked before anything is written, so a buffer that is too small stays untouched.
    if (n < 0 || outSize < n) return -1;
    const uint8_t* b = static_cast<const uint8_t*>(body);
    const uint8_t h = b[0];
    const int junk = JunkLength(h);
    const int keyLength = K + ExtraKeyLength(h);
    XorVB1Transform::ReverseFrame(static_cast<uint8_t*>(out), b + 1 + junk + keyLength, n, b + 1 + junk,
                                  keyLength, h, table);
    return n;
}

void ByteArrayUtils::XxorAndRotInplace(void* buffer, int n, uint8_t* key, int keyLength, uint8_t h,
                                       const uint8_t* table) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    XorVB1Transform::Forward(p, p, n, key, keyLength, h, table);
}

void ByteArrayUtils::XxorAndRotR(void* out, const void* in, int n, uint8_t* key, int keyLength, uint8_t h,
                                 const uint8_t* table) {
    XorVB1Transform::Reverse(static_cast<uint8_t*>(out), static_cast<const uint8_t*>(in), n, key, keyLength,
                             h, table);
}

}  // namespace tw
