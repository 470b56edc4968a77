/*
 * Builds an outgoing body in a caller's buffer, one position moving forward as fields are added.
 * Wider integers are split down to WriteU8, which checks the room byte by byte, while WriteBytes
 * checks a block as a whole. Writers report nothing themselves, so Check must be asked once the
 * body is complete.
 */
#include "framework/net/PacketWriter.h"

#include <cstring>

namespace tw {

void PacketWriter::Reset(void* buffer, uint32_t capacity) {
    m_buffer = static_cast<uint8_t*>(buffer);
    // With capacity 0 a null buffer is never dereferenced: the first byte written sets the
    // overflow flag instead.
    m_capacity = buffer ? capacity : 0;
    Rewind();
}

void PacketWriter::WriteU8(uint8_t v) {
    if (m_position < m_capacity) {
        m_buffer[m_position++] = v;
    } else {
        m_overflow = true;
    }
}

void PacketWriter::WriteU16(uint16_t v) {
    // With one byte of room left the high byte is stored and only the low one dropped.
    WriteU8(static_cast<uint8_t>(v >> 8));
    WriteU8(static_cast<uint8_t>(v));
}

void PacketWriter::WriteU32(uint32_t v) {
    WriteU16(static_cast<uint16_t>(v >> 16));
    WriteU16(static_cast<uint16_t>(v));
}

void PacketWriter::WriteU64(uint64_t v) {
    WriteU16(static_cast<uint16_t>(v >> 48));
    WriteU16(static_cast<uint16_t>(v >> 32));
    WriteU16(static_cast<uint16_t>(v >> 16));
    WriteU16(static_cast<uint16_t>(v));
}

void PacketWriter::WriteBytes(const void* data, uint32_t length, int kind) {
    // A length its prefix cannot hold would desynchronise every later field: drop it whole.
    if ((kind == kPrefixU8 && length > 0xFFu) || (kind == kPrefixU16 && length > 0xFFFFu)) {
        m_overflow = true;
        return;
    }
    switch (kind) {
        case kPrefixU32:
            WriteU16(static_cast<uint16_t>(length >> 16));
            WriteU16(static_cast<uint16_t>(length));
            break;
        case kPrefixU16:
            WriteU16(static_cast<uint16_t>(length));
            break;
        case kPrefixU8:
            WriteU8(static_cast<uint8_t>(length));
            break;
        default:
            break;
    }
    // Leaves before the null test below, so an empty block may come with null data without
    // counting as an overflow.
    if (length == 0) return;
    // Compared against the room left so that a length near 2^32 cannot wrap past the check.
    if (data == nullptr || length > m_capacity - m_position) {
        m_overflow = true;
        return;
    }
    // m_position never passes m_capacity, so the room computed above cannot wrap below zero.
    std::memcpy(m_buffer + m_position, data, length);
    m_position += length;
}

void PacketWriter::WriteString(const char* text, int length, int kind) {
    uint32_t n = 0;
    if (text != nullptr)
        n = length < 0 ? static_cast<uint32_t>(std::strlen(text)) : static_cast<uint32_t>(length);
    WriteBytes(text, n, kind);
}

int PacketWriter::Check() const {
    // Tested first because dropped writes do not advance the position: an overflowed body can look
    // short enough. By length alone, 65535 bytes pass and 65536 are too long.
    if (m_overflow) return kErrorOverflow;
    if (m_position > kMaxBodyLength) return kErrorTooLong;
    return kOk;
}

}  // namespace tw
