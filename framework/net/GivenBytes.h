#pragma once

#include <cstring>

#include "framework/core/ErrorCodes.h"

namespace tw {

// Bytes handed to a receive loop in place of a socket's reads (the fuzz targets' entries): each
// read takes what fits, then "would block" once they are used up, or the end (0) when the peer
// closes after them.
struct GivenBytes {
    const void* data;
    int left;
    bool end;

    // A receive loop's read over a GivenBytes: a count, 0 at the end, or ErrorWouldBlock.
    static int Read(void* source, void* into, int room) {
        GivenBytes* given = static_cast<GivenBytes*>(source);
        if (given->left == 0) return given->end ? 0 : ErrorWouldBlock;
        const int n = given->left < room ? given->left : room;
        std::memcpy(into, given->data, static_cast<size_t>(n));
        given->data = static_cast<const char*>(given->data) + n;
        given->left -= n;
        return n;
    }
};

}  // namespace tw
