/*
 * Turns the mode bits into a stdio mode string, checks the target and wraps the opened handle in a
 * File. CanHandle claims only URLs with the scheme, while OpenPath also takes bare paths from
 * direct callers. Existence is checked before fopen, the file type after it and on the handle
 * itself.
 */
#include "framework/io/FileProtocolProvider.h"

#include <sys/stat.h>

#include <cstring>

#include "framework/io/File.h"

namespace tw {

namespace {
const char kScheme[] = "file://";
const size_t kSchemeLength = sizeof(kScheme) - 1;
}  // namespace

bool FileProtocolProvider::CanHandle(const char* url, int mode) {
    // The cast makes a negative mode huge, so it is refused too.
    return url && std::strncmp(url, kScheme, kSchemeLength) == 0 && static_cast<unsigned>(mode) < 32;
}

IFile* FileProtocolProvider::Open(const char* url, int mode) { return OpenPath(url, mode); }

IFile* FileProtocolProvider::OpenPath(const char* urlOrPath, int mode) {
    if (!urlOrPath) return nullptr;
    if (mode & FileModeAppend) mode |= FileModeWrite;
    if (!(mode & FileModeWrite)) mode &= ~(FileModeMustExist | FileModeMayExist);
    const char* path = urlOrPath;
    if (std::strncmp(path, kScheme, kSchemeLength) == 0) path += kSchemeLength;
    if (!*path) return nullptr;

    bool read = mode & FileModeRead, write = mode & FileModeWrite, append = mode & FileModeAppend;
    const char* stdioMode;
    if (append)
        stdioMode = read ? "a+b" : "ab";
    else if (write)
        stdioMode = read ? "r+b" : "wb";
    else if (read)
        stdioMode = "rb";
    else
        return nullptr;

    char fullMode[8];
    std::snprintf(fullMode, sizeof(fullMode), "%s", stdioMode);
    // FileModeWrite alone (2) refuses an existing file and opens a new one as "wbx";
    // FileModeReplace (18) uses plain "wb", which creates the file or empties it.
    if (write) {
        struct stat st;
        bool exists = ::stat(path, &st) == 0;
        if (!exists && (mode & FileModeMustExist)) return nullptr;
        if (exists && !(mode & FileModeMayExist)) return nullptr;
        // Without permission to touch an existing file, create it exclusively so that a file
        // appearing after the check is not clobbered either.
        if (!(mode & FileModeMayExist) && stdioMode[0] != 'r')
            std::snprintf(fullMode, sizeof(fullMode), "%sx", stdioMode);
    }
    FILE* handle = std::fopen(path, fullMode);
    if (!handle) return nullptr;
    struct stat st;
    // fopen can succeed on a folder opened for reading, so folders are turned away here.
    if (::fstat(fileno(handle), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(handle);
        return nullptr;
    }
    return new File(handle, stdioMode);
}

}  // namespace tw
