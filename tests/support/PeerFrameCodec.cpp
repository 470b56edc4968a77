/*
 * Packs payloads into scrambled frames and unpacks them again. Encode draws a header byte, Build
 * derives the junk and key sizes from it and scrambles each payload byte with a key that changes
 * as it goes, and Decode repeats the same key steps to undo this. TakeFrame first cuts whole
 * frames out of a received stream. Both ends need the same table and base key length, while the
 * seed matters only to the encoder because the key travels in the frame.
 */
#include "tests/support/PeerFrameCodec.h"

#include <cstring>

namespace loopback {

// The shared 16-byte table: the first bytes of pi's fractional part in hexadecimal.
const uint8_t PeerFrameCodec::kDefaultTable[16] = {0x24, 0x3f, 0x6a, 0x88, 0x85, 0xa3, 0x08, 0xd3,
                                                   0x13, 0x19, 0x8a, 0x2e, 0x03, 0x70, 0x73, 0x44};

void JavaRandom::SetSeed(int64_t seed) {
    // The seed is mixed with the multiplier as java.util.Random does, so seed 1 starts from state
    // 0x5DEECE66C.
    seed_ = (static_cast<uint64_t>(seed) ^ 0x5DEECE66DULL) % (1ULL << 48);
}

int32_t JavaRandom::NextInt() {
    // The product may wrap at 64 bits without harm, because only its low 48 bits are kept.
    seed_ = (seed_ * 0x5DEECE66DULL + 11) % (1ULL << 48);
    return static_cast<int32_t>(seed_ >> 16);
}

PeerFrameCodec::PeerFrameCodec(int baseKeyLength, int64_t seed)
    : random_(seed), baseKeyLength_(baseKeyLength) {
    std::memcpy(table_, kDefaultTable, 16);
}

void PeerFrameCodec::SetTable(const uint8_t table[16]) { std::memcpy(table_, table, 16); }

Bytes PeerFrameCodec::Encode(const void* payload, size_t length) {
    uint8_t header = random_.NextByte();
    return Build(header, static_cast<const uint8_t*>(payload), length);
}

Bytes PeerFrameCodec::EncodeWithHeader(uint8_t header, const void* payload, size_t length) {
    return Build(header, static_cast<const uint8_t*>(payload), length);
}

Bytes PeerFrameCodec::Build(uint8_t header, const uint8_t* payload, size_t length) {
    // Header 0x25 with base length 4 gives 2 % 3 = 2 junk bytes and 4 + 5 % 3 = 6 key bytes.
    unsigned junkCount = (header / 16u) % 3u;
    unsigned keyCount = static_cast<unsigned>(baseKeyLength_) + (header % 16u) % 3u;
    Bytes body;
    body.push_back(header);
    for (unsigned i = 0; i < junkCount; ++i) body.push_back(random_.NextByte());
    Bytes key;
    for (unsigned i = 0; i < keyCount; ++i) key.push_back(random_.NextByte());
    body.insert(body.end(), key.begin(), key.end());
    for (size_t i = 0; i < length; ++i) {
        unsigned t = table_[i % 16];
        unsigned c = (key[i % keyCount] ^ t) & 0xFFu;
        // The mixed byte replaces the key byte, so with 4 key bytes, payload byte 4 uses key[0] as
        // byte 0 left it.
        key[i % keyCount] = static_cast<uint8_t>(c);
        unsigned s = static_cast<unsigned>((header + i + t + c) % 8);
        unsigned v = payload[i];
        // Rotates left within 8 bits: 0x81 by 1 becomes 0x03.
        unsigned rotated = s == 0 ? v : ((v << s) | (v >> (8 - s))) & 0xFFu;
        body.push_back(static_cast<uint8_t>(rotated ^ c));
    }
    Bytes frame;
    frame.push_back(0xFE);
    // The length covers the body alone, so the whole frame is 4 bytes longer.
    frame.push_back(static_cast<uint8_t>((body.size() >> 8) & 0xFF));
    frame.push_back(static_cast<uint8_t>(body.size() & 0xFF));
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(0xFD);
    return frame;
}

bool PeerFrameCodec::Decode(const uint8_t* frame, size_t length, Bytes* payload) const {
    // Five bytes are the two markers, the length field and a header byte, so body[0] can be read
    // below.
    if (length < 5 || frame[0] != 0xFE || frame[length - 1] != 0xFD) return false;
    size_t bodyLength = static_cast<size_t>(frame[1]) * 256 + frame[2];
    if (bodyLength + 4 != length) return false;
    const uint8_t* body = frame + 3;
    uint8_t header = body[0];
    unsigned junkCount = (header / 16u) % 3u;
    unsigned keyCount = static_cast<unsigned>(baseKeyLength_) + (header % 16u) % 3u;
    size_t headerPart = 1 + junkCount + keyCount;
    if (bodyLength < headerPart) return false;
    Bytes key(body + 1 + junkCount, body + 1 + junkCount + keyCount);
    payload->clear();
    for (size_t i = 0; i + headerPart < bodyLength; ++i) {
        unsigned t = table_[i % 16];
        unsigned c = (key[i % keyCount] ^ t) & 0xFFu;
        key[i % keyCount] = static_cast<uint8_t>(c);
        unsigned s = static_cast<unsigned>((header + i + t + c) % 8);
        // Undoes Build in reverse order: first the XOR, then a rotation to the right. The key
        // steps depend only on key and table, not on the payload, so both sides get the same c and
        // s.
        unsigned v = (body[headerPart + i] ^ c) & 0xFFu;
        unsigned rotated = s == 0 ? v : ((v >> s) | (v << (8 - s))) & 0xFFu;
        payload->push_back(static_cast<uint8_t>(rotated));
    }
    return true;
}

// Goes by the length field alone and leaves the marker check to Decode. A stream starting FE 00 05
// needs 9 bytes before a frame is taken.
bool PeerFrameCodec::TakeFrame(Bytes* stream, Bytes* frame) {
    if (stream->size() < 3) return false;
    size_t frameLength = static_cast<size_t>((*stream)[1]) * 256 + (*stream)[2] + 4;
    if (stream->size() < frameLength) return false;
    frame->assign(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(frameLength));
    stream->erase(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(frameLength));
    return true;
}

}  // namespace loopback
