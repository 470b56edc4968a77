#include "framework/io/ByteArrayStream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tw {

namespace {
const int kGrowStep = 1024;
}

ByteArrayStream::ByteArrayStream(int initialCapacity) {
    if (initialCapacity > 0) {
        m_data = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(initialCapacity), 1));
        if (m_data) m_capacity = initialCapacity;
    }
}

ByteArrayStream::~ByteArrayStream() { std::free(m_data); }

int ByteArrayStream::Close() {
    std::free(m_data);
    m_data = nullptr;
    m_capacity = m_size = m_position = 0;
    m_error = false;
    return 0;
}

// Readable and seekable; writing works although the bit is not reported.
int ByteArrayStream::GetCaps() { return CapsReadable | CapsSeekable; }

int ByteArrayStream::Read(void* buffer, int length, int exact) {
    return ReadFromBlock(m_data, m_size, &m_position, &m_error, buffer, length, exact);
}

bool ByteArrayStream::Grow(int needed) {
    long long rounded = (static_cast<long long>(needed) + kGrowStep - 1) / kGrowStep * kGrowStep;
    if (rounded > INT_MAX) return false;
    // realloc keeps what lies before the position (all that must survive: the write that grows
    // the block covers the rest of the data) and can often extend the block in place.
    unsigned char* block = static_cast<unsigned char*>(std::realloc(m_data, static_cast<size_t>(rounded)));
    if (!block) return false;
    m_data = block;
    m_capacity = static_cast<int>(rounded);
    return true;
}

int ByteArrayStream::Write(const void* buffer, int length, int /*exact*/) {
    if (length < 0 || (length > 0 && !buffer)) {
        m_error = true;
        return -1;
    }
    if (length == 0) return 0;
    long long end = static_cast<long long>(m_position) + length;
    if (end > INT_MAX || (end > m_capacity && !Grow(static_cast<int>(end)))) {
        m_error = true;
        return -1;
    }
    std::memcpy(m_data + m_position, buffer, static_cast<size_t>(length));
    m_position += length;
    if (m_position > m_size) m_size = m_position;
    return length;
}

int ByteArrayStream::Seek(int offset, int whence) {
    long long target;
    if (!SeekTarget(offset, whence, m_position, m_size, &target)) {
        m_error = true;
        return m_position;
    }
    // A negative target counts as beyond the capacity.
    if (target < 0 || target > m_capacity) {
        m_error = true;
        target = m_capacity;
    }
    m_position = static_cast<int>(target);
    if (m_position > m_size) {
        // The gap reads as zeros, never as stale memory.
        std::memset(m_data + m_size, 0, static_cast<size_t>(m_position - m_size));
        m_size = m_position;
    }
    return m_position;
}

int ByteArrayStream::Flush() { return 0; }
int ByteArrayStream::GetLength() { return m_size; }
int ByteArrayStream::Tell() { return m_position; }
bool ByteArrayStream::HasError() { return m_error; }
void ByteArrayStream::ClearError() { m_error = false; }

}  // namespace tw
