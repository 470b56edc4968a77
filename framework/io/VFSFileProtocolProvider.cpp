#include "framework/io/VFSFileProtocolProvider.h"

#include <cstring>

#include "framework/io/FileProtocolProvider.h"
#include "framework/io/PlatformFiles.h"

namespace tw {

namespace {
const char kScheme[] = "vfs://";
// One constant serves the three roots because each is 11 characters long; a root of another length
// would need its own.
const size_t kRootLength = sizeof("vfs://docs/") - 1;
}  // namespace

bool VFSFileProtocolProvider::CanHandle(const char* url, int /*mode*/) {
    // Only the scheme is compared, so a URL with an unknown root is accepted here and refused
    // later by ResolvePath.
    return url && std::strncmp(url, kScheme, sizeof(kScheme) - 1) == 0;
}

bool VFSFileProtocolProvider::ResolvePath(const char* url, String* path, int length) {
    if (!url || !path) return false;
    size_t n = length < 0 ? std::strlen(url) : static_cast<size_t>(length);
    if (n < kRootLength || std::strncmp(url, kScheme, sizeof(kScheme) - 1) != 0) return false;
    IPlatformFiles* files = GetPlatformFiles();
    if (!files) return false;
    String folder;
    if (std::strncmp(url, "vfs://docs/", kRootLength) == 0)
        folder = files->GetDocsPath();
    else if (std::strncmp(url, "vfs://data/", kRootLength) == 0)
        folder = files->GetDataPath();
    else if (std::strncmp(url, "vfs://card/", kRootLength) == 0)
        folder = files->GetCardPath();
    else
        return false;
    // Never fall back to the working directory.
    if (folder.IsEmpty()) return false;
    const char* rest = url + kRootLength;
    if (!IsSafeRelativePath(rest, static_cast<int>(n - kRootLength))) return false;
    String full(folder);
    full += rest;
    *path = full;
    return true;
}

IFile* VFSFileProtocolProvider::Open(const char* url, int mode) {
    String path;
    if (!ResolvePath(url, &path)) return nullptr;
    return FileProtocolProvider::OpenPath(path.c_str(), mode & 0xff);
}

}  // namespace tw
