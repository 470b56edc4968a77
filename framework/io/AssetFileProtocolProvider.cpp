/*
 * Maps asset URLs to names in the platform's file layer, which does the actual reading. Open and
 * ReadWhole test the URL again themselves, take the plain scheme alone, and fail on a name that
 * IsSafeRelativePath refuses or when there is no platform layer.
 */
#include "framework/io/AssetFileProtocolProvider.h"

#include <cstring>

#include "framework/io/FileSystem.h"
#include "framework/io/PlatformFiles.h"

namespace tw {

namespace {
const char kScheme[] = "res://";
// sizeof counts the terminating NUL; comparing it too would reject a URL that has a name after the
// scheme.
const size_t kSchemeLength = sizeof(kScheme) - 1;
const char kLocalisedScheme[] = "res+loc://";
}  // namespace

bool AssetFileProtocolProvider::CanHandle(const char* url, int mode) {
    // The cast turns a negative mode into a large value, so one comparison keeps modes to 0..31.
    if (!url || static_cast<unsigned>(mode) >= 32) return false;
    return std::strncmp(url, kScheme, kSchemeLength) == 0 ||
           std::strncmp(url, kLocalisedScheme, sizeof(kLocalisedScheme) - 1) == 0;
}

IFile* AssetFileProtocolProvider::Open(const char* url, int mode) {
    if (!url || std::strncmp(url, kScheme, kSchemeLength) != 0) return nullptr;
    if (mode & (FileModeWrite | FileModeAppend | FileModeMayExist | 64)) return nullptr;
    const char* name = url + kSchemeLength;
    if (!IsSafeRelativePath(name)) return nullptr;
    IPlatformFiles* files = GetPlatformFiles();
    return files ? files->OpenAsset(name, mode) : nullptr;
}

int AssetFileProtocolProvider::ReadWhole(const char* url, std::vector<char>& room, int maxBytes) {
    if (!url || std::strncmp(url, kScheme, kSchemeLength) != 0) return ReadWholeFailed;
    const char* name = url + kSchemeLength;
    if (!IsSafeRelativePath(name)) return ReadWholeFailed;
    IPlatformFiles* files = GetPlatformFiles();
    return files ? files->ReadAsset(name, room, maxBytes) : ReadWholeFailed;
}

}  // namespace tw
