#include "Classes/data/TableReader.h"

#include <cstring>

#include "Classes/data/Tools.h"

TableReader::TableReader(tw::IStream* stream) : m_stream(stream), m_remaining(-1) {
    int len = stream->GetLength();
    int pos = stream->Tell();
    if (len >= 0 && pos >= 0 && pos <= len) m_remaining = len - pos;
}

TableReader::TableReader(const char* data, size_t size)
    : m_stream(nullptr), m_data(data), m_remaining(static_cast<int64_t>(size)) {}

bool TableReader::take(void* out, unsigned n) {
    if (m_failed || (m_remaining >= 0 && m_remaining < static_cast<int64_t>(n))) {
        std::memset(out, 0, n);
        m_failed = true;
        return false;
    }
    if (m_data) {
        std::memcpy(out, m_data, n);
        m_data += n;
        m_remaining -= n;
        return true;
    }
    if (m_stream->Read(out, static_cast<int>(n), 1) != static_cast<int>(n) || m_stream->HasError()) {
        std::memset(out, 0, n);
        m_failed = true;
        return false;
    }
    if (m_remaining >= 0) m_remaining -= n;
    return true;
}

uint8_t TableReader::u8() {
    uint8_t b = 0;
    take(&b, 1);
    return b;
}

uint16_t TableReader::u16() {
    unsigned char b[2];
    take(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t TableReader::u32() {
    unsigned char b[4];
    take(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint64_t TableReader::u64() {
    unsigned char b[8];
    take(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

std::string TableReader::str() {
    uint16_t n = u16();
    if (m_failed || n == 0) return std::string();
    if (m_remaining >= 0 && m_remaining < n) {
        m_failed = true;
        return std::string();
    }
    if (m_data) {
        std::string s(m_data, strnlen(m_data, n));  // up to the first zero byte
        m_data += n;
        m_remaining -= n;
        return s;
    }
    std::string s = Tools::ReadStringBytes(m_stream, n);
    if (m_stream->HasError()) {
        m_failed = true;
        return std::string();
    }
    if (m_remaining >= 0) m_remaining -= n;
    return s;
}

uint32_t TableReader::count(uint32_t n, unsigned minBytes) {
    if (m_failed) return 0;
    if (minBytes == 0) minBytes = 1;
    if (m_remaining >= 0 && static_cast<uint64_t>(n) * minBytes > static_cast<uint64_t>(m_remaining)) {
        m_failed = true;
        return 0;
    }
    return n;
}

TableRows::TableRows(tw::FileStream& file) : m_file(file) {
    int len = file.GetLength();
    int pos = file.Tell();
    if (len < 0 || pos < 0 || pos > len) return;
    m_bytes.resize(static_cast<size_t>(len - pos));
    if (!m_bytes.empty() && file.Read(&m_bytes[0], len - pos, 1) != len - pos) m_ok = false;
    m_inMemory = true;
}

TableReader TableRows::reader() {
    if (!m_inMemory) return TableReader(&m_file);
    TableReader r(m_bytes.data(), m_bytes.size());
    if (!m_ok) r.fail();
    return r;
}
