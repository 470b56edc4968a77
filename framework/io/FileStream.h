#pragma once

#include "framework/core/Ref.h"
#include "framework/io/IFile.h"
#include "framework/io/IStream.h"

namespace tw {

// A stream over a file opened by URL. It holds its file with a counted reference.
class FileStream : public RefCountedImpl<IStream> {
  public:
    FileStream();
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Closes any open file and opens the URL (mode bits of FileMode); false, with the error
    // flag set, when nothing was opened.
    bool Open(const char* url, int mode);
    // Closes any open file and adopts the caller's file; clears the error flag.
    void Attach(IFile* file, int mode);
    // Hands the file back without closing it.
    Ref<IFile> Detach();
    IFile* GetFile() const { return file_.Get(); }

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
    friend class BufferredFileStream;

    Ref<IFile> file_;
    int mode_ = 0;
    bool error_ = false;
};

}  // namespace tw
