#pragma once

#include <vector>

#include "framework/core/StringT.h"
#include "framework/io/IFile.h"

namespace tw {

// What the URL file system needs from the platform layer (the Android glue or the host
// layer): the three writable folders behind "vfs://" and the packaged assets behind "res://".
class IPlatformFiles {
  public:
    virtual ~IPlatformFiles() {}
    // Each folder ends in "/" once set; empty before the platform is initialised.
    virtual String GetCardPath() = 0;
    virtual String GetDataPath() = 0;
    virtual String GetDocsPath() = 0;
    // The asset of that name (already checked by IsSafeRelativePath) for reading; a new file with
    // count 0, or null.
    virtual IFile* OpenAsset(const char* name, int mode) = 0;
    // The asset of that name read whole, as ReadWholeFile answers; by default through OpenAsset.
    virtual int ReadAsset(const char* name, std::vector<char>& room, int maxBytes);
};

// Set once by the platform's init; null until then (every "res://" and "vfs://" open fails).
void SetPlatformFiles(IPlatformFiles* files);
IPlatformFiles* GetPlatformFiles();

// A relative path that stays below its folder: not empty, no leading "/", no ".." segment.
// Length -1 means up to the NUL; a NUL inside the given length is refused.
bool IsSafeRelativePath(const char* path, int length = -1);

// The one check for a name from outside (server, table, download list) used as a file name:
// a plain base name, not empty, without "/", "\\", "..", NUL or a leading ".".
bool IsPlainBaseName(const char* name, int length = -1);

}  // namespace tw
