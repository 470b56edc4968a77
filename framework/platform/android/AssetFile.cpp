/*
 * Reads an asset of the application package through the NDK asset calls. Reading and positioning
 * need the handle taken over by the constructor; once Close drops it they answer -1, while IsEOF
 * answers 1. Write, Flush and Truncate answer -1 in any state.
 */
#include "framework/platform/android/AssetFile.h"

#include <android/asset_manager.h>

#include <climits>
#include <cstdio>

namespace tw {
namespace platform {
namespace android {

AssetFile::AssetFile(AAsset* asset, int mode) : asset_(asset), mode_(mode) {}

AssetFile::~AssetFile() { Close(); }

int AssetFile::Read(void* buffer, int length) {
    // A null buffer is accepted only with length 0, which answers 0 while the asset is open.
    if (!asset_ || length < 0 || (length > 0 && !buffer)) return -1;
    if (length == 0) return 0;
    int n = AAsset_read(asset_, buffer, static_cast<size_t>(length));
    return n < 0 ? -1 : n;
}

int AssetFile::Write(const void*, int) { return -1; }

int AssetFile::Seek(int offset, int whence) {
    if (!asset_ || whence < 0 || whence > 2) return -1;
    off_t p = AAsset_seek(asset_, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    return p < 0 || p > INT_MAX ? -1 : static_cast<int>(p);
}

int AssetFile::Close() {
    if (!asset_) return -1;
    AAsset_close(asset_);
    // Clearing the handle keeps a second Close, or the destructor after a Close, from closing the
    // asset twice.
    asset_ = nullptr;
    return 0;
}

int AssetFile::Flush() { return -1; }

int AssetFile::Tell() { return Seek(0, 1); }

int AssetFile::GetLength() {
    if (!asset_) return -1;
    off_t n = AAsset_getLength(asset_);
    return n < 0 || n > INT_MAX ? -1 : static_cast<int>(n);
}

int AssetFile::IsEOF() {
    if (!asset_) return 1;
    return AAsset_getRemainingLength(asset_) < 1 ? 1 : 0;
}

int AssetFile::Truncate() { return -1; }

}  // namespace android
}  // namespace platform
}  // namespace tw
