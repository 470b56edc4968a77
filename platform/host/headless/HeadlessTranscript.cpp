/*
 * Writes printf-style lines to one stream, each flushed at once so a later crash does not lose it;
 * Detail does so just when verbose_ is set.
 */
#include "platform/host/headless/HeadlessTranscript.h"

#include <cstdarg>

namespace kro {
namespace headless {

void HeadlessTranscript::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(out_, format, args);
    va_end(args);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void HeadlessTranscript::Detail(const char* format, ...) {
    if (!verbose_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out_, format, args);
    va_end(args);
    std::fputc('\n', out_);
    std::fflush(out_);
}

// Each control byte becomes one '?', so "a\nb" turns into "a?b" and stays on one line; bytes from
// 0x80 up pass, which keeps UTF-8 text whole.
std::string HeadlessTranscript::Clean(const char* text, size_t length) {
    std::string out;
    if (!text) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace headless
}  // namespace kro
