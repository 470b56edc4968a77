/*
 * Writes new content to a temporary file and puts it in the target's place by a rename. Open
 * resolves the URL and creates the temporary, Write collects bytes in pending_, Drain passes them
 * to the descriptor, and Commit syncs, closes and renames. The first failure is kept in errorCode_
 * and makes Commit discard the temporary. A non-empty temp_ means there is still a file to remove,
 * which Close and the destructor rely on.
 */
#include "framework/io/AtomicFileStream.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/core/ErrorCodes.h"
#include "framework/io/VFSFileProtocolProvider.h"

namespace tw {

namespace {

// Atomic, so streams opened at once on several threads get different names; the pid separates
// processes.
std::atomic<unsigned> g_tempCounter{0};

// Call it straight after the failing system call, before errno can change. The result is forced
// negative because callers test for less than zero.
int ErrnoCode() {
    int code = ErrnoToErrorCode(errno);
    return code < 0 ? code : -1;
}

bool ResolveTarget(const char* url, String* path) {
    if (!url || !*url) return false;
    if (std::strncmp(url, "vfs://", 6) == 0) return VFSFileProtocolProvider::ResolvePath(url, path);
    if (std::strncmp(url, "file://", 7) == 0) url += 7;
    // Other schemes ("res://") name nothing writable.
    if (!*url || std::strstr(url, "://")) return false;
    *path = url;
    return true;
}

// The rename is durable only once the folder holding the entry is synced.
int SyncFolderOf(const String& path) {
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    // The slash stays in the folder name, so "/save.dat" gives "/" and not an empty string.
    String folder = slash ? String(text, static_cast<int>(slash - text) + 1) : String(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoCode();
    int rc = 0;
    // EINVAL means the file system cannot sync a folder, which is not counted as a failure.
    if (::fsync(fd) != 0 && errno != EINVAL) rc = ErrnoCode();
    ::close(fd);
    return rc;
}

const char kTempMark[] = ".tmp-";

// Whether name is "<base>.tmp-<pid>-<n>" (the temporary name Open makes); *pid gets the pid.
bool IsTempOf(const char* name, const char* base, long* pid) {
    // For base "a.dat", the name "a.dat.tmp-123-4" gives pid 123. The pid may have at most ten
    // digits: an eleventh would stand where the dash is expected.
    size_t n = std::strlen(base);
    if (std::strncmp(name, base, n) != 0 || std::strncmp(name + n, kTempMark, sizeof kTempMark - 1) != 0)
        return false;
    const char* p = name + n + sizeof kTempMark - 1;
    long value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) value = value * 10 + (*p++ - '0');
    if (p == digits || *p++ != '-') return false;
    const char* counter = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == counter || *p != 0) return false;
    *pid = value;
    return true;
}

// Temporary files of the target whose writer has gone: a kill between creating one and its rename
// leaves it behind. A live writer's (this process's or another's) is left alone.
void RemoveStaleTemporaries(const String& path) {
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    String folder = slash ? String(text, static_cast<int>(slash - text) + 1) : String("./");
    const char* base = slash ? slash + 1 : text;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const long self = static_cast<long>(::getpid());
    while (struct dirent* e = ::readdir(dir)) {
        long pid = 0;
        // Files with our own pid are skipped because another stream in this process may still be
        // writing one.
        if (!IsTempOf(e->d_name, base, &pid) || pid == self) continue;
        // Signal 0 only probes whether the process exists. The test for a positive pid matters
        // because kill takes 0 as the caller's whole process group.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
        if (pid > 0 && errno != ESRCH) continue;  // alive but not ours to signal
        String stale = folder + e->d_name;
        ::unlink(stale.c_str());
    }
    ::closedir(dir);
}

}  // namespace

AtomicFileStream::AtomicFileStream() {}

AtomicFileStream::~AtomicFileStream() { Close(); }

void AtomicFileStream::Fail(int code) {
    error_ = true;
    // Later failures do not replace the first code, so Commit reports the original cause.
    if (errorCode_ == 0) errorCode_ = code < 0 ? code : -1;
}

