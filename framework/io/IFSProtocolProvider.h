#pragma once

#include <vector>

#include "framework/io/IFile.h"

namespace tw {

// Opens the URLs of one scheme. Providers are counted but the registry holds no counts.
class IFSProtocolProvider : public IRefCounted {
  public:
    virtual bool CanHandle(const char* url, int mode) = 0;
    // A new file with count 0, or null.
    virtual IFile* Open(const char* url, int mode) = 0;
    // The file read whole, as ReadWholeFile answers; by default opened and read through Open.
    virtual int ReadWhole(const char* url, std::vector<char>& room, int maxBytes);
    virtual ~IFSProtocolProvider() {}
};

}  // namespace tw
