#pragma once

#include "framework/core/StringT.h"
#include "framework/io/IFSProtocolProvider.h"

namespace tw {

// "vfs://docs/", "vfs://data/" and "vfs://card/": the platform's three writable folders.
// The resource update writes files named by the game server here, so a path that could leave
// its folder is refused, and so is everything before the platform has named the folders.
class VFSFileProtocolProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    bool CanHandle(const char* url, int mode) override;
    IFile* Open(const char* url, int mode) override;

    // The plain path behind a "vfs://" URL; false for another root, an unset folder or an
    // unsafe rest. Length -1 means up to the NUL.
    static bool ResolvePath(const char* url, String* path, int length = -1);
};

}  // namespace tw
