#pragma once

// Takes a fuzz input apart: leading bytes choose what a target does, the rest is the outside input.
// Reads past the end give 0, so every input is a valid one.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kro_fuzz {

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() {
        uint16_t high = U8();
        return static_cast<uint16_t>((high << 8) | U8());
    }
    // Up to n bytes.
    std::string Bytes(size_t n) {
        if (n > m_size - m_pos) n = m_size - m_pos;
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    std::string Rest() { return Bytes(m_size - m_pos); }
    const uint8_t* Here() const { return m_data + m_pos; }
    size_t Remaining() const { return m_size - m_pos; }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Stops the run the way a sanitizer report does: the input is a finding.
[[noreturn]] void Finding(const char* what);
#define KRO_FUZZ_CHECK(cond)                     \
    do {                                         \
        if (!(cond)) ::kro_fuzz::Finding(#cond); \
    } while (0)

}  // namespace kro_fuzz
