#include "platform/host/HostAssetFile.h"

#include <sys/stat.h>

#include <climits>

namespace tw {
namespace platform {
namespace host {

HostAssetFile* HostAssetFile::Open(const char* path) {
    if (!path) return nullptr;
    FILE* handle = std::fopen(path, "rb");
    if (!handle) return nullptr;
    struct stat st;
    if (::fstat(fileno(handle), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        std::fclose(handle);
        return nullptr;
    }
    return new HostAssetFile(handle, static_cast<int>(st.st_size));
}

HostAssetFile::HostAssetFile(FILE* handle, int length) : handle_(handle), length_(length) {}

HostAssetFile::~HostAssetFile() { Close(); }

void HostAssetFile::BeforeOperation(int readLength) {
    if (used_) return;
    used_ = true;
    // Buffering only costs a second copy (and stdio's own length query) when all is read at once.
    if (readLength >= length_) std::setvbuf(handle_, nullptr, _IONBF, 0);
}

int HostAssetFile::Read(void* buffer, int length) {
    if (!handle_ || length < 0 || (length > 0 && !buffer)) return -1;
    if (length == 0) return 0;
    BeforeOperation(length);
    size_t n = std::fread(buffer, 1, static_cast<size_t>(length), handle_);
    if (n == 0 && std::ferror(handle_)) return -1;
    return static_cast<int>(n);
}

int HostAssetFile::Write(const void*, int) { return -1; }

int HostAssetFile::Seek(int offset, int whence) {
    if (!handle_) return -1;
    long long base = whence == 0   ? 0
                     : whence == 1 ? static_cast<long long>(Tell())
                     : whence == 2 ? length_
                                   : -1;
    if (base < 0) return -1;
    long long target = base + offset;
    if (target < 0 || target > length_) return -1;
    BeforeOperation(-1);
    if (fseeko(handle_, static_cast<off_t>(target), SEEK_SET) != 0) return -1;
    return static_cast<int>(target);
}

int HostAssetFile::Close() {
    if (!handle_) return -1;
    std::fclose(handle_);
    handle_ = nullptr;
    return 0;
}

int HostAssetFile::Flush() { return -1; }

int HostAssetFile::Tell() {
    if (!handle_) return -1;
    BeforeOperation(-1);
    off_t p = ftello(handle_);
    return p < 0 || p > INT_MAX ? -1 : static_cast<int>(p);
}

int HostAssetFile::GetLength() { return handle_ ? length_ : -1; }

int HostAssetFile::IsEOF() {
    if (!handle_) return 1;
    return Tell() >= length_ ? 1 : 0;
}

int HostAssetFile::Truncate() { return -1; }

}  // namespace host
}  // namespace platform
}  // namespace tw
