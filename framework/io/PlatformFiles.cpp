/*
 * Holds the process-wide pointer to the platform layer, the default whole-asset read and two name
 * checks. The checks look only at the text and never touch the file system.
 */
#include "framework/io/PlatformFiles.h"

#include <atomic>
#include <cstring>

#include "framework/io/FileSystem.h"

namespace tw {

namespace {
std::atomic<IPlatformFiles*> g_platformFiles{nullptr};
}

// The release store pairs with the acquire load in GetPlatformFiles: a thread that sees the
// pointer also sees what was written to the object before it was set.
void SetPlatformFiles(IPlatformFiles* files) { g_platformFiles.store(files, std::memory_order_release); }

IPlatformFiles* GetPlatformFiles() { return g_platformFiles.load(std::memory_order_acquire); }

int IPlatformFiles::ReadAsset(const char* name, std::vector<char>& room, int maxBytes) {
    return ReadWholeOpened(OpenAsset(name, FileModeRead), room, maxBytes);
}

bool IsSafeRelativePath(const char* path, int length) {
    if (!path) return false;
    size_t n = length < 0 ? std::strlen(path) : static_cast<size_t>(length);
    if (n == 0 || path[0] == '/') return false;
    if (std::memchr(path, '\0', n)) return false;
    size_t start = 0;
    // i runs up to n so that the last segment is checked too: in "a/.." the end at 4 closes the
    // segment begun at 2. A name such as "..a" passes, being three long.
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || path[i] == '/') {
            if (i - start == 2 && path[start] == '.' && path[start + 1] == '.') return false;
            start = i + 1;
        }
    }
    return true;
}

bool IsPlainBaseName(const char* name, int length) {
    if (!name) return false;
    size_t n = length < 0 ? std::strlen(name) : static_cast<size_t>(length);
    if (n == 0 || name[0] == '.') return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (c == '\0' || c == '/' || c == '\\') return false;
        if (c == '.' && i + 1 < n && name[i + 1] == '.') return false;
    }
    return true;
}

}  // namespace tw
