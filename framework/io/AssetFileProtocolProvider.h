#pragma once

#include "framework/io/IFSProtocolProvider.h"

namespace tw {

// "res://": the read-only assets packaged with the application, opened through the platform.
// "res+loc://" URLs are claimed but never opened.
class AssetFileProtocolProvider : public RefCountedImpl<IFSProtocolProvider> {
  public:
    bool CanHandle(const char* url, int mode) override;
    IFile* Open(const char* url, int mode) override;
    int ReadWhole(const char* url, std::vector<char>& room, int maxBytes) override;
};

}  // namespace tw
