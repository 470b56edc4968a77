// The framework printf engine against the C library's snprintf on the same lines, in one run
// (the ratios printed at the end);
// heap blocks per String::Format (one, by the count-then-write design); String copies against
// std::string copies.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/Ratios.h"
#include "framework/core/StringT.h"

// Every malloc of the process is counted, not only operator new: String buffers are malloc'd.
// Interposes glibc's allocator; left out of sanitizer builds, which bring their own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KRO_COUNT_MALLOC 1
namespace {
// Constant-initialised, so it is ready for allocations made before the constructors of static
// objects run.
std::atomic<long> gMallocs{0};
}
extern "C" {
// glibc's own entry points. The replacements below must forward to these names, since calling
// malloc from inside malloc would recurse without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* malloc(size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
// Counts one per call, even when the block grows in place, so a buffer that is allocated and then
// grown shows up as two.
void* realloc(void* p, size_t n) {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
// Not counted, so the counter tells how many blocks were requested, not how many are live. It is
// replaced along with the others so that the whole set forwards to one allocator.
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

// Callers subtract two readings. The counter covers the whole process, so an allocation by another
// thread between the readings would be included. Without the interposer both readings are 0, and a
// difference of 0 then means "not measured".
long Mallocs() {
#ifdef KRO_COUNT_MALLOC
    return gMallocs.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

int g_value = 0;
// The address of a real object gives %p something to print, and it is the same for both sides
// within a run.
void* const kPointer = &g_value;

// Covers precision, zero padding, a forced sign, text, a pointer, a character and a literal
// percent sign: 3.1415926536:0042:+2.5:text:, then the pointer, then :z:%.
void BM_MixedLine_twSPrintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(tw::SPrintf(buf, "%0.10f:%04d:%+g:%s:%p:%c:%%", 3.14159265358979, 42, 2.5,
                                             "text", kPointer, 'z'));
        // DoNotOptimize above keeps only the returned value; this makes the compiler treat the
        // bytes written to memory as needed in each pass.
        benchmark::ClobberMemory();
    }
}
// These two settings become part of the printed name, and the ratios at the end look it up with
// KRO_CLAIM_RUN appended. Change them here alone and the ratio finds no run, which an unfiltered
// run counts as a missed aim.
BENCHMARK(BM_MixedLine_twSPrintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// The reference for the ratio: format and arguments must stay identical to those of
// BM_MixedLine_twSPrintf, or the two medians no longer compare the same work.
void BM_MixedLine_snprintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%0.10f:%04d:%+g:%s:%p:%c:%%",
                                               3.14159265358979, 42, 2.5, "text", kPointer, 'z'));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixedLine_snprintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// The line of the speed claim: one fixed-point conversion among integers, text and a character.
void BM_FixedLine_twSPrintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        // The width of 5 pads 3.14 with one space, so the line reads "1234 player  3.14 beef k".
        benchmark::DoNotOptimize(
            tw::SPrintf(buf, "%d %s %5.2f %x %c", 1234, "player", 3.14159, 0xBEEFu, 'k'));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FixedLine_twSPrintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

void BM_FixedLine_snprintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::snprintf(buf, sizeof(buf), "%d %s %5.2f %x %c", 1234, "player", 3.14159, 0xBEEFu, 'k'));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FixedLine_snprintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// Without floats (which the engine hands to the C library), the engine's own work only.
void BM_IntegerLine_twSPrintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        // Gives -12345:00042:beef:player:-9876543210:7. The long long value does not fit in 32
        // bits, so the 64-bit conversion is exercised too.
        benchmark::DoNotOptimize(
            tw::SPrintf(buf, "%d:%05d:%x:%s:%lld:%u", -12345, 42, 0xBEEFu, "player", -9876543210LL, 7u));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IntegerLine_twSPrintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

void BM_IntegerLine_snprintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%d:%05d:%x:%s:%lld:%u", -12345, 42, 0xBEEFu,
                                               "player", -9876543210LL, 7u));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IntegerLine_snprintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// A line of the request path's log: long runs of text around a name and two numbers.
const char kLogLine[] = "----- KroNetworkService::SendCommandImmediately send cmd: %s [%x] ----- seq---%d";

