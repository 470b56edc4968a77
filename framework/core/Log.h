#pragma once

#include <cstdarg>

#include "framework/core/Printf.h"

namespace tw {

// Priorities of the platform log (Android's numbering).
enum LogPriority : int {
    LogPriorityDebug = 3,
    LogPriorityInfo = 4,
    LogPriorityWarn = 5,
    LogPriorityError = 6,
    LogPrioritySilent = 8,  // as a threshold: no line at all
};

// Receives every finished log line (no trailing newline). Calls are serialised: one line at a
// time, in order. A sink that itself logs gets its line written by the default sink instead.
using LogSink = void (*)(int priority, const char* tag, const char* text);

// The framework log: one line at error priority with the tag "game-framework", formatted by the
// framework printf engine (see Printf.h). Outside text goes in as an argument, never as the format.
void Log(const char* format, ...) TW_PRINTF_FORMAT(1, 2);
void LogV(const char* format, va_list args);

// The same at debug priority: what a maintainer reads only when chasing a fault (every frame's
// event, the in-flight list on each reply). Dropped, unformatted, at the default threshold.
void LogDebug(const char* format, ...) TW_PRINTF_FORMAT(1, 2);

// Replaces the sink and returns the previous one; null restores the default sink, which writes
// "tag: text" and a newline to stderr. The platform layer sets its own at start-up.
LogSink SetLogSink(LogSink sink);
void DefaultLogSink(int priority, const char* tag, const char* text);

// Lines below this priority are dropped before they are formatted (a sink that drops every line
// still costs the formatting without it). Starts at LogPriorityInfo: every line but the debug ones
// reaches the sink; a verbose mode lowers it to LogPriorityDebug. LogPrioritySilent drops them all.
// Returns the previous threshold.
int SetLogThreshold(int priority);
// Whether a line at this priority would reach the sink: lets a caller skip building its arguments.
bool LogEnabled(int priority);

extern const char kLogTag[];  // "game-framework"

}  // namespace tw
