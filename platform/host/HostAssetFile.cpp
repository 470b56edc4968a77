#include "platform/host/HostAssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tw {
namespace platform {
namespace host {

HostAssetFile* HostAssetFile::Open(const char* path) {
    if (!path) return nullptr;
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        ::close(fd);
        return nullptr;
    }
    return new HostAssetFile(fd, static_cast<int>(st.st_size));
}

HostAssetFile::HostAssetFile(int fd, int length) : fd_(fd), length_(length) {}

HostAssetFile::~HostAssetFile() { Close(); }

int HostAssetFile::Read(void* buffer, int length) {
    if (fd_ < 0 || length < 0 || (length > 0 && !buffer)) return -1;
    // As many bytes as asked for unless the end comes first (a short read is retried).
    char* to = static_cast<char*>(buffer);
    int done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd_, to + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (done == 0) return -1;
            break;
        }
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    position_ += done;
    return done;
}

int HostAssetFile::Write(const void*, int) { return -1; }

int HostAssetFile::Seek(int offset, int whence) {
    if (fd_ < 0) return -1;
    long long base = whence == 0   ? 0
                     : whence == 1 ? static_cast<long long>(position_)
                     : whence == 2 ? length_
                                   : -1;
    if (base < 0) return -1;
    long long target = base + offset;
    if (target < 0 || target > length_) return -1;
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) return -1;
    position_ = static_cast<int>(target);
    return position_;
}

int HostAssetFile::Close() {
    if (fd_ < 0) return -1;
    ::close(fd_);
    fd_ = -1;
    return 0;
}

int HostAssetFile::Flush() { return -1; }

int HostAssetFile::Tell() { return fd_ < 0 ? -1 : position_; }

int HostAssetFile::GetLength() { return fd_ >= 0 ? length_ : -1; }

int HostAssetFile::IsEOF() {
    if (fd_ < 0) return 1;
    return position_ >= length_ ? 1 : 0;
}

int HostAssetFile::Truncate() { return -1; }

}  // namespace host
}  // namespace platform
}  // namespace tw
