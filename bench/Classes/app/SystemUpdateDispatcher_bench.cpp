// Event bus dispatch: 300 listeners with 3 codes each, against a plain loop over the same
// code lists (the floor any bus must pay); allocations per dispatch are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "bench/AllocationCounter.h"
#include "bench/Ratios.h"

namespace {

constexpr int kListeners = 300;

// One per listener; the callback gets its address as a void pointer and adds one hit per event.
struct Sink {
    long hits = 0;
};

void BM_BusDispatch(benchmark::State& state) {
    SystemUpdateDispatcher bus;
    // Sized in full before any listener registers: the bus is given addresses of elements, which a
    // growing vector would move.
    std::vector<Sink> sinks(kListeners);
    for (int i = 0; i < kListeners; ++i)
        bus.addListener(&sinks[i], [](void* t, UpdateListenerEvent&) { ++static_cast<Sink*>(t)->hits; },
                        {10000 + i % 50, 10050 + i % 3, 126});
    // Read after the listeners are added, so the cost of registering them stays out of the count.
    long before = benchsupport::Allocations();
    long dispatches = 0;
    for (auto _ : state) {
        bus.dispatchListener(10024);  // 6 listeners
        bus.dispatchListener(126);    // all 300
        dispatches += 2;
    }
    long allocs = benchsupport::Allocations() - before;
    state.counters["allocs_per_dispatch"] = static_cast<double>(allocs) / std::max(1L, dispatches);
    // A single allocation in the whole run turns the result into an error, since the average alone
    // could round it away.
    if (allocs != 0) state.SkipWithError("dispatch allocated");
}
BENCHMARK(BM_BusDispatch);

void BM_PlainLoopReference(benchmark::State& state) {
    std::vector<std::vector<int>> codes(kListeners);
    std::vector<Sink> sinks(kListeners);
    for (int i = 0; i < kListeners; ++i) codes[i] = {10000 + i % 50, 10050 + i % 3, 126};
    for (auto _ : state) {
        // Both codes give 306 hits an iteration, as on the bus: 10024 matches i = 24, 74, 124,
        // 174, 224 and 274, while 126 sits last in each list and costs three comparisons every
        // time.
        for (int code : {10024, 126})
            for (int i = 0; i < kListeners; ++i)
                if (std::find(codes[i].begin(), codes[i].end(), code) != codes[i].end()) ++sinks[i].hits;
        benchmark::DoNotOptimize(sinks.data());
    }
}
BENCHMARK(BM_PlainLoopReference);

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS()
