#pragma once

#include "framework/io/IFSProtocolProvider.h"

namespace tw {

// "file://" URLs and plain paths through stdio.
class FileProtocolProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    bool CanHandle(const char* url, int mode) override;
    IFile* Open(const char* url, int mode) override;

    // The open rules of the mode bits for a "file://" URL or a plain path; a new tw::File with
    // count 0, or null.
    static IFile* OpenPath(const char* urlOrPath, int mode);
};

}  // namespace tw
