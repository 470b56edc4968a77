/*
 * Buffers an inner stream through a single window that reads and writes share: valid_ bytes that
 * begin at offset bufferStart_. position_ is the caller's own offset, and the inner stream is
 * moved to the right place before each transfer. dirty_ marks window bytes the inner stream has
 * not received, which FlushBuffer must send before the window is reused. error_ stays set until
 * ClearError or a new setup, and meanwhile Read, Write and Seek refuse to work.
 */
#include "framework/io/BufferredStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tw {

BufferredStream::BufferredStream() {}

BufferredStream::BufferredStream(IStream* inner, int bufferSize, void* buffer) {
    Setup(inner, bufferSize, buffer);
}

BufferredStream::~BufferredStream() {
    // Close comes first because its flush still needs the buffer.
    Close();
    FreeBuffer();
}

void BufferredStream::Setup(IStream* inner, int bufferSize, void* buffer) {
    inner_ = inner;
    position_ = bufferStart_ = valid_ = 0;
    error_ = dirty_ = false;
    // Kept as a copy, so GetCaps still answers after Close has dropped the inner stream.
    caps_ = inner ? inner->GetCaps() : 0;
    owned_ = buffer == nullptr;
    bufferSize_ = bufferSize > 0 ? bufferSize : 0;
    buffer_ = static_cast<unsigned char*>(buffer);
    if (owned_ && bufferSize_ > 0) {
        buffer_ = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bufferSize_)));
        // Without a buffer the stream still works: Read and Write then go directly to the inner
        // stream.
        if (!buffer_) bufferSize_ = 0;
    }
    if (!buffer_) bufferSize_ = 0;
}

void BufferredStream::FreeBuffer() {
    // Only memory allocated in Setup is freed; a caller's buffer is merely forgotten.
    if (owned_) std::free(buffer_);
    buffer_ = nullptr;
    owned_ = false;
    bufferSize_ = valid_ = 0;
}

bool BufferredStream::Attach(IStream* inner, int bufferSize, void* buffer) {
    Close();
    FreeBuffer();
    Setup(inner, bufferSize, buffer);
    return true;
}

// Sends pending bytes but leaves the inner stream open, unlike Close.
void BufferredStream::Detach() {
    FlushBuffer();
    inner_ = nullptr;
    FreeBuffer();
    bufferStart_ = 0;
    error_ = dirty_ = false;
    caps_ = 0;
}

int BufferredStream::Close() {
    if (!inner_) return 0;
    int rc = Flush();
    // The inner stream is closed even when the flush failed; either failure gives -1.
    if (inner_->Close() < 0) rc = -1;
    inner_ = nullptr;
    return rc;
}

int BufferredStream::GetCaps() { return caps_; }

bool BufferredStream::FlushBuffer() {
    // With nothing to send, the result still reports an earlier error.
    if (!dirty_ || !inner_) return !error_;
    inner_->Seek(bufferStart_, SeekSet);
    int n = inner_->Write(buffer_, valid_, 1);
    if (n != valid_ || inner_->HasError()) error_ = true;
    // After a failure the window stays dirty, so a flush after ClearError sends the same bytes
    // again.
    if (!error_) dirty_ = false;
    return !error_;
}

int BufferredStream::Flush() {
    if (!inner_) return 0;
    if (!FlushBuffer()) return -1;
    if (inner_->Flush() < 0) {
        error_ = true;
        return -1;
    }
    return 0;
}

int BufferredStream::Read(void* buffer, int length, int exact) {
    if (error_ || !inner_) return -1;
    if (length < 0 || (length > 0 && !buffer)) {
        error_ = true;
        return -1;
    }
    if (length == 0) return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (!buffer_) {
        inner_->Seek(position_, SeekSet);
        int n = inner_->Read(out, length, exact);
        if (inner_->HasError()) error_ = true;
        if (n >= 0) position_ += n;
        return n;
    }
    // Pending writes go out first, so the inner reads below see them and the window is free to be
    // refilled.
    if (!FlushBuffer()) return -1;

    int delivered = 0;
    int wanted = length;
    // With a window of 50 bytes at 100 and the position at 140, a read of 30 takes 10 bytes here
    // and the other 20 from the inner stream at 150.
    if (valid_ > 0 && position_ >= bufferStart_ && position_ < bufferStart_ + valid_) {
        int n = std::min(wanted, bufferStart_ + valid_ - position_);
        std::memcpy(out, buffer_ + (position_ - bufferStart_), static_cast<size_t>(n));
        position_ += n;
        delivered += n;
        wanted -= n;
        if (wanted == 0) return delivered;
    }

    inner_->Seek(position_, SeekSet);
    // A remainder larger than the buffer is read straight into the caller's memory, and the window
    // is left empty.
    if (wanted > bufferSize_) {
        int n = inner_->Read(out + delivered, wanted, 0);
        if (n < 0) {
            error_ = true;
            n = 0;
        } else if (n < wanted && exact == 1) {
            error_ = true;
        }
        position_ += n;
        bufferStart_ = position_;
        valid_ = 0;
        return delivered + n;
    }

    bufferStart_ = position_;
    // Asks for a full buffer even if less is wanted, so following short reads come from memory.
    int n = inner_->Read(buffer_, bufferSize_, 0);
    if (n < 0) {
        // Nothing usable came: keep no window and copy nothing.
        error_ = true;
        valid_ = 0;
        return delivered > 0 ? delivered : -1;
    }
    valid_ = n;
    // A short exact read sets the error but still delivers the bytes that came.
    if (n < wanted && exact == 1) error_ = true;
    int copied = std::min(wanted, valid_);
    std::memcpy(out + delivered, buffer_, static_cast<size_t>(copied));
    position_ += copied;
    return delivered + copied;
}

