/*
 * Strips the chunk framing from a body with a state machine that can stop after any byte. The
 * current step, the size read so far and the bytes of the chunk already copied live in the object,
 * so a size line or chunk split over two reads goes on where it stopped. Done and error are final:
 * later calls use no input and give the same result until Reset.
 */
#include "framework/net/HttpChunkDecoder.h"

#include <cstring>

#include "framework/net/ByteArrayUtils.h"

namespace tw {
namespace http_v1 {

// For "3\r\nabc\r\n0\r\n\r\n" all 13 bytes are consumed and 3 decoded, "abc" now standing at the
// front. Both counts are set on an error too and then cover what came before it.
HttpChunkDecoder::Result HttpChunkDecoder::Feed(char* data, int length, int* decoded, int* consumed) {
    int in = 0;
    int out = 0;
    while (in < length && m_step != kStepDone && m_step != kStepError) {
        const char c = data[in];
        switch (m_step) {
            case kStepSize: {
                const int h = ByteArrayUtils::HexDigitValue(c);
                if (h >= 0) {
                    // Tests before multiplying: with 0x7FFFFFF held, the digit F still gives
                    // 0x7FFFFFFF, while 0x8000000 takes no further digit.
                    if (m_size > (kMaxChunkSize - h) / 16) {
                        m_step = kStepError;
                        break;
                    }
                    m_size = m_size * 16 + h;
                    ++m_digits;
                    ++in;
                } else if (m_digits > 0 && c == ';') {
                    m_step = kStepExtension;
                    ++in;
                } else if (m_digits > 0 && c == '\r') {
                    m_step = kStepSizeLF;
                    ++in;
                } else {
                    m_step = kStepError;
                }
                break;
            }
            case kStepExtension:
                if (c == '\r') {
                    m_step = kStepSizeLF;
                } else if (c == '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                break;
            case kStepSizeLF:
                if (c != '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                m_done = 0;
                // Size 0 is the last chunk and has no data of its own, so the trailer follows
                // directly.
                m_step = m_size == 0 ? kStepTrailer : kStepData;
                break;
            case kStepData: {
                int64_t n = m_size - m_done;
                if (n > length - in) n = length - in;
                // Source and target may overlap, which memmove allows; out never passes in, so no
                // unread input is overwritten.
                if (out != in) std::memmove(data + out, data + in, static_cast<size_t>(n));
                in += static_cast<int>(n);
                out += static_cast<int>(n);
                m_done += n;
                m_total += n;
                if (m_done == m_size) m_step = kStepDataCR;
                break;
            }
            case kStepDataCR:
                if (c != '\r') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                m_step = kStepDataLF;
                break;
            case kStepDataLF:
                if (c != '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                // The next size line needs both counters at zero, since m_digits is what rejects a
                // line without digits.
                m_step = kStepSize;
                m_size = 0;
                m_digits = 0;
                break;
            case kStepTrailer:
                ++in;
                // A CR at the start of a line is the empty line that ends the body; anything else
                // but LF opens a trailer line, whose text is skipped.
                m_step = c == '\r' ? kStepEndLF : (c == '\n' ? kStepError : kStepTrailerLine);
                break;
            case kStepTrailerLine:
                if (c == '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                if (c == '\r') m_step = kStepTrailerLF;
                break;
            case kStepTrailerLF:
                if (c != '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                m_step = kStepTrailer;
                break;
            case kStepEndLF:
                if (c != '\n') {
                    m_step = kStepError;
                    break;
                }
                ++in;
                m_step = kStepDone;
                break;
            case kStepDone:
            case kStepError:
                break;
        }
    }
    *decoded = out;
    *consumed = in;
    if (m_step == kStepError) return kError;
    return m_step == kStepDone ? kDone : kMore;
}

}  // namespace http_v1
}  // namespace tw
