#pragma once

// The server's own frame and body code, written from the byte rules of the protocol and kept apart
// from the client's: a mistake on one side shows up on the other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gs {

using Bytes = std::vector<uint8_t>;

// java.util.Random's 48-bit generator; a frame draws the low 8 bits of nextInt() per random byte.
class JavaRandom {
  public:
    explicit JavaRandom(int64_t seed) { SetSeed(seed); }
    void SetSeed(int64_t seed) { state_ = (static_cast<uint64_t>(seed) ^ 0x5DEECE66DULL) & kMask; }
    uint8_t NextByte() {
        state_ = (state_ * 0x5DEECE66DULL + 0xB) & kMask;
        return static_cast<uint8_t>(state_ >> 16);
    }

  private:
    static constexpr uint64_t kMask = (1ULL << 48) - 1;
    uint64_t state_;
};

// Frame: FE, body length (u16 BE), body, FD. Body: header byte h, (h >> 4) % 3 junk bytes,
// K + (h & 15) % 3 key bytes, then the payload rotated and XORed position by position.
class FrameCodec {
  public:
    using Table = std::array<uint8_t, 16>;
    static const uint8_t kTable[16];  // shared with the client's default table
    explicit FrameCodec(int baseKeyLength = 4, int64_t seed = 0x6A73);
    FrameCodec(const Table& table, int baseKeyLength, int64_t seed);
    static Table DefaultTable();
    // 32 hex digits into a table; false (table untouched) for anything else.
    static bool ParseTable(const std::string& text, Table* table);
    void SetSeed(int64_t seed) { random_.SetSeed(seed); }
    void SetTable(const Table& table) { table_ = table; }
    int BaseKeyLength() const { return k_; }
    // One whole frame for the payload, header, junk and key drawn from the generator.
    Bytes Encode(const Bytes& payload) { return EncodeWithHeader(random_.NextByte(), payload); }
    // The same with the header byte chosen by the caller (junk and key still drawn).
    Bytes EncodeWithHeader(uint8_t header, const Bytes& payload);
    // One whole frame; false for wrong markers, a wrong length field or a short header part.
    bool Decode(const uint8_t* frame, size_t length, Bytes* payload) const;
    bool Decode(const Bytes& frame, Bytes* payload) const {
        return Decode(frame.data(), frame.size(), payload);
    }
    // Splits one complete frame off the front of a stream: 1 taken, 0 more bytes needed, -1 junk.
    static int TakeFrame(Bytes* stream, Bytes* frame, size_t maxFrame);

  private:
    JavaRandom random_;
    int k_;
    Table table_;
};

// A big-endian body writer; strings and blocks carry a u16 length.
class BodyWriter {
  public:
    // Most bodies are short: room for them at once instead of growing byte by byte.
    BodyWriter() { bytes_.reserve(64); }
    BodyWriter& U8(uint32_t v);
    BodyWriter& U16(uint32_t v);
    BodyWriter& U32(uint32_t v);
    BodyWriter& U64(uint64_t v);
    BodyWriter& Str(const std::string& s);
    BodyWriter& Block(const uint8_t* p, size_t n);
    BodyWriter& Raw(const uint8_t* p, size_t n);
    BodyWriter& Raw(const Bytes& b) { return Raw(b.data(), b.size()); }
    BodyWriter& Raw(const BodyWriter& part) { return Raw(part.bytes_); }
    const Bytes& bytes() const { return bytes_; }
    Bytes Take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
};

// A big-endian body reader that reports a short body instead of reading past it.
class BodyReader {
  public:
    explicit BodyReader(const Bytes& b) : p_(b.data()), n_(b.size()) {}
    uint32_t U8();
    uint32_t U16();
    uint32_t U32();
    uint64_t U64();
    std::string Str();
    Bytes Block();
    Bytes Raw(size_t n);
    bool ok() const { return ok_; }
    size_t left() const { return n_ - pos_; }

  private:
    bool Has(size_t k) {
        if (k > n_ - pos_) ok_ = false;
        return ok_;
    }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// One message: code, sequence number, payload after the 4-byte header.
struct Message {
    uint16_t code = 0;
    uint16_t sequence = 0;
    Bytes payload;
    int connection = 0;  // which accepted connection it came on (1, 2, ...)

    Bytes ToBody() const { return Body(code, sequence, payload); }
    // The body of a message of these parts, without making the message.
    static Bytes Body(uint16_t code, uint16_t sequence, const Bytes& payload);
    static bool FromBody(const Bytes& body, Message* out);
};

// Text helpers for logs and tests.
std::string Hex(const uint8_t* p, size_t n);
std::string Hex(const Bytes& b);

}  // namespace gs
