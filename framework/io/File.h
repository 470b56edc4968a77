#pragma once

#include <cstdio>
#include <cstring>

#include "framework/io/IFile.h"

namespace tw {

// A plain file through stdio.
class File : public RefCountedImpl<IFile> {
  public:
    // Takes over the open handle; mode is the stdio mode text it was opened with.
    File(FILE* handle, const char* mode);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int Read(void* buffer, int length) override;
    int Write(const void* buffer, int length) override;
    // 0 on success, -1 on failure (not the new position).
    int Seek(int offset, int whence) override;
    int Close() override;
    int Flush() override;
    int Tell() override;
    int GetLength() override;
    int IsEOF() override;
    int Truncate() override;

    const char* GetMode() const { return mode_; }
    FILE* GetHandle() const { return handle_; }

  private:
    // stdio needs a flush or a seek between writing and reading on one handle.
    enum LastOp { OpNone, OpRead, OpWrite };

    bool ReadOnly() const { return mode_[0] == 'r' && std::strchr(mode_, '+') == nullptr; }
    // Before the handle's first operation: a read of the whole file skips stdio's buffer.
    void BeforeOperation(int readLength);

    FILE* handle_;
    char mode_[8];
    LastOp last_ = OpNone;
    bool used_ = false;     // an operation went through the handle
    int knownLength_ = -1;  // a read-only file's length, once asked for
};

}  // namespace tw