int BufferredStream::Write(const void* buffer, int length, int exact) {
    if (error_ || !inner_) return -1;
    if (length < 0 || (length > 0 && !buffer)) {
        error_ = true;
        return -1;
    }
    if (length == 0) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    if (!buffer_) {
        inner_->Seek(position_, SeekSet);
        int n = inner_->Write(in, length, exact);
        if (inner_->HasError()) error_ = true;
        if (n >= 0) position_ += n;
        return n;
    }

    // Use the buffer only when the position lies inside the window (or at its end, with room
    // left): anything else would write before the buffer or leave a hole of unknown bytes.
    int n = 0;
    if (valid_ > 0 && position_ >= bufferStart_ && position_ <= bufferStart_ + valid_ &&
        position_ < bufferStart_ + bufferSize_) {
        n = std::min(length, bufferStart_ + bufferSize_ - position_);
        std::memcpy(buffer_ + (position_ - bufferStart_), in, static_cast<size_t>(n));
        dirty_ = true;
        position_ += n;
        // Overwriting inside the window leaves valid_ alone; only writing past its end extends it.
        // With a 16-byte buffer at 0, 10 valid bytes and position 8, a write of 20 puts 8 here,
        // making 16 valid, and the remaining 12 start a new window at 16.
        valid_ = std::max(valid_, position_ - bufferStart_);
        if (n == length) return length;
    }

    // The old window must be out before it is replaced. If that fails, the caller learns how many
    // bytes the window had taken.
    if (!FlushBuffer()) return n > 0 ? n : -1;
    int rest = length - n;
    if (rest > bufferSize_) {
        inner_->Seek(position_, SeekSet);
        int r = inner_->Write(in + n, rest, 0);
        if (r < rest && exact == 1) error_ = true;
        if (r < 0) error_ = true;
        // The window no longer matches what lies at the position.
        bufferStart_ = position_;
        valid_ = 0;
        if (error_ || r < 1) return n > 0 ? n : (r < 0 ? -1 : 0);
        position_ += r;
        bufferStart_ = position_;
        return n + r;
    }
    // Nothing is read in first: valid_ covers just the new bytes, so a flush writes no others.
    std::memcpy(buffer_, in + n, static_cast<size_t>(rest));
    valid_ = rest;
    bufferStart_ = position_;
    position_ += rest;
    dirty_ = true;
    return n + rest;
}

int BufferredStream::Seek(int offset, int whence) {
    if (error_ || !inner_) return -1;
    // A seek that does not move keeps the window and avoids a flush.
    if ((whence == SeekCur && offset == 0) || (whence == SeekSet && offset == position_)) return position_;
    // Flushing first lets the inner length include pending bytes, and makes it possible to drop
    // the window below.
    if (!FlushBuffer()) return -1;
    int length = inner_->GetLength();
    long long target;
    if (!SeekTarget(offset, whence, position_, length, &target)) target = position_;
    valid_ = 0;
    // A target equal to the length is allowed; one beyond it, or below zero, leaves the position
    // at the end with the error set.
    if (target < 0 || target > length || inner_->HasError()) {
        position_ = length;
        error_ = true;
        return length;
    }
    position_ = static_cast<int>(target);
    return position_;
}

int BufferredStream::GetLength() {
    if (!inner_) return 0;
    int length = inner_->GetLength();
    // Pending bytes may reach past the inner end: inner length 100 with 30 dirty bytes at 90 gives
    // 120.
    if (dirty_ && bufferStart_ + valid_ > length) length = bufferStart_ + valid_;
    return length;
}

int BufferredStream::Tell() { return position_; }
bool BufferredStream::HasError() { return error_ || !inner_; }
void BufferredStream::ClearError() { error_ = false; }

}  // namespace tw
