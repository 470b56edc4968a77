#include "framework/io/ByteArrayStream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace tw {

namespace {
const int kGrowStep = 1024;
}

ByteArrayStream::ByteArrayStream(int initialCapacity) {
    if (initialCapacity > 0) {
        data_ = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(initialCapacity), 1));
        if (data_) capacity_ = initialCapacity;
    }
}

ByteArrayStream::~ByteArrayStream() { std::free(data_); }

int ByteArrayStream::Close() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = size_ = position_ = 0;
    error_ = false;
    return 0;
}

// Readable and seekable; writing works although the bit is not reported.
int ByteArrayStream::GetCaps() { return CapsReadable | CapsSeekable; }

int ByteArrayStream::Read(void* buffer, int length, int exact) {
    if (length < 0 || (length > 0 && !buffer)) {
        error_ = true;
        return -1;
    }
    long long end = static_cast<long long>(position_) + length;
    if (end > size_) {
        if (exact == 1) {
            error_ = true;
            return 0;
        }
        length = size_ - position_;
    }
    if (length > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(length));
    position_ += length;
    return length;
}

bool ByteArrayStream::Grow(int needed) {
    long long rounded = (static_cast<long long>(needed) + kGrowStep - 1) / kGrowStep * kGrowStep;
    if (rounded > INT_MAX) return false;
    // realloc keeps what lies before the position (all that must survive: the write that grows
    // the block covers the rest of the data) and can often extend the block in place.
    unsigned char* block = static_cast<unsigned char*>(std::realloc(data_, static_cast<size_t>(rounded)));
    if (!block) return false;
    data_ = block;
    capacity_ = static_cast<int>(rounded);
    return true;
}

int ByteArrayStream::Write(const void* buffer, int length, int /*exact*/) {
    if (length < 0 || (length > 0 && !buffer)) {
        error_ = true;
        return -1;
    }
    if (length == 0) return 0;
    long long end = static_cast<long long>(position_) + length;
    if (end > INT_MAX || (end > capacity_ && !Grow(static_cast<int>(end)))) {
        error_ = true;
        return -1;
    }
    std::memcpy(data_ + position_, buffer, static_cast<size_t>(length));
    position_ += length;
    if (position_ > size_) size_ = position_;
    return length;
}

int ByteArrayStream::Seek(int offset, int whence) {
    long long target;
    if (!SeekTarget(offset, whence, position_, size_, &target)) {
        error_ = true;
        return position_;
    }
    // A negative target counts as beyond the capacity.
    if (target < 0 || target > capacity_) {
        error_ = true;
        target = capacity_;
    }
    position_ = static_cast<int>(target);
    if (position_ > size_) {
        // The gap reads as zeros, never as stale memory.
        std::memset(data_ + size_, 0, static_cast<size_t>(position_ - size_));
        size_ = position_;
    }
    return position_;
}

int ByteArrayStream::Flush() { return 0; }
int ByteArrayStream::GetLength() { return size_; }
int ByteArrayStream::Tell() { return position_; }
bool ByteArrayStream::HasError() { return error_; }
void ByteArrayStream::ClearError() { error_ = false; }

}  // namespace tw
