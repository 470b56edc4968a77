/*
 * Supplies the single-byte helpers on top of the virtual Read and Write, and the bounded copy for
 * in-memory streams.
 */
#include "framework/io/IStream.h"

#include <cstring>

namespace tw {

int IStream::ReadByte() {
    unsigned char b = 0;
    if (Read(&b, 1, 0) < 1) return -1;
    return b;
}

int IStream::WriteByte(int byte) {
    unsigned char b = static_cast<unsigned char>(byte);
    return Write(&b, 1, 1);
}

int IStream::ReadFromBlock(const unsigned char* data, int size, int* position, bool* error, void* buffer,
                           int length, int exact) {
    if (length < 0 || (length > 0 && !buffer)) {
        *error = true;
        return -1;
    }
    // With size 10 and position 8, a request for 5 gives 2 bytes; with exact 1 it gives none, sets
    // the error flag and leaves the position alone.
    long long end = static_cast<long long>(*position) + length;
    if (end > size) {
        if (exact == 1) {
            *error = true;
            return 0;
        }
        length = size - *position;
    }
    if (length > 0) std::memcpy(buffer, data + *position, static_cast<size_t>(length));
    *position += length;
    return length;
}

}  // namespace tw
