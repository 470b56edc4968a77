/*
 * Adapts a stdio handle to the IFile calls and owns it: the constructor takes it over, and Close
 * or the destructor ends it. Transfers and moves first pass BeforeOperation, which settles the
 * buffering while stdio still allows it. last_ remembers the direction of the last transfer, so
 * that Read and Write can put the required flush or seek between them. A null handle_ marks the
 * closed state, in which calls answer without touching stdio.
 */
#include "framework/io/File.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace tw {

File::File(FILE* handle, const char* mode) : handle_(handle) {
    std::snprintf(mode_, sizeof(mode_), "%s", mode ? mode : "");
}

File::~File() { Close(); }

// setvbuf is only allowed before any other operation on a stream, hence the one-time used_ gate.
// If GetLength gave 500, a first Read of 500 or more goes unbuffered, while a first Read of 100
// keeps the buffer. Callers that pass -1 never match, because the length compared is at least 0.
void File::BeforeOperation(int readLength) {
    if (used_) return;
    used_ = true;
    // Buffering only costs a second copy (and stdio's own length query) when all is read at once.
    if (ReadOnly() && knownLength_ >= 0 && readLength >= knownLength_)
        std::setvbuf(handle_, nullptr, _IONBF, 0);
}

int File::Read(void* buffer, int length) {
    if (!handle_ || length < 0 || (length > 0 && !buffer)) return -1;
    if (length == 0) return 0;
    BeforeOperation(length);
    if (last_ == OpWrite && std::fflush(handle_) != 0) return -1;
    last_ = OpRead;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), handle_));
}

int File::Write(const void* buffer, int length) {
    if (!handle_ || length < 0 || (length > 0 && !buffer)) return -1;
    if (length == 0) return 0;
    BeforeOperation(-1);
    if (last_ == OpRead && fseeko(handle_, 0, SEEK_CUR) != 0) return -1;
    last_ = OpWrite;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(length), handle_));
}

int File::Seek(int offset, int whence) {
    if (!handle_) return -1;
    int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
    if (w < 0) return -1;
    BeforeOperation(-1);
    last_ = OpNone;
    return fseeko(handle_, static_cast<off_t>(offset), w) == 0 ? 0 : -1;
}

// fclose reports a failed final write (a full disk, say); the caller must learn of it.
int File::Close() {
    if (!handle_) return -1;
    int rc = std::fclose(handle_);
    handle_ = nullptr;
    return rc == 0 ? 0 : -1;
}

int File::Flush() {
    if (!handle_) return -1;
    BeforeOperation(-1);
    last_ = OpNone;
    return std::fflush(handle_) == 0 ? 0 : -1;
}

int File::Tell() {
    if (!handle_) return -1;
    BeforeOperation(-1);
    off_t p = ftello(handle_);
    return p < 0 || p > INT_MAX ? -1 : static_cast<int>(p);
}

int File::GetLength() {
    if (!handle_) return -1;
    // A regular file only read through this handle: its size, without moving the stream.
    struct stat st;
    // fstat leaves the stream untouched, so the next Read can still count as the first operation.
    // With a writable handle the size could miss bytes still held in stdio's buffer.
    if (ReadOnly() && ::fstat(fileno(handle_), &st) == 0 && S_ISREG(st.st_mode)) {
        knownLength_ = st.st_size > INT_MAX ? -1 : static_cast<int>(st.st_size);
        return knownLength_;
    }
    BeforeOperation(-1);
    off_t here = ftello(handle_);
    if (here < 0) return -1;
    off_t end = -1;
    if (fseeko(handle_, 0, SEEK_END) == 0) end = ftello(handle_);
    fseeko(handle_, here, SEEK_SET);
    return end < 0 || end > INT_MAX ? -1 : static_cast<int>(end);
}

int File::IsEOF() {
    if (!handle_) return 1;
    BeforeOperation(-1);
    return std::feof(handle_) ? 1 : 0;
}

int File::Truncate() {
    if (!handle_) return -1;
    BeforeOperation(-1);
    last_ = OpNone;
    // ftruncate works below stdio, so buffered bytes must reach the file first or they would be
    // written after the cut.
    if (std::fflush(handle_) != 0) return -1;
    off_t here = ftello(handle_);
    if (here < 0) return -1;
    if (ftruncate(fileno(handle_), here) != 0) return -1;
    // Re-sync the stdio stream with the new end.
    return fseeko(handle_, here, SEEK_SET) == 0 ? 0 : -1;
}

}  // namespace tw
