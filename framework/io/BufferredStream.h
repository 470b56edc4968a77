#pragma once

#include "framework/io/IStream.h"

namespace tw {

// A buffer over an inner stream that it borrows: it closes the inner stream but never counts
// or deletes it. Small reads and writes become whole-buffer transfers; requests larger than
// the buffer go straight through.
class BufferredStream : public RefCountedImpl<IStream> {
  public:
    BufferredStream();
    // buffer null: the stream allocates (and owns) a buffer of bufferSize bytes.
    BufferredStream(IStream* inner, int bufferSize, void* buffer = nullptr);
    ~BufferredStream() override;
    BufferredStream(const BufferredStream&) = delete;
    BufferredStream& operator=(const BufferredStream&) = delete;

    bool Attach(IStream* inner, int bufferSize, void* buffer = nullptr);
    // Writes out pending bytes and lets go of the inner stream and the buffer, closing neither
    // (a buffer the stream allocated itself is freed).
    void Detach();

    int Close() override;
    int GetCaps() override;
    int Read(void* buffer, int length, int exact) override;
    int Write(const void* buffer, int length, int exact) override;
    int Seek(int offset, int whence) override;
    // Writes out pending bytes, then flushes the inner stream.
    int Flush() override;
    int GetLength() override;
    int Tell() override;
    bool HasError() override;
    void ClearError() override;

  private:
    void Setup(IStream* inner, int bufferSize, void* buffer);
    void FreeBuffer();
    // Writes the dirty window to the inner stream; false on failure (the bytes stay buffered).
    bool FlushBuffer();

    IStream* inner_ = nullptr;
    unsigned char* buffer_ = nullptr;
    int valid_ = 0;
    int bufferSize_ = 0;
    int bufferStart_ = 0;
    int position_ = 0;
    bool error_ = false;
    bool owned_ = false;
    bool dirty_ = false;
    int caps_ = 0;
};

}  // namespace tw
