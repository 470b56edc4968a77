#pragma once

#include <cstdint>

namespace tw {

// Write cursor over a caller-owned buffer (the TCP client's send buffer). Every integer goes out
// big-endian. A write that does not fit is dropped and sets the sticky overflow flag; later writes
// are still attempted, each against its own bounds, so an overflowed body can have holes: it must
// never be sent (see Check).
class PacketWriter {
  public:
    // Length-prefix kinds of WriteBytes / WriteString; any other value writes no prefix.
    enum { kPrefixU8 = 1, kPrefixU16 = 2, kPrefixU32 = 4 };

    // Results of Check.
    enum { kOk = 0, kErrorOverflow = -1, kErrorTooLong = -2 };

    // Longest body a frame can carry (its length travels as a u16).
    static constexpr uint32_t kMaxBodyLength = 65535;

    PacketWriter() = default;
    PacketWriter(void* buffer, uint32_t capacity) { Reset(buffer, capacity); }

    // Starts a new body over the buffer: position 0, overflow clear.
    void Reset(void* buffer, uint32_t capacity);
    // Starts a new body over the same buffer.
    void Rewind() {
        m_position = 0;
        m_overflow = false;
    }

    void WriteU8(uint8_t v);
    // High byte, then low byte, each as WriteU8.
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteU64(uint64_t v);
    // The prefix by kind, then the bytes; bytes that do not fit are not written at all (the prefix
    // stays) and overflow is set.
    void WriteBytes(const void* data, uint32_t length, int kind);
    // As WriteBytes; a negative length means up to the terminating zero. Null writes nothing but the
    // prefix of an empty text.
    void WriteString(const char* text, int length, int kind);

    const uint8_t* GetBuffer() const { return m_buffer; }
    uint32_t GetPosition() const { return m_position; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool HasOverflowed() const { return m_overflow; }

    // Whether the body may go out: kOk, kErrorOverflow when any write was dropped, kErrorTooLong when
    // it is longer than a frame can announce.
    int Check() const;

  private:
    uint8_t* m_buffer = nullptr;
    uint32_t m_position = 0;
    uint32_t m_capacity = 0;
    bool m_overflow = false;
};

}  // namespace tw
