// Delay-0 posts from another thread onto a loop of its own: throughput and p99 latency
// (post to run), against a bare mutex + condition-variable queue measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/net/RunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
// Also the limit on posts in flight, since the poster waits for a whole batch before it starts the
// next.
const int kBatch = 1000;

// Slots are reused by every batch. The poster may overwrite them only after the count shows that
// the consumer has finished with all of them.
struct Sample {
    Clock::time_point posted;
};

struct Sink {
    std::atomic<int> done{0};
    std::vector<double> latenciesUs;  // written by the consumer only, read after `done`
};

void Record(Sink* sink, Sample* s) {
    sink->latenciesUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s->posted).count());
    // Comes after the push_back, and its release pairs with the acquire in the poster's wait. Once
    // the poster sees the full count, it also sees every latency stored before it.
    sink->done.fetch_add(1, std::memory_order_release);
}

// Sorts the caller's vector in place, so the order of arrival is lost afterwards.
void Report(benchmark::State& state, std::vector<double>& lat) {
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate);
    if (lat.empty()) return;
    std::sort(lat.begin(), lat.end());
    state.counters["p50_us"] = lat[lat.size() / 2];
    state.counters["p99_us"] = lat[lat.size() * 99 / 100];
}

void BM_RunLoopPostFromOtherThread(benchmark::State& state) {
    std::unique_ptr<tw::RunLoop> loop(tw::RunLoop::CreateNew());
    Sink sink;
    // Room for 1,048,576 samples, about 1,048 batches, before the vector has to grow and copy
    // itself on the consumer's time.
    sink.latenciesUs.reserve(1 << 20);
    std::vector<Sample> samples(kBatch);
    for (auto _ : state) {
        sink.done.store(0);
        for (int i = 0; i < kBatch; ++i) {
            samples[i].posted = Clock::now();
            // The lambda captures nothing, so it can be passed as a plain function pointer; the
            // sink and the sample travel as its two arguments.
            loop->Schedule(
                [](void* ctx, void* arg) { Record(static_cast<Sink*>(ctx), static_cast<Sample*>(arg)); },
                &sink, &samples[i], 0, 0);
        }
        while (sink.done.load(std::memory_order_acquire) < kBatch) std::this_thread::yield();
    }
    loop->Exit();
    Report(state, sink.latenciesUs);
}
BENCHMARK(BM_RunLoopPostFromOtherThread)->UseRealTime();

// Reference: the same hand-off through a plain queue guarded by a mutex and a condition variable.
void BM_ReferenceMutexQueue(benchmark::State& state) {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Sample*> queue;
    bool stop = false;
    Sink sink;
    sink.latenciesUs.reserve(1 << 20);
    std::thread consumer([&] {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // The condition is tested under the lock before sleeping, so a notify sent while the
            // consumer was busy is not lost and a spurious wake-up does no harm.
            cv.wait(lock, [&] { return stop || !queue.empty(); });
            // Reached with an empty queue only when stop is set, so queued samples are still
            // handled before the thread ends.
            if (queue.empty()) return;
            Sample* s = queue.front();
            queue.pop_front();
            // Recording happens without the lock, so the poster can go on queueing meanwhile. It
            // is taken again because wait needs it held.
            lock.unlock();
            Record(&sink, s);
            lock.lock();
        }
    });
    std::vector<Sample> samples(kBatch);
    for (auto _ : state) {
        sink.done.store(0);
        for (int i = 0; i < kBatch; ++i) {
            samples[i].posted = Clock::now();
            {
                std::lock_guard<std::mutex> lock(m);
                queue.push_back(&samples[i]);
            }
            cv.notify_one();
        }
        while (sink.done.load(std::memory_order_acquire) < kBatch) std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lock(m);
        // Set under the mutex; otherwise the change could fall between the consumer's test and its
        // sleep, and the join would never return.
        stop = true;
    }
    cv.notify_one();
    consumer.join();
    Report(state, sink.latenciesUs);
}
BENCHMARK(BM_ReferenceMutexQueue)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
