#pragma once

#include <functional>
#include <string>

namespace eng {

// The engine's log: one printf-style line per call. Lines go to the sink (stderr by default).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace eng
