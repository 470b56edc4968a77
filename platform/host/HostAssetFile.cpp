#include "platform/host/HostAssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "framework/io/FileSystem.h"

namespace tw {
namespace platform {
namespace host {

namespace {

// The length of a plain file not longer than maxBytes, else -1.
long long PlainFileLength(int fd, long long maxBytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) return -1;
    return static_cast<long long>(st.st_size);
}

// Room for the tables and layouts of a package without a second read.
constexpr size_t kFirstRoom = 64 * 1024;

}  // namespace

int HostAssetFile::OpenForReading(int folder, const char* path) {
    if (!path) return -1;
    int fd;
    do {
        fd = ::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // else a FIFO waits for a writer
    } while (fd < 0 && errno == EINTR);
    return fd;
}

HostAssetFile* HostAssetFile::Open(const char* path) { return Adopt(OpenForReading(AT_FDCWD, path)); }

int HostAssetFile::ReadWhole(const char* path, std::vector<char>& room, int maxBytes) {
    return ReadWholeFrom(OpenForReading(AT_FDCWD, path), room, maxBytes);
}

HostAssetFile* HostAssetFile::Adopt(int fd) {
    if (fd < 0) return nullptr;
    const long long length = PlainFileLength(fd, INT_MAX);
    if (length < 0) {
        ::close(fd);
        return nullptr;
    }
    return new HostAssetFile(fd, static_cast<int>(length));
}

int HostAssetFile::ReadWholeFrom(int fd, std::vector<char>& room, int maxBytes) {
    if (fd < 0) return ReadWholeFailed;
    if (maxBytes < 0) {
        ::close(fd);
        return ReadWholeFailed;
    }
    if (room.size() < kFirstRoom) room.resize(kFirstRoom);
    size_t done = 0;
    bool checked = false;
    for (;;) {
        const size_t want = room.size() - done;
        const ssize_t n = ::pread(fd, room.data() + done, want, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        done += static_cast<size_t>(n);
        if (static_cast<size_t>(n) < want) {
            // an empty answer may also come from a device: only a plain file stands
            if (done == 0 && !checked && PlainFileLength(fd, maxBytes) < 0) break;
            ::close(fd);
            return done > static_cast<size_t>(maxBytes) ? ReadWholeFailed : static_cast<int>(done);
        }
        // Room is full: the file's size says how much more there is, if it is a plain file.
        const long long length = PlainFileLength(fd, maxBytes);
        if (length < 0) break;
        checked = true;
        const size_t needed = static_cast<size_t>(length) > done ? static_cast<size_t>(length) + 1 : done + 1;
        room.resize(needed);  // one byte past the end: the read that falls short ends it
    }
    ::close(fd);
    return ReadWholeFailed;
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
