/*
 * Turns messages into scrambled frames and back, and writes and reads big-endian bodies. An
 * outgoing message goes through Message::Body and then the encoder; incoming bytes go through
 * TakeFrame, Decode and Message::FromBody, in that order. Both directions derive the same rolling
 * key from the header byte, the key bytes inside the frame and the table, so the two ends must
 * agree on the table and the base key length, while the seed matters to the encoder alone.
 * BodyWriter appends and chains; BodyReader stays failed from the first read that does not fit.
 */
#include "tools/gameserver/GsWire.h"

#include <algorithm>

namespace gs {

const uint8_t FrameCodec::kTable[16] = {0x24, 0x3f, 0x6a, 0x88, 0x85, 0xa3, 0x08, 0xd3,
                                        0x13, 0x19, 0x8a, 0x2e, 0x03, 0x70, 0x73, 0x44};

FrameCodec::FrameCodec(int baseKeyLength, int64_t seed) : FrameCodec(DefaultTable(), baseKeyLength, seed) {}

FrameCodec::FrameCodec(const Table& table, int baseKeyLength, int64_t seed)
    : random_(seed), k_(baseKeyLength), table_(table) {}

FrameCodec::Table FrameCodec::DefaultTable() {
    Table t;
    std::copy(kTable, kTable + 16, t.begin());
    return t;
}

bool FrameCodec::ParseTable(const std::string& text, Table* table) {
    if (text.size() != 32) return false;
    Table t;
    for (size_t i = 0; i < 32; ++i) {
        const char c = text[i];
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) return false;
        // An even index sets the high half and zeroes the low one, and the odd index after it
        // fills the low half: "3f" gives 0x30, then 0x30 | 0x0f = 0x3f.
        t[i / 2] = static_cast<uint8_t>(i % 2 ? (t[i / 2] | v) : v << 4);
    }
    *table = t;
    return true;
}

namespace {

// Bits pushed out at one end come back in at the other: 0x81 turned left by 1 is 0x03.
uint8_t RotL(uint8_t v, unsigned s) { return s ? static_cast<uint8_t>((v << s) | (v >> (8 - s))) : v; }
uint8_t RotR(uint8_t v, unsigned s) { return s ? static_cast<uint8_t>((v >> s) | (v << (8 - s))) : v; }

}  // namespace

Bytes FrameCodec::EncodeWithHeader(uint8_t h, const Bytes& payload) {
    // With a base length of 4, h = 0x25 gives 2 % 3 = 2 junk bytes and 4 + 5 % 3 = 6 key bytes.
    // Decode repeats this sum, so the two must change together.
    const unsigned junk = (h >> 4) % 3, keyLength = static_cast<unsigned>(k_) + (h & 15) % 3;
    Bytes body;
    body.reserve(1 + junk + keyLength + payload.size());
    body.push_back(h);
    for (unsigned i = 0; i < junk; ++i) body.push_back(random_.NextByte());
    Bytes key;
    key.reserve(keyLength);
    for (unsigned i = 0; i < keyLength; ++i) key.push_back(random_.NextByte());
    body.insert(body.end(), key.begin(), key.end());
    for (size_t i = 0; i < payload.size(); ++i) {
        const uint8_t t = table_[i % 16];
        // The result replaces the key byte, so the key rolls on through the payload. Neither c nor
        // the shift depends on the payload, which lets Decode work out both before it has the
        // plain byte.
        const uint8_t c = key[i % keyLength] ^ t;
        key[i % keyLength] = c;
        const unsigned s = (h + i + t + c) % 8;
        body.push_back(RotL(payload[i], s) ^ c);
    }
    Bytes frame;
    frame.reserve(body.size() + 4);
    frame.insert(frame.end(),
                 {0xFE, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())});
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(0xFD);
    return frame;
}

