// Small static helpers shared by the game's file readers and writers.
#pragma once

#include <string>

namespace tw {
class IStream;
}

class Tools {
  public:
    // One string: a little-endian u16 length and that many bytes, kept up to the first zero byte.
    // Empty when the stream is in error or the length is 0; a string whose bytes end early reads
    // as empty with the stream's error flag set.
    static std::string ReadString(tw::IStream* stream);
    // Writes the length (low byte first) and the bytes. A text over 65,535 bytes cannot be stored:
    // nothing is written and the result is false; a failed write also answers false.
    static bool WriteString(std::string text, tw::IStream* stream);
    // The n bytes of a string whose length was already read (see ReadString).
    static std::string ReadStringBytes(tw::IStream* stream, unsigned n);

    // Debug log hook; prints nothing.
    static void LOG(const char* format, ...);
};
