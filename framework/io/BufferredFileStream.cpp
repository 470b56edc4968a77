#include "framework/io/BufferredFileStream.h"

namespace tw {

BufferredFileStream::BufferredFileStream() {}

BufferredFileStream::~BufferredFileStream() { Close(); }

bool BufferredFileStream::Open(const char* url, int mode, int bufferSize, void* buffer) {
    // Pending bytes of a previous file go out before it is closed.
    Close();
    if (!file_.Open(url, mode)) return false;
    return Attach(&file_, bufferSize, buffer);
}

}  // namespace tw
