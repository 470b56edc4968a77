/*
 * Serves reads and seeks from a block of memory it neither copies nor frees, so the caller must
 * keep the block alive for as long as the stream is read. Close releases nothing and leaves the
 * stream readable.
 */
#include "framework/io/ROByteArrayStream.h"

namespace tw {

ROByteArrayStream::ROByteArrayStream(const void* data, int size)
    : m_data(static_cast<const unsigned char*>(data)), m_size(data && size > 0 ? size : 0) {}

int ROByteArrayStream::Close() { return 0; }
int ROByteArrayStream::GetCaps() { return CapsReadable | CapsSeekable; }

int ROByteArrayStream::Read(void* buffer, int length, int exact) {
    return ReadFromBlock(m_data, m_size, &m_position, &m_error, buffer, length, exact);
}

int ROByteArrayStream::Write(const void* /*buffer*/, int /*length*/, int exact) {
    if (exact == 1) m_error = true;
    return 0;
}

int ROByteArrayStream::Seek(int offset, int whence) {
    long long target;
    if (!SeekTarget(offset, whence, m_position, m_size, &target)) {
        m_error = true;
        return m_position;
    }
    // Out of range on either side lands at the end: with size 10, an absolute seek to -1 gives
    // position 10 and the error flag.
    if (target < 0 || target > m_size) {
        m_error = true;
        target = m_size;
    }
    m_position = static_cast<int>(target);
    return m_position;
}

int ROByteArrayStream::Flush() { return 0; }
int ROByteArrayStream::GetLength() { return m_size; }
int ROByteArrayStream::Tell() { return m_position; }
bool ROByteArrayStream::HasError() { return m_error; }
void ROByteArrayStream::ClearError() { m_error = false; }

}  // namespace tw