int AtomicFileStream::Open(const char* url, int mode) {
    // Reopening drops an uncommitted temporary of the previous target.
    Close();
    errorCode_ = 0;
    error_ = false;
    written_ = pendingCount_ = 0;
    String path;
    if (!ResolveTarget(url, &path)) {
        Fail(-1);
        return errorCode_;
    }
    target_ = path;
    temp_ = String::Format("%s.tmp-%d-%u", path.c_str(), static_cast<int>(::getpid()),
                           g_tempCounter.fetch_add(1) + 1);
    // O_EXCL fails on an existing name, so this stream cannot write into a file that something
    // else made.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode & 0777));
    if (fd_ < 0) {
        Fail(ErrnoCode());
        // Nothing was created here, so Close must not unlink that name.
        temp_.Clear();
        return errorCode_;
    }
    return 0;
}

bool AtomicFileStream::Drain() {
    int done = 0;
    while (done < pendingCount_) {
        // write may take only part of the bytes, hence the loop, and an interrupted call is simply
        // repeated.
        ssize_t n = ::write(fd_, pending_ + done, static_cast<size_t>(pendingCount_ - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(ErrnoCode());
            return false;
        }
        done += static_cast<int>(n);
    }
    pendingCount_ = 0;
    return true;
}

int AtomicFileStream::Write(const void* buffer, int length, int /*exact*/) {
    if (error_ || fd_ < 0) return -1;
    // Subtracting from INT_MAX tests the total without overflowing written_ + length.
    if (length < 0 || (length > 0 && !buffer) || length > INT_MAX - written_) {
        Fail(-1);
        return -1;
    }
    const char* in = static_cast<const char*>(buffer);
    int left = length;
    while (left > 0) {
        // Draining waits until more bytes need room. Writing 20000 bytes into the empty 16384-byte
        // buffer drains once and leaves 3616 pending, so success here does not mean the bytes
        // reached the file.
        if (pendingCount_ == static_cast<int>(sizeof(pending_)) && !Drain()) return -1;
        int n = static_cast<int>(sizeof(pending_)) - pendingCount_;
        if (n > left) n = left;
        std::memcpy(pending_ + pendingCount_, in, static_cast<size_t>(n));
        pendingCount_ += n;
        in += n;
        left -= n;
    }
    written_ += length;
    return length;
}

int AtomicFileStream::Commit() {
    if (fd_ < 0) return errorCode_ ? errorCode_ : -1;
    // A failure once recorded spoils the content even after ClearError.
    if (errorCode_) error_ = true;
    if (!error_ && Drain()) {
        // The content must be on disk before the rename; otherwise a crash could leave the
        // target's name on incomplete data.
        if (::fsync(fd_) != 0) Fail(ErrnoCode());
    }
    // close can still report a write error, so it is checked before the rename.
    if (::close(fd_) != 0 && !error_) Fail(ErrnoCode());
    fd_ = -1;
    if (!error_ && ::rename(temp_.c_str(), target_.c_str()) != 0) Fail(ErrnoCode());
    if (error_) {
        ::unlink(temp_.c_str());
        temp_.Clear();
        return errorCode_;
    }
    // The rename used up the temporary name, so a later Close has nothing to unlink.
    temp_.Clear();
    int rc = SyncFolderOf(target_);
    if (rc < 0) Fail(rc);
    RemoveStaleTemporaries(target_);
    return rc;
}

int AtomicFileStream::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.IsEmpty()) {
        ::unlink(temp_.c_str());
        temp_.Clear();
    }
    pendingCount_ = 0;
    return 0;
}

int AtomicFileStream::GetCaps() { return CapsWritable; }
int AtomicFileStream::Read(void*, int, int) { return -1; }
int AtomicFileStream::Seek(int, int) { return -1; }
// Hands pending bytes to the system without syncing or publishing them.
int AtomicFileStream::Flush() {
    if (error_ || fd_ < 0) return -1;
    return Drain() ? 0 : -1;
}
// The stream only appends, so length and position are the same count, pending bytes included.
int AtomicFileStream::GetLength() { return written_; }
int AtomicFileStream::Tell() { return written_; }
bool AtomicFileStream::HasError() { return error_; }
void AtomicFileStream::ClearError() { error_ = false; }

int ReplaceFileAtomically(const char* url, const void* data, int length, int mode) {
    AtomicFileStream out;
    int rc = out.Open(url, mode);
    if (rc < 0) return rc;
    // The early returns leave removal of the temporary to the destructor of out.
    if (out.Write(data, length, 1) != length) return out.GetErrorCode() < 0 ? out.GetErrorCode() : -1;
    return out.Commit();
}

}  // namespace tw
