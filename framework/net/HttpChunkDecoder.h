#pragma once

#include <cstdint>

namespace tw {
namespace http_v1 {

// Decodes a chunked body in place as it arrives, in reads of any size: hexadecimal size,
// optional ";" extension, CRLF, data, CRLF; size 0 ends the chunks, then trailer lines up to
// an empty line.
class HttpChunkDecoder {
  public:
    enum Result { kMore = 0, kDone = 1, kError = -1 };

    // A chunk size above this fails (no size may wrap or exceed what a buffer can hold).
    static const int64_t kMaxChunkSize = 0x7FFFFFFF;

    void Reset() { *this = HttpChunkDecoder(); }

    // Decodes `length` bytes at `data`; the data bytes are moved to the front of `data` and
    // `*decoded` tells how many. `*consumed` is the number of input bytes used (less than
    // `length` only when the body ended before them). kDone after the last trailer line.
    Result Feed(char* data, int length, int* decoded, int* consumed);

    bool IsDone() const { return m_step == kStepDone; }
    int64_t TotalDecoded() const { return m_total; }

  private:
    enum Step {
        kStepSize,       // size digits
        kStepExtension,  // after ";" up to CR
        kStepSizeLF,     // LF after the size line
        kStepData,
        kStepDataCR,
        kStepDataLF,
        kStepTrailer,      // start of a trailer line (CR here: the empty line)
        kStepTrailerLine,  // inside a trailer line
        kStepTrailerLF,    // LF after a trailer line
        kStepEndLF,        // LF of the empty line
        kStepDone,
        kStepError,
    };

    Step m_step = kStepSize;
    int m_digits = 0;    // size digits seen
    int64_t m_size = 0;  // size of the current chunk
    int64_t m_done = 0;  // bytes of the chunk decoded
    int64_t m_total = 0;
};

}  // namespace http_v1
}  // namespace tw
