#pragma once

#include "framework/io/IStream.h"

namespace tw {

// Growable in-memory stream. It grows in 1024-byte steps; bytes between the old end and a
// position reached by seeking read as zeros.
class ByteArrayStream : public RefCountedImpl<IStream> {
  public:
    explicit ByteArrayStream(int initialCapacity = 0);
    ~ByteArrayStream() override;
    ByteArrayStream(const ByteArrayStream&) = delete;
    ByteArrayStream& operator=(const ByteArrayStream&) = delete;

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

    // The bytes written so far (GetLength() of them); null while empty.
    const unsigned char* GetData() const { return m_data; }
    int GetCapacity() const { return m_capacity; }

  private:
    bool Grow(int needed);

    unsigned char* m_data = nullptr;
    int m_capacity = 0;
    int m_size = 0;
    int m_position = 0;
    bool m_error = false;
};

}  // namespace tw
