#include "framework/io/ROByteArrayStream.h"

#include <cstring>

namespace tw {

ROByteArrayStream::ROByteArrayStream(const void* data, int size)
    : data_(static_cast<const unsigned char*>(data)), size_(data && size > 0 ? size : 0) {}

int ROByteArrayStream::Close() { return 0; }
int ROByteArrayStream::GetCaps() { return CapsReadable | CapsSeekable; }

int ROByteArrayStream::Read(void* buffer, int length, int exact) {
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

int ROByteArrayStream::Write(const void* /*buffer*/, int /*length*/, int exact) {
    if (exact == 1) error_ = true;
    return 0;
}

int ROByteArrayStream::Seek(int offset, int whence) {
    long long target;
    if (!SeekTarget(offset, whence, position_, size_, &target)) {
        error_ = true;
        return position_;
    }
    if (target < 0 || target > size_) {
        error_ = true;
        target = size_;
    }
    position_ = static_cast<int>(target);
    return position_;
}

int ROByteArrayStream::Flush() { return 0; }
int ROByteArrayStream::GetLength() { return size_; }
int ROByteArrayStream::Tell() { return position_; }
bool ROByteArrayStream::HasError() { return error_; }
void ROByteArrayStream::ClearError() { error_ = false; }

}  // namespace tw
