// Many threads scheduling onto one loop: every callback runs on the loop's thread, one at a time.
// Meant for ThreadSanitizer: the callbacks share plain (unsynchronised) state on purpose.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/net/HostRunLoop.h"
#include "framework/net/RunLoop.h"

namespace {

using tw::IRunLoopScheduled;
using tw::Ref;

const int kThreads = 8;
const int kPerThread = 2000;

// The callbacks change the plain fields with no lock, so another thread may read those only after
// the callbacks have ended. The field expected has to be set before the first OnPost runs.
struct Shared {
    // Touched only by callbacks: a data race here means two callbacks overlapped.
    int runs = 0;
    bool inside = false;
    bool overlap = false;
    bool wrongThread = false;
    std::thread::id expected;
    // Starts at -1 so that index 0 counts as the successor.
    std::vector<int> lastSeen = std::vector<int>(kThreads, -1);
    bool outOfOrder = false;

    std::mutex m;
    std::condition_variable cv;
    std::atomic<int> finished{0};
};

struct Post {
    Shared* shared;
    int thread;
    int index;
};

// Takes ownership of arg, so the Post is freed on return. The flags are set but not cleared, apart
// from inside, so a single violation survives to the end.
void OnPost(void* ctx, void* arg) {
    auto* s = static_cast<Shared*>(ctx);
    std::unique_ptr<Post> p(static_cast<Post*>(arg));
    if (s->inside) s->overlap = true;
    s->inside = true;
    if (std::this_thread::get_id() != s->expected) s->wrongThread = true;
    // Delay-0 posts of one thread keep their order.
    if (p->index != s->lastSeen[p->thread] + 1) s->outOfOrder = true;
    s->lastSeen[p->thread] = p->index;
    ++s->runs;
    s->inside = false;
    // Counted after the plain writes. fetch_add returns the old value, so the last run sees 15999
    // + 1 == 16000. Taking the mutex keeps the wake-up from falling between the waiter's check and
    // its sleep.
    if (s->finished.fetch_add(1) + 1 == kThreads * kPerThread) {
        std::lock_guard<std::mutex> lock(s->m);
        s->cv.notify_all();
    }
}

// Returns once the posting threads are done, which may be before the callbacks have run. Each
// thread posts its indexes in rising order, which OnPost relies on.
void ScheduleFromThreads(tw::RunLoop* loop, Shared& shared) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([loop, &shared, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // A failed assertion leaves only this lambda: the thread stops posting, finished
                // stays below 16000 and the caller's wait runs out.
                ASSERT_TRUE(loop->Schedule(&OnPost, &shared, new Post{&shared, t, i}, 0, 0));
            }
        });
    }
    for (auto& th : threads) th.join();
}

// Reads the plain fields without a lock, so call it only when no callback can still be running.
void ExpectClean(const Shared& s) {
    EXPECT_EQ(kThreads * kPerThread, s.runs);
    EXPECT_FALSE(s.overlap);
    EXPECT_FALSE(s.wrongThread);
    EXPECT_FALSE(s.outOfOrder);
}

TEST(RunLoopThreads, EightThreadsOntoALoopOfItsOwn) {
    std::unique_ptr<tw::RunLoop> loop(tw::RunLoop::CreateNew());
    Shared shared;
    // Learn the loop's thread first.
    std::atomic<bool> known{false};
    struct Probe {
        Shared* s;
        std::atomic<bool>* known;
    } probe{&shared, &known};
    loop->Schedule(
        [](void* c, void*) {
            auto* p = static_cast<Probe*>(c);
            p->s->expected = std::this_thread::get_id();
            // Stored after expected, so whoever reads true also sees the thread id.
            p->known->store(true);
        },
        &probe, 0, 0);
    while (!known.load()) std::this_thread::yield();

    ScheduleFromThreads(loop.get(), shared);
    {
        std::unique_lock<std::mutex> lock(shared.m);
        ASSERT_TRUE(shared.cv.wait_for(lock, std::chrono::seconds(60),
                                       [&] { return shared.finished.load() == kThreads * kPerThread; }));
    }
    loop->Exit();  // joins the loop's thread: its writes are visible now
    ExpectClean(shared);
}

TEST(RunLoopThreads, EightThreadsOntoTheMainLoopDrainedByItsOwner) {
    tw::HostRunLoop* main = tw::HostRunLoop::GetMainLoop();
    Shared shared;
    shared.expected = std::this_thread::get_id();
    // ScheduleFromThreads blocks in its joins, so it gets a thread of its own and posts arrive
    // while this one drains.
    std::thread producers([&] { ScheduleFromThreads(main, shared); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shared.finished.load() < kThreads * kPerThread && std::chrono::steady_clock::now() < deadline) {
        main->WaitAndRunPending(50);
    }
    producers.join();
    ExpectClean(shared);
}

TEST(RunLoopThreads, CancelAndExitRaceWithRunsAndRepeats) {
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<tw::RunLoop> loop(tw::RunLoop::CreateNew());
        std::atomic<int> runs{0};
        // Thread t appends to and cancels only handles[t], so the vectors need no lock.
        std::vector<Ref<IRunLoopScheduled>> handles[kThreads];
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    // Mixes single and repeating items: i = 4 gives delay 1 and interval 0, i = 5
                    // gives delay 2 and interval 1.
                    handles[t].push_back(loop->Schedule(
                        [](void* c, void*) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &runs, i % 3,
                        i % 2));
                }
                // Cancel another thread's share of the handles while they run and repeat.
                for (auto& h : handles[t]) {
                    if (h) h->Cancel();
                }
            });
        }
        for (auto& th : threads) th.join();
        loop->Exit();
        for (auto& hs : handles) {
            for (auto& h : hs) {
                ASSERT_TRUE(h);
                // AddRef returns the new count: the handle's reference plus this one makes 2, and
                // one still held by the loop would make 3.
                int n = h->AddRef();
                h->Release();
                EXPECT_EQ(2, n);  // only this handle is left: the loop released the item
            }
        }
    }
}

}  // namespace
