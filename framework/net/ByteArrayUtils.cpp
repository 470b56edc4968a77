#include "framework/net/ByteArrayUtils.h"

#include <cstring>

namespace tw {

const uint8_t ByteArrayUtils::kXorVB1Table[kXorVB1TableSize] = {
    0x24, 0x3F, 0x6A, 0x88, 0x85, 0xA3, 0x08, 0xD3, 0x13, 0x19, 0x8A, 0x2E, 0x03, 0x70, 0x73, 0x44,
};

namespace {

inline int JunkLength(uint8_t h) { return (h >> 4) % 3; }
inline int ExtraKeyLength(uint8_t h) { return (h & 0x0F) % 3; }
inline bool ValidBaseKey(int K) { return K >= 1 && K <= ByteArrayUtils::kXorVB1MaxBaseKeyLength; }

inline uint8_t RotL(uint8_t v, int s) { return static_cast<uint8_t>((v << s) | (v >> ((8 - s) & 7))); }
inline uint8_t RotR(uint8_t v, int s) { return static_cast<uint8_t>((v >> s) | (v << ((8 - s) & 7))); }

}  // namespace

int ByteArrayUtils::HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ByteArrayUtils::ParseXorVB1Table(const char* text, uint8_t out[kXorVB1TableSize]) {
    if (text == nullptr) return false;
    uint8_t table[kXorVB1TableSize];
    int digits = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t' || *p == ',' || *p == ':') continue;
        int v = HexDigitValue(*p);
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

int ByteArrayUtils::GetXorVB1EncodeLength(const void*, int n, int K) { return n + K + 16; }

int ByteArrayUtils::EncodeXorVB1(void* out, const void* payload, int n, int K, Rand& generator,
                                 const uint8_t* table) {
    if (!ValidBaseKey(K) || n < 0) return -1;
    uint8_t* o = static_cast<uint8_t*>(out);
    const uint8_t h = generator.NextByte();
    const int junk = JunkLength(h);
    const int keyLength = K + ExtraKeyLength(h);
    o[0] = h;
    for (int i = 0; i < junk; ++i) o[1 + i] = generator.NextByte();
    uint8_t* key = o + 1 + junk;
    for (int i = 0; i < keyLength; ++i) key[i] = generator.NextByte();
    uint8_t working[kXorVB1MaxKeyLength];
    std::memcpy(working, key, keyLength);
    uint8_t* body = key + keyLength;
    if (n > 0) std::memcpy(body, payload, n);
    XxorAndRotInplace(body, n, working, keyLength, h, table);
    return 1 + junk + keyLength + n;
}

int ByteArrayUtils::GetXorVB1DecodeLength(const void* body, int L, int K) {
    if (!ValidBaseKey(K) || L < 1) return -1;
    const uint8_t h = static_cast<const uint8_t*>(body)[0];
    const int header = 1 + JunkLength(h) + K + ExtraKeyLength(h);
    return L < header ? -1 : L - header;
}

int ByteArrayUtils::DecodeXorVB1(void* out, int outSize, const void* body, int L, int K,
                                 const uint8_t* table) {
    const int n = GetXorVB1DecodeLength(body, L, K);
    if (n < 0 || outSize < n) return -1;
    const uint8_t* b = static_cast<const uint8_t*>(body);
    const uint8_t h = b[0];
    const int junk = JunkLength(h);
    const int keyLength = K + ExtraKeyLength(h);
    uint8_t working[kXorVB1MaxKeyLength];
    std::memcpy(working, b + 1 + junk, keyLength);
    XxorAndRotR(out, b + 1 + junk + keyLength, n, working, keyLength, h, table);
    return n;
}

// The working key lives in a local copy while the loop runs, so that stores to the payload
// cannot alias it and the compiler keeps it in registers.
void ByteArrayUtils::XxorAndRotInplace(void* buffer, int n, uint8_t* key, int keyLength, uint8_t h,
                                       const uint8_t* table) {
    if (keyLength < 1 || keyLength > kXorVB1MaxKeyLength) return;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint8_t working[kXorVB1MaxKeyLength];
    uint8_t t16[kXorVB1TableSize];
    std::memcpy(working, key, static_cast<size_t>(keyLength));
    std::memcpy(t16, table, sizeof(t16));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t t = t16[i & 15];
        const uint8_t c = static_cast<uint8_t>(working[k] ^ t);
        working[k] = c;
        const int s = (h + i + t + c) & 7;
        p[i] = static_cast<uint8_t>(RotL(p[i], s) ^ c);
        if (++k == keyLength) k = 0;
    }
    std::memcpy(key, working, static_cast<size_t>(keyLength));
}

void ByteArrayUtils::XxorAndRotR(void* out, const void* in, int n, uint8_t* key, int keyLength, uint8_t h,
                                 const uint8_t* table) {
    if (keyLength < 1 || keyLength > kXorVB1MaxKeyLength) return;
    uint8_t* o = static_cast<uint8_t*>(out);
    const uint8_t* p = static_cast<const uint8_t*>(in);
    uint8_t working[kXorVB1MaxKeyLength];
    uint8_t t16[kXorVB1TableSize];
    std::memcpy(working, key, static_cast<size_t>(keyLength));
    std::memcpy(t16, table, sizeof(t16));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t t = t16[i & 15];
        const uint8_t c = static_cast<uint8_t>(working[k] ^ t);
        working[k] = c;
        const int s = (h + i + t + c) & 7;
        o[i] = RotR(static_cast<uint8_t>(p[i] ^ c), s);
        if (++k == keyLength) k = 0;
    }
    std::memcpy(key, working, static_cast<size_t>(keyLength));
}

}  // namespace tw
