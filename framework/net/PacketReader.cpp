/*
 * Decodes a received body front to back, with reads sharing one position and one error flag.
 * Bounds are tested before the position moves, so a failed read costs nothing and a caller may run
 * several reads before looking at the flag.
 */
#include "framework/net/PacketReader.h"

#include <climits>
#include <cstring>

namespace tw {

uint8_t PacketReader::ReadU8() {
    if (!Fits(1)) {
        m_error = true;
        return 0;
    }
    return m_data[m_position++];
}

uint16_t PacketReader::ReadU16() {
    if (!Fits(2)) {
        m_error = true;
        return 0;
    }
    const uint8_t* p = m_data + m_position;
    m_position += 2;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t PacketReader::ReadU32() {
    if (!Fits(4)) {
        m_error = true;
        return 0;
    }
    const uint8_t* p = m_data + m_position;
    m_position += 4;
    // Each byte is widened before its shift: as a plain int, 0x80 << 24 would not fit. Bytes 00 01
    // 02 03 give 0x00010203.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t PacketReader::ReadU64() {
    // Read in a statement of its own because the operands of | have no fixed order. With 4 to 7
    // bytes left the high word is consumed, the low one fails and reads as 0.
    uint64_t high = ReadU32();
    return (high << 32) | ReadU32();
}

bool PacketReader::ReadBytes(void* out, uint32_t n) {
    if (!Fits(n)) {
        m_error = true;
        return false;
    }
    // An empty reader may have a null m_data, which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(out, m_data + m_position, n);
    m_position += n;
    return true;
}

bool PacketReader::Skip(uint32_t n) {
    if (!Fits(n)) {
        m_error = true;
        return false;
    }
    m_position += n;
    return true;
}

PacketReader::BlockResult PacketReader::ReadBlock(int kind, const char** text, uint32_t* length) {
    uint32_t n;
    switch (kind) {
        case kPrefixU8:
            n = ReadU8();
            break;
        case kPrefixU16:
            n = ReadU16();
            break;
        case kPrefixU32:
            n = ReadU32();
            break;
        default:
            return kBlockNone;
    }
    // A prefix that could not be read also arrives here as 0, with the error flag already set.
    if (n == 0) return kBlockEmpty;
    // Fits compares against the bytes left, so a length near 2^32 cannot wrap past the end.
    if (!Fits(n) || n > static_cast<uint32_t>(INT_MAX)) {
        // The INT_MAX limit exists because ReadString passes the length on as an int.
        m_error = true;
        return kBlockEmpty;
    }
    *text = reinterpret_cast<const char*>(m_data + m_position);
    *length = n;
    m_position += n;
    return kBlockRead;
}

}  // namespace tw
