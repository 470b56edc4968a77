#pragma once

#include <cstdio>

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

    FILE* handle_;
    char mode_[8];
    LastOp last_ = OpNone;
};

}  // namespace tw
