/*
 * Stores a string on a stream as a four-byte length and its characters, and reads it back. Both
 * writers reduce their argument to a pointer and a count and share WriteText. The reader rebuilds
 * the length first and, on a seekable stream, compares it with the bytes left before taking memory
 * for the text.
 */
#include "framework/io/StreamString.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw {

namespace {

bool WriteLength(IStream* stream, int length) {
    unsigned char bytes[4];
    unsigned value = static_cast<unsigned>(length);
    // Shifting puts the low byte first whatever the host's byte order: 300 (0x12C) is written as
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return stream->Write(bytes, 4, 1) == 4;
}

bool WriteText(IStream* stream, const char* text, int length) {
    if (!WriteLength(stream, length)) return false;
    // A zero length answers before text is used, so a null text is written as an empty string.
    return length == 0 || stream->Write(text, length, 1) == length;
}

// Read in steps so that a damaged length never reserves memory by itself.
const int kReadStep = 64 * 1024;

}  // namespace

bool WriteStreamString(IStream* stream, const char* text) {
    if (!stream) return false;
    size_t n = text ? std::strlen(text) : 0;
    if (n > 0x7fffffff) return false;
    return WriteText(stream, text, static_cast<int>(n));
}

bool WriteStreamString(IStream* stream, const String& text) {
    if (!stream) return false;
    return WriteText(stream, text.c_str(), text.Length());
}

bool ReadStreamString(IStream* stream, String& text) {
    text.Clear();
    if (!stream) return false;
    unsigned char bytes[4];
    if (stream->Read(bytes, 4, 1) != 4) return false;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<unsigned>(bytes[i]) << (8 * i);
    int length = static_cast<int>(value);
    if (length == 0) return true;
    if (length < 0) return false;
    if (stream->GetCaps() & IStream::CapsSeekable) {
        int end = stream->GetLength(), here = stream->Tell();
        // Subtracting keeps a huge length from overflowing, as here + length could: with end 100
        // and here 90, a length of 11 is refused.
        if (end >= 0 && here >= 0 && length > end - here) {
            // Let the stream itself record the short read.
            char probe;
            stream->Seek(0, IStream::SeekEnd);
            stream->Read(&probe, 1, 1);
            return false;
        }
    }
    std::vector<char> chars;
    while (static_cast<int>(chars.size()) < length) {
        int step = std::min(kReadStep, length - static_cast<int>(chars.size()));
        size_t at = chars.size();
        chars.resize(at + static_cast<size_t>(step));
        // A failure here leaves text empty, because it is assigned only after the last step.
        if (stream->Read(chars.data() + at, step, 1) != step) return false;
    }
    text = String(chars.data(), length);
    return true;
}

}  // namespace tw
