#include "framework/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tw {

const char kLogTag[] = "game-framework";

namespace {
std::atomic<LogSink> g_sink{nullptr};
std::atomic<int> g_threshold{LogPriorityInfo};
std::mutex g_sinkMutex;
thread_local bool t_inSink = false;

void Emit(int priority, const char* text) {
    if (t_inSink) {  // the sink logged: don't deadlock on our own lock
        DefaultLogSink(priority, kLogTag, text);
        return;
    }
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    LogSink sink = g_sink.load(std::memory_order_acquire);
    t_inSink = true;
    (sink ? sink : DefaultLogSink)(priority, kLogTag, text);
    t_inSink = false;
}

// Formats into a stack buffer (the heap only for a line longer than it) and hands the line over.
void Format(int priority, const char* format, va_list args) {
    if (format == nullptr || !LogEnabled(priority)) return;
    char local[512];
    va_list ap;
    va_copy(ap, args);
    const int n = VSNPrintf(local, sizeof(local), format, ap);
    va_end(ap);
    if (n < 0) {
        // An invalid format still leaves a trace: the format itself, arguments not shown.
        Emit(priority, format);
        return;
    }
    if (n < static_cast<int>(sizeof(local))) {
        Emit(priority, local);
        return;
    }
    va_copy(ap, args);
    const int total = VSNPrintf<char>(nullptr, -1, format, ap);
    va_end(ap);
    char* big = static_cast<char*>(std::malloc(static_cast<size_t>(total) + 1));
    if (big == nullptr) {
        local[sizeof(local) - 1] = 0;
        Emit(priority, local);
        return;
    }
    va_copy(ap, args);
    VSNPrintf(big, total + 1, format, ap);
    va_end(ap);
    Emit(priority, big);
    std::free(big);
}
}  // namespace

void DefaultLogSink(int /*priority*/, const char* tag, const char* text) {
    std::fprintf(stderr, "%s: %s\n", tag, text);
}

LogSink SetLogSink(LogSink sink) {
    if (t_inSink) return g_sink.exchange(sink, std::memory_order_acq_rel);  // from inside the sink
    std::lock_guard<std::mutex> lock(g_sinkMutex);  // a line in progress finishes on the old sink
    return g_sink.exchange(sink, std::memory_order_acq_rel);
}

int SetLogThreshold(int priority) { return g_threshold.exchange(priority, std::memory_order_relaxed); }

bool LogEnabled(int priority) { return priority >= g_threshold.load(std::memory_order_relaxed); }

void LogV(const char* format, va_list args) { Format(LogPriorityError, format, args); }

void Log(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    LogV(format, ap);
    va_end(ap);
}

void LogDebug(const char* format, ...) {
    if (!LogEnabled(LogPriorityDebug)) return;
    va_list ap;
    va_start(ap, format);
    Format(LogPriorityDebug, format, ap);
    va_end(ap);
}

}  // namespace tw
