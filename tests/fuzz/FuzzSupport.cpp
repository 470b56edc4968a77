// What every target links: the finding stop and log sinks that keep the fuzzer's output readable
// (lines are still formatted, so outside text still goes through the log's formatter);
// KRO_FUZZ_LOG=1 lets them through.
#include <cstdio>
#include <cstdlib>

#include "framework/core/Log.h"
#include "platform/engine/base/Log.h"
#include "tests/fuzz/FuzzInput.h"

namespace kro_fuzz {

void Finding(const char* what) {
    std::fprintf(stderr, "kro fuzz finding: %s\n", what);
    std::abort();
}

namespace {

void QuietSink(int, const char*, const char*) {}

struct QuietLog {
    QuietLog() {
        if (std::getenv("KRO_FUZZ_LOG")) return;
        tw::SetLogSink(&QuietSink);
        eng::setLogSink([](const std::string&) {});
    }
} g_quietLog;

}  // namespace
}  // namespace kro_fuzz
