/*
 * Wraps payloads in length-prefixed frames and unwraps them, leaving the body transform to
 * ByteArrayUtils. A reader gets the total size from GetPacketLength, then passes the whole frame
 * to Decode. Both directions use the same key length and table, while only encoding uses the
 * random generator.
 */
#include "framework/net/XorVB1NWPacketSerialization.h"

#include <cstring>

namespace tw {

XorVB1NWPacketSerialization::XorVB1NWPacketSerialization(int keyLength, int64_t seed)
    : rand_(seed), keyLength_(keyLength) {
    std::memcpy(table_, ByteArrayUtils::kXorVB1Table, sizeof(table_));
}

void XorVB1NWPacketSerialization::SetTable(const uint8_t table[ByteArrayUtils::kXorVB1TableSize]) {
    std::memcpy(table_, table, sizeof(table_));
}

bool XorVB1NWPacketSerialization::SetTableText(const char* text) {
    return ByteArrayUtils::ParseXorVB1Table(text, table_);
}

int XorVB1NWPacketSerialization::GetPacketLength(const void* bytes, int count) {
    if (count < 3) return -2;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    // Bytes FE 01 02 give 258 + 4 = 262.
    return (b[1] << 8 | b[2]) + kFrameOverhead;
}

int XorVB1NWPacketSerialization::Decode(void* out, int outSize, const void* frame, int frameLength) {
    // Guarantees that the body length passed on is not negative; a bare four-byte frame passes
    // zero.
    if (frameLength < kFrameOverhead) return -1;
    return ByteArrayUtils::DecodeXorVB1(out, outSize, static_cast<const uint8_t*>(frame) + 3,
                                        frameLength - kFrameOverhead, keyLength_, table_);
}

int XorVB1NWPacketSerialization::GetDecodeLength(const void* frame, int frameLength) {
    if (frameLength < kFrameOverhead) return -1;
    return ByteArrayUtils::GetXorVB1DecodeLength(static_cast<const uint8_t*>(frame) + 3,
                                                 frameLength - kFrameOverhead, keyLength_);
}

int XorVB1NWPacketSerialization::GetEncodeLength(const void* payload, int length) {
    return ByteArrayUtils::GetXorVB1EncodeLength(payload, length, keyLength_) + kFrameOverhead;
}

int XorVB1NWPacketSerialization::Encode(void* out, int outSize, const void* payload, int length) {
    if (length < 0 || keyLength_ < 1 || keyLength_ > ByteArrayUtils::kXorVB1MaxBaseKeyLength) return -1;
    // Longest body: header, two junk bytes, K + 2 key bytes, payload.
    const int64_t longestBody = 1 + 2 + keyLength_ + 2 + static_cast<int64_t>(length);
    // The encoder is not given outSize, so room for the longest body is checked beforehand. The
    // 64-bit sum cannot overflow for a huge length. With K = 4, a 10-byte payload needs 19 + 4 =
    // 23 bytes, and the largest payload accepted is 65526.
    if (longestBody > kMaxBodyLength || outSize < longestBody + kFrameOverhead) return -1;
    uint8_t* o = static_cast<uint8_t*>(out);
    // The body goes in first, after three reserved bytes, because its actual length L is known
    // only from the result.
    const int L = ByteArrayUtils::EncodeXorVB1(o + 3, payload, length, keyLength_, rand_, table_);
    if (L < 0) return -1;
    o[0] = kStartMarker;
    o[1] = static_cast<uint8_t>(L >> 8);
    o[2] = static_cast<uint8_t>(L & 0xFF);
    o[3 + L] = kEndMarker;
    return L + kFrameOverhead;
}

}  // namespace tw
