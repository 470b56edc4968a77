/*
 * Collects a message body in a byte vector through chained calls and hands out a PacketReader over
 * it. The wider integers are split down to U8, which alone fixes the byte order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/net/PacketReader.h"

namespace kro_test {

// Builds a reply body big-endian, field by field, for the parser tests.
class BodyBuilder {
  public:
    // Keeps only the low 8 bits, which the wider writers count on: U16(0x1234) passes 0x12 and
    // then 0x1234, and 0x12 0x34 is stored.
    BodyBuilder& U8(uint32_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    BodyBuilder& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    BodyBuilder& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    BodyBuilder& U64(uint64_t v) { return U32(static_cast<uint32_t>(v >> 32)).U32(static_cast<uint32_t>(v)); }
    BodyBuilder& Str(const std::string& s) {
        U16(static_cast<uint32_t>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    BodyBuilder& Append(const BodyBuilder& o) {
        m_bytes.insert(m_bytes.end(), o.m_bytes.begin(), o.m_bytes.end());
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    tw::PacketReader Reader() const {
        return tw::PacketReader(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
    }

  private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace kro_test
