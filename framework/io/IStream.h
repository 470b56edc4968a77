#pragma once

#include "framework/core/Object.h"

namespace tw {

// Byte stream with a sticky error flag. Positions, lengths and counts are 32-bit.
// Streams are counted (created with count 0) and used by one thread at a time.
class IStream : public IRefCounted {
  public:
    // Capability bits answered by GetCaps.
    enum { CapsReadable = 1, CapsWritable = 2, CapsSeekable = 4 };
    // Origins for Seek.
    enum { SeekSet = 0, SeekCur = 1, SeekEnd = 2 };

    virtual ~IStream() {}

    // Ends the use of the underlying resource: 0, or -1 when the resource reported a failure.
    virtual int Close() = 0;
    virtual int GetCaps() = 0;
    // exact 1: the caller needs every byte; a stream that cannot transfer them sets its error flag.
    virtual int Read(void* buffer, int length, int exact) = 0;
    virtual int Write(const void* buffer, int length, int exact) = 0;
    virtual int Seek(int offset, int whence) = 0;
    // The next byte as 0-255, or -1.
    virtual int ReadByte();
    virtual int WriteByte(int byte);
    // 0, or -1 when buffered data could not be pushed to the resource.
    virtual int Flush() = 0;
    virtual int GetLength() = 0;
    virtual int Tell() = 0;
    virtual bool HasError() = 0;
    virtual void ClearError() = 0;

    // The absolute target of Seek(offset, whence) for a stream at `position` of `length` bytes
    // (64-bit, so it cannot wrap); false for an unknown origin.
    static bool SeekTarget(int offset, int whence, long long position, long long length, long long* target) {
        switch (whence) {
            case SeekSet:
                *target = offset;
                return true;
            case SeekCur:
                *target = position + offset;
                return true;
            case SeekEnd:
                *target = length + offset;
                return true;
            default:
                return false;
        }
    }

    // Read(buffer, length, exact) of an in-memory stream over the `size` bytes at `data`, reading
    // at *position and moving it; a bad argument or a short exact read sets *error.
    static int ReadFromBlock(const unsigned char* data, int size, int* position, bool* error, void* buffer,
                             int length, int exact);
};

}  // namespace tw
