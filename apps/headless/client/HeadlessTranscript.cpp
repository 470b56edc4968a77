/*
 * Formats each message into one line, with Line and Detail sharing VLine, and keeps the list that
 * matches toasts seen on screen with those already told.
 */
#include "apps/headless/client/HeadlessTranscript.h"

#include <cstdarg>

namespace kro {
namespace headless {

void HeadlessTranscript::VLine(const char* format, va_list args) {
    std::vfprintf(out_, format, args);
    std::fputc('\n', out_);
    std::fflush(out_);
    ++lines_;
}

void HeadlessTranscript::Line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLine(format, args);
    va_end(args);
}

void HeadlessTranscript::Detail(const char* format, ...) {
    // Without verbose the line is neither written nor counted.
    if (!verbose_) return;
    va_list args;
    va_start(args, format);
    VLine(format, args);
    va_end(args);
}

std::string HeadlessTranscript::Clean(const char* text, size_t length) {
    std::string out;
    if (!text) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    return out;
}

bool HeadlessTranscript::TakeToldToast(const std::string& text) {
    for (auto it = toldToasts_.begin(); it != toldToasts_.end(); ++it) {
        if (*it != text) continue;
        // One entry goes per call: the same toast told twice can be taken twice.
        toldToasts_.erase(it);
        return true;
    }
    return false;
}

}  // namespace headless
}  // namespace kro