bool FrameCodec::Decode(const uint8_t* frame, size_t length, Bytes* payload) const {
    // Five bytes are the least that hold the markers, the length and a header byte, so body[0]
    // exists once the length field agrees.
    if (length < 5 || frame[0] != 0xFE || frame[length - 1] != 0xFD) return false;
    const size_t bodyLength = (static_cast<size_t>(frame[1]) << 8) | frame[2];
    if (bodyLength + 4 != length) return false;
    const uint8_t* body = frame + 3;
    const uint8_t h = body[0];
    const unsigned junk = (h >> 4) % 3, keyLength = static_cast<unsigned>(k_) + (h & 15) % 3;
    const size_t head = 1 + junk + keyLength;
    if (bodyLength < head) return false;
    Bytes key(body + 1 + junk, body + head);
    payload->clear();
    payload->reserve(bodyLength - head);
    for (size_t i = 0; i + head < bodyLength; ++i) {
        const uint8_t t = table_[i % 16];
        const uint8_t c = key[i % keyLength] ^ t;
        key[i % keyLength] = c;
        const unsigned s = (h + i + t + c) % 8;
        // The encoder's two steps undone in reverse order: the XOR first, then the turn to the
        // right.
        payload->push_back(RotR(body[head + i] ^ c, s));
    }
    return true;
}

int FrameCodec::TakeFrame(Bytes* stream, Bytes* frame, size_t maxFrame) {
    if (stream->size() < 3) return 0;
    if ((*stream)[0] != 0xFE) return -1;
    // The length field counts the body alone; a field of 16 means a frame of 20 bytes with the two
    // markers and the field itself.
    const size_t n = ((static_cast<size_t>((*stream)[1]) << 8) | (*stream)[2]) + 4;
    if (n > maxFrame) return -1;
    if (stream->size() < n) return 0;
    frame->assign(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(n));
    stream->erase(stream->begin(), stream->begin() + static_cast<std::ptrdiff_t>(n));
    return 1;
}

BodyWriter& BodyWriter::U8(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
}
BodyWriter& BodyWriter::U16(uint32_t v) { return U8(v >> 8).U8(v); }
BodyWriter& BodyWriter::U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
BodyWriter& BodyWriter::U64(uint64_t v) {
    return U32(static_cast<uint32_t>(v >> 32)).U32(static_cast<uint32_t>(v));
}
BodyWriter& BodyWriter::Str(const std::string& s) {
    return Block(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
// The prefix holds 16 bits, so a block has to stay within 65535 bytes for the reader to find its
// end.
BodyWriter& BodyWriter::Block(const uint8_t* p, size_t n) { return U16(static_cast<uint32_t>(n)).Raw(p, n); }
BodyWriter& BodyWriter::Raw(const uint8_t* p, size_t n) {
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
}

uint32_t BodyReader::U8() { return Has(1) ? p_[pos_++] : 0; }
uint32_t BodyReader::U16() {
    if (!Has(2)) return 0;
    uint32_t v = (static_cast<uint32_t>(p_[pos_]) << 8) | p_[pos_ + 1];
    pos_ += 2;
    return v;
}
uint32_t BodyReader::U32() {
    // Checked for all four bytes at once, so a short body fails without consuming half a number.
    if (!Has(4)) return 0;
    uint32_t hi = U16();
    return (hi << 16) | U16();
}
uint64_t BodyReader::U64() {
    if (!Has(8)) return 0;
    uint64_t hi = U32();
    return (hi << 32) | U32();
}
Bytes BodyReader::Raw(size_t n) {
    if (!Has(n)) return Bytes();
    Bytes b(p_ + pos_, p_ + pos_ + n);
    pos_ += n;
    return b;
}
Bytes BodyReader::Block() {
    size_t n = U16();
    // An empty result may be an empty block or a failed read; ok() tells them apart.
    return ok_ ? Raw(n) : Bytes();
}
std::string BodyReader::Str() {
    Bytes b = Block();
    return std::string(b.begin(), b.end());
}

Bytes Message::Body(uint16_t code, uint16_t sequence, const Bytes& payload) {
    BodyWriter w;
    w.U16(code).U16(sequence).Raw(payload);
    return w.Take();
}

bool Message::FromBody(const Bytes& body, Message* out) {
    // Four bytes exactly make a message with an empty payload. A shorter body leaves out as it
    // was.
    if (body.size() < 4) return false;
    out->code = static_cast<uint16_t>((body[0] << 8) | body[1]);
    out->sequence = static_cast<uint16_t>((body[2] << 8) | body[3]);
    out->payload.assign(body.begin() + 4, body.end());
    return true;
}

std::string Hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}
std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

}  // namespace gs
