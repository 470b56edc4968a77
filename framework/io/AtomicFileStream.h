#pragma once

#include "framework/core/StringT.h"
#include "framework/io/IStream.h"

namespace tw {

// Replaces a file as a whole or not at all: bytes go to a temporary file beside the target,
// and Commit flushes, syncs and renames it over the target. Until then, and whenever a step
// fails, the old file stays as it was. Write-only and not seekable.
//
//   AtomicFileStream out;
//   if (out.Open("vfs://data/save.dat") == 0) { ...write through the IStream...; rc = out.Commit(); }
class AtomicFileStream : public RefCountedImpl<IStream> {
  public:
    AtomicFileStream();
    // Discards the temporary file unless committed.
    ~AtomicFileStream() override;
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    // Modes of the published file: kModePrivate for saves (the owner alone reads them).
    static constexpr int kModeShared = 0644;
    static constexpr int kModePrivate = 0600;

    // Target as "vfs://..." or "file://..." URL or as a plain path; the temporary file is made with
    // the mode the target gets (the umask applies). 0, or a negative framework error code (-1 for a
    // URL that names no writable file).
    int Open(const char* url, int mode = kModeShared);
    // Publishes the bytes written: 0, or the negative error code of the first step that failed.
    // Once published, temporary files of the same target left by a process that has gone (one
    // killed before its rename) are removed.
    int Commit();
    // Any error code recorded so far (0 when none).
    int GetErrorCode() const { return errorCode_; }

    // Ends the use without publishing: the temporary file is removed.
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
    bool Drain();
    void Fail(int code);

    String target_;
    String temp_;
    int fd_ = -1;
    int written_ = 0;
    int errorCode_ = 0;
    bool error_ = false;
    char pending_[16 * 1024];
    int pendingCount_ = 0;
};

// Writes data as the whole new content of the target (see AtomicFileStream::Open):
// 0, or a negative framework error code with the old file kept.
int ReplaceFileAtomically(const char* url, const void* data, int length,
                          int mode = AtomicFileStream::kModeShared);

}  // namespace tw
