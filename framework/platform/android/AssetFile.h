#pragma once

#include "framework/io/IFile.h"

struct AAsset;

namespace tw {
namespace platform {
namespace android {

// An asset of the application package, read through the native asset manager.
class AssetFile : public RefCountedImpl<IFile> {
  public:
    // Takes over the open asset.
    AssetFile(AAsset* asset, int mode);
    ~AssetFile() override;
    AssetFile(const AssetFile&) = delete;
    AssetFile& operator=(const AssetFile&) = delete;

    int Read(void* buffer, int length) override;
    int Write(const void* buffer, int length) override;
    // The new position, or -1.
    int Seek(int offset, int whence) override;
    int Close() override;
    int Flush() override;
    int Tell() override;
    int GetLength() override;
    int IsEOF() override;
    int Truncate() override;

    int GetMode() const { return mode_; }

  private:
    AAsset* asset_;
    int mode_;
};

}  // namespace android
}  // namespace platform
}  // namespace tw
