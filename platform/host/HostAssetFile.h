#pragma once

#include <vector>

#include "framework/io/IFile.h"

namespace tw {
namespace platform {
namespace host {

// An asset read from the host's asset folder. It answers like an asset of the package:
// read-only, and Seek answers the new position. Reads go straight to the descriptor: assets are
// read whole or in large parts (tables, layouts), where a stdio buffer only adds a copy.
class HostAssetFile : public RefCountedImpl<IFile> {
  public:
    // Null when the path cannot be opened for reading or names a folder.
    static HostAssetFile* Open(const char* path);
    // The file at path read whole into room, as tw::ReadWholeFile answers, without asking its
    // size when room holds it: one positioned read, which a FIFO or socket refuses (ESPIPE) and a
    // folder too (EISDIR); a plain file ends where that read falls short. A read that fills room,
    // and an empty file, are checked as Open checks them.
    static int ReadWhole(const char* path, std::vector<char>& room, int maxBytes);
    // A descriptor for reading path, relative to the folder's descriptor (or AT_FDCWD); -1 when
    // it does not open. Opening never waits (a FIFO without a writer).
    static int OpenForReading(int folder, const char* path);
    // Open and ReadWhole for a descriptor from OpenForReading, which they take over (-1: null,
    // failed).
    static HostAssetFile* Adopt(int fd);
    static int ReadWholeFrom(int fd, std::vector<char>& room, int maxBytes);
    ~HostAssetFile() override;
    HostAssetFile(const HostAssetFile&) = delete;
    HostAssetFile& operator=(const HostAssetFile&) = delete;

    int Read(void* buffer, int length) override;
    int Write(const void* buffer, int length) override;
    int Seek(int offset, int whence) override;
    int Close() override;
    int Flush() override;
    int Tell() override;
    int GetLength() override;
    int IsEOF() override;
    int Truncate() override;

  private:
    HostAssetFile(int fd, int length);

    int fd_;
    int length_;
    int position_ = 0;
};

}  // namespace host
}  // namespace platform
}  // namespace tw
