#include "Classes/data/TableReader.h"

#include <climits>
#include <cstring>

#include "Classes/data/DataRoot.h"
#include "Classes/data/Tools.h"
#include "framework/io/FileSystem.h"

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

uint64_t TableReader::u64() {
    unsigned char b[8];
    take(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

std::string TableReader::str() {
    std::string s;
    str(s);
    return s;
}

void TableReader::str(std::string& out) {
    uint16_t n = u16();
    if (m_failed || n == 0) return out.clear();
    if (m_remaining >= 0 && m_remaining < n) {
        m_failed = true;
        return out.clear();
    }
    if (m_data) {
        const size_t length = strnlen(m_data, n);  // up to the first zero byte
        // A short one is copied into the string's own buffer; a long one reuses the room out has,
        // else it is built at its size (no growth policy).
        static const size_t kLocal = std::string().capacity();
        if (length <= kLocal) {
            out.clear();
            out.append(m_data, length);  // within the room every string has: a plain copy
        } else if (length <= out.capacity()) {
            out.assign(m_data, length);
        } else {
            out = std::string(m_data, length);
        }
        m_data += n;
        m_remaining -= n;
        return;
    }
    out = Tools::ReadStringBytes(m_stream, n);
    if (m_stream->HasError()) {
        m_failed = true;
        return out.clear();
    }
    if (m_remaining >= 0) m_remaining -= n;
}

void TableReader::placeText(TableText& out, const char* bytes, size_t n) {
    // Each text takes no more room than its bytes and length field: the rest of the file bounds
    // what is still to come.
    place(out, bytes, n, m_remaining >= 0 ? static_cast<size_t>(m_remaining) + 1 : SIZE_MAX);
}

void TableReader::place(TableText& out, const char* bytes, size_t n, size_t bound) {
    if (n == 0) return out.clear();
    RecordArena* arena = nullptr;
    char* to = RecordArenaScope::textRoom(n, bound, &arena);
    if (!to) {
        out.assign(bytes, n);  // outside a load: a block of its own
        return;
    }
    std::memcpy(to, bytes, n);
    to[n] = '\0';
    out.adopt(arena, to, n, arena->holdsRecordAt(&out));
}

void TableReader::strTaken(TableText& out) {
    uint16_t n = u16();
    if (m_failed || n == 0) return out.clear();
    if (m_remaining >= 0 && m_remaining < n) {
        m_failed = true;
        return out.clear();
    }
    if (!m_data) {
        const std::string s = Tools::ReadStringBytes(m_stream, n);
        if (m_stream->HasError()) {
            m_failed = true;
            return out.clear();
        }
        if (m_remaining >= 0) m_remaining -= n;
        placeText(out, s.data(), s.size());
        return;
    }
    placeText(out, m_data, strnlen(m_data, n));  // up to the first zero byte
    m_data += n;
    m_remaining -= n;
}

void TableReader::skipStr() {
    uint16_t n = u16();
    if (m_failed || n == 0) return;
    if (m_remaining >= 0 && m_remaining < n) {
        m_failed = true;
        return;
    }
    if (m_data) {
        m_data += n;
        m_remaining -= n;
        return;
    }
    Tools::ReadStringBytes(m_stream, n);
    if (m_stream->HasError()) {
        m_failed = true;
        return;
    }
    if (m_remaining >= 0) m_remaining -= n;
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

namespace {

// The buffer the table loads of one thread share; a load inside another (none does today) gets
// its own.
struct SharedTableBuffer {
    std::vector<char> bytes;
    bool taken = false;
};
thread_local SharedTableBuffer t_buffer;

}  // namespace

TableFile::TableFile() {
    if (!t_buffer.taken) {
        t_buffer.taken = true;
        m_shared = true;
        m_bytes = &t_buffer.bytes;
    } else {
        m_bytes = &m_own;
    }
}

TableFile::~TableFile() {
    m_stream.Close();
    if (m_shared) t_buffer.taken = false;
}

bool TableFile::open(const std::string& name) {
    // One path buffer per thread, kept from file to file (a load opens some thirty).
    static thread_local std::string url;
    url.assign(DataRoot::get());
    url += name;
    const int length = tw::ReadWholeFile(url.c_str(), *m_bytes, INT_MAX);
    if (length >= 0) {
        if (length < 12) return false;
        m_size = static_cast<size_t>(length);
        m_inMemory = true;
        return m_head.parse(reinterpret_cast<const unsigned char*>(m_bytes->data()));
    }
    if (length != tw::ReadWholeUnsized) return false;
    // A file that cannot tell its length is read as a stream; just opened, it stands at its start.
    if (!m_stream.Open(url.c_str(), tw::FileModeRead)) return false;
    unsigned char h[12];
    return m_stream.Read(h, 12, 1) == 12 && !m_stream.HasError() && m_head.parse(h);
}

TableReader TableFile::rows() {
    if (!m_inMemory) return TableReader(&m_stream);
    return TableReader(m_bytes->data() + 12, m_size - 12);
}

bool TableFile::close(const TableReader& reader) {
    const bool good = reader.ok() && !m_stream.HasError();
    m_stream.Close();
    return good;
}
