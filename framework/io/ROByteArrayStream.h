#pragma once

#include "framework/io/IStream.h"

namespace tw {

// Read-only view of a caller's block; the block is not copied and must outlive the stream.
class ROByteArrayStream : public RefCountedImpl<IStream> {
  public:
    ROByteArrayStream(const void* data, int size);
    ROByteArrayStream(const ROByteArrayStream&) = delete;
    ROByteArrayStream& operator=(const ROByteArrayStream&) = delete;

    int Close() override;
    int GetCaps() override;
    int Read(void* buffer, int length, int exact) override;
    int Write(const void* buffer, int length, int exact) override;
    int Seek(int offset, int whence) override;
    int Flush() override;
    int GetLength() override;
    int Tell() override;
    bool HasError() override;
    void ClearError() override;

  private:
    const unsigned char* m_data;
    int m_size;
    int m_position = 0;
    bool m_error = false;
};

}  // namespace tw
