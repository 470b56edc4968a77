/*
 * Formats printf-style messages and hands each line to a replaceable sink or stderr, with one
 * mutex guarding both the sink and the output. Also holds the failure path of the engine's
 * assertions, which bypasses the sink.
 */
#include "platform/engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/engine/base/Assert.h"

namespace eng {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& sinkSlot() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

void log(const char* format, ...) {
    char small[512];
    va_list ap;
    va_start(ap, format);
    va_list copy;
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof small) {
        // n excludes the terminator: 511 characters still fit in small, 512 take the second pass.
        line.assign(small, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    // Held while the sink runs, so a sink must not call log or setLogSink itself.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sinkSlot()) {
        sinkSlot()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

void assertFailed(const char* expr, const char* message, const char* file, int line) {
    std::fprintf(stderr, "eng assertion failed: %s (%s) at %s:%d\n", message ? message : "", expr, file,
                 line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
