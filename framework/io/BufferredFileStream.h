#pragma once

#include "framework/io/BufferredStream.h"
#include "framework/io/FileStream.h"

namespace tw {

// A buffered stream over its own embedded file stream.
class BufferredFileStream : public BufferredStream {
  public:
    BufferredFileStream();
    ~BufferredFileStream() override;

    // Opens the URL (FileMode bits) and buffers it with bufferSize bytes (buffer null: owned).
    bool Open(const char* url, int mode, int bufferSize, void* buffer = nullptr);
    FileStream& GetFileStream() { return file_; }

  private:
    FileStream file_;
};

}  // namespace tw
