// Frame encode and decode of 1 KiB payloads, against memcpy of the same bytes, counting heap
// allocations per frame (the ratio printed at the end).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Ratios.h"
#include "framework/net/XorVB1NWPacketSerialization.h"

namespace {

constexpr int kPayload = 1024;

std::vector<uint8_t> Payload() {
    std::vector<uint8_t> p(kPayload);
    // The cast keeps the low eight bits, so i = 9 gives 279 - 256 = 23. As 31 is odd, each run of
    // 256 bytes holds every byte value once.
    for (int i = 0; i < kPayload; ++i) p[i] = static_cast<uint8_t>(i * 31);
    return p;
}

// Counts payload bytes rather than frame bytes, so the bandwidth of the codec and of memcpy is
// given in the same unit. The allocation total is divided by the iterations, one frame each.
void Report(benchmark::State& state, long allocations) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayload);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Memcpy1KiB(benchmark::State& state) {
    std::vector<uint8_t> in = Payload(), out(kPayload);
    // Read after the buffers exist, so their own allocations stay out of the count.
    long before = benchsupport::Allocations();
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kPayload);
        // Together with the clobber below, this makes the compiler treat the copied bytes as used.
        // Without them it could drop a copy whose result nobody reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state, benchsupport::Allocations() - before);
}
BENCHMARK(BM_Memcpy1KiB)->Repetitions(benchsupport::kClaimRepetitions)->MinTime(benchsupport::kClaimSeconds);

void BM_EncodeXorVB1Frame1KiB(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 12345);
    std::vector<uint8_t> in = Payload();
    // Sized once for this payload, so the loop reuses one buffer and only allocations made inside
    // Encode are counted.
    std::vector<uint8_t> out(s.GetEncodeLength(in.data(), kPayload));
    long before = benchsupport::Allocations();
    for (auto _ : state) {
        int n = s.Encode(out.data(), static_cast<int>(out.size()), in.data(), kPayload);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, benchsupport::Allocations() - before);
}
BENCHMARK(BM_EncodeXorVB1Frame1KiB);

void BM_DecodeXorVB1Frame1KiB(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 12345);
    std::vector<uint8_t> in = Payload();
    std::vector<uint8_t> frame(s.GetEncodeLength(in.data(), kPayload)), out(kPayload);
    // One frame is encoded ahead of the loop and decoded on every pass, so the benchmark relies on
    // Decode leaving its input as it was.
    const int length = s.Encode(frame.data(), static_cast<int>(frame.size()), in.data(), kPayload);
    long before = benchsupport::Allocations();
    for (auto _ : state) {
        // The length found in the frame itself is what Decode gets as input size, so finding the
        // frame's end is part of the measured time.
        int total = s.GetPacketLength(frame.data(), length);
        int n = s.Decode(out.data(), kPayload, frame.data(), total);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Runs after the loop and so costs no measured time; it compares the output of the last pass.
    if (std::memcmp(out.data(), in.data(), kPayload) != 0) state.SkipWithError("decoded bytes differ");
    Report(state, benchsupport::Allocations() - before);
}
BENCHMARK(BM_DecodeXorVB1Frame1KiB);

// The speed claim: one frame encoded and decoded again, against one memcpy of its payload.
void BM_EncodeDecodeXorVB1Frame1KiB(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 12345);
    std::vector<uint8_t> in = Payload(), out(kPayload);
    std::vector<uint8_t> frame(s.GetEncodeLength(in.data(), kPayload));
    long before = benchsupport::Allocations();
    for (auto _ : state) {
        // The length is taken anew on each pass, because frames of the same payload can differ in
        // length and Decode needs the size of this one.
        const int length = s.Encode(frame.data(), static_cast<int>(frame.size()), in.data(), kPayload);
        int n = s.Decode(out.data(), kPayload, frame.data(), length);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Guards the speed claim: a codec that returned wrong bytes quickly is reported as an error
    // rather than as a result.
    if (std::memcmp(out.data(), in.data(), kPayload) != 0) state.SkipWithError("decoded bytes differ");
    Report(state, benchsupport::Allocations() - before);
}
BENCHMARK(BM_EncodeDecodeXorVB1Frame1KiB)
    ->Repetitions(benchsupport::kClaimRepetitions)
    ->MinTime(benchsupport::kClaimSeconds);

}  // namespace

// At least 1/8 of memcpy's bandwidth: at most eight times its time.
KRO_BENCHMARK_MAIN_WITH_RATIOS({"BM_EncodeDecodeXorVB1Frame1KiB" KRO_CLAIM_RUN, "BM_Memcpy1KiB" KRO_CLAIM_RUN,
                                8.0})