void BM_LogLine_twSPrintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        // The conversions expand to USE_ITEM_REQ, 421 and 1234; the rest of the output is literal
        // text copied from the format.
        benchmark::DoNotOptimize(tw::SPrintf(buf, kLogLine, "USE_ITEM_REQ", 0x421u, 1234));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LogLine_twSPrintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

void BM_LogLine_snprintf(benchmark::State& state) {
    char buf[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), kLogLine, "USE_ITEM_REQ", 0x421u, 1234));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LogLine_snprintf)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

// Checks a count as well as taking a time: the allocations of each Format call are summed over all
// passes and must average exactly one.
void BM_StringFormat(benchmark::State& state) {
    long mallocs = 0;
    for (auto _ : state) {
        const long before = Mallocs();
        tw::String s = tw::String::Format("%0.10f:%04d:%+g:%s:%p:%c:%%", 3.14159265358979, 42, 2.5, "text",
                                          kPointer, 'z');
        mallocs += Mallocs() - before;  // the release of `s` is a free, not counted
        benchmark::DoNotOptimize(s.c_str());
    }
    // A single extra allocation in 1000 passes gives 1.001, which the exact comparison below
    // rejects; one per pass divides to exactly 1.0.
    const double perFormat = static_cast<double>(mallocs) / static_cast<double>(state.iterations());
    state.counters["mallocs_per_Format"] = perFormat;
#ifdef KRO_COUNT_MALLOC
    // The error reaches RunWithRatios through its reporter and makes the program exit with 1. The
    // check is compiled only with the interposer, because the count would otherwise be 0 and fail.
    if (perFormat != 1.0) state.SkipWithError("String::Format made other than one allocation");
#endif
}
BENCHMARK(BM_StringFormat);

void BM_StdStringFromSnprintf(benchmark::State& state) {
    long mallocs = 0;
    for (auto _ : state) {
        const long before = Mallocs();
        char buf[256];
        // snprintf returns the full length of the line even if it had to cut it, and the string
        // below is built from that length. A longer format must therefore still fit in 256 bytes,
        // or the constructor would read past buf.
        const int n = std::snprintf(buf, sizeof(buf), "%0.10f:%04d:%+g:%s:%p:%c:%%", 3.14159265358979, 42,
                                    2.5, "text", kPointer, 'z');
        std::string s(buf, static_cast<size_t>(n));
        mallocs += Mallocs() - before;
        benchmark::DoNotOptimize(s.data());
    }
    state.counters["mallocs_per_line"] =
        static_cast<double>(mallocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StdStringFromSnprintf);

// Long enough not to fit the small inline buffer of std::string, so that copying the standard
// string has to allocate.
const char kLongText[] =
    "a player name, a chat line or a file URL of a hundred characters or so, copied by value";

// The copy is destroyed at the end of each pass, so its release is timed along with its creation,
// as in BM_CopyStdString.
void BM_CopyString(benchmark::State& state) {
    const tw::String source(kLongText);
    for (auto _ : state) {
        tw::String copy(source);
        benchmark::DoNotOptimize(copy.c_str());
    }
}
BENCHMARK(BM_CopyString);

void BM_CopyStdString(benchmark::State& state) {
    const std::string source(kLongText);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyStdString);

}  // namespace

// An aim of 1.0 means the engine's median may not exceed snprintf's: 90 ns against 100 ns gives
// 0.900 and passes. The Format and copy benchmarks are in no ratio, so their times are only
// reported.
KRO_BENCHMARK_MAIN_WITH_RATIOS(
    {"BM_FixedLine_twSPrintf" KRO_CLAIM_RUN, "BM_FixedLine_snprintf" KRO_CLAIM_RUN, 1.0},
    {"BM_MixedLine_twSPrintf" KRO_CLAIM_RUN, "BM_MixedLine_snprintf" KRO_CLAIM_RUN, 1.0},
    {"BM_IntegerLine_twSPrintf" KRO_CLAIM_RUN, "BM_IntegerLine_snprintf" KRO_CLAIM_RUN, 1.0},
    {"BM_LogLine_twSPrintf" KRO_CLAIM_RUN, "BM_LogLine_snprintf" KRO_CLAIM_RUN, 1.0})
