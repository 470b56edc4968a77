#include "framework/net/HostRunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/core/Time.h"

namespace tw {

namespace {

thread_local HostRunLoop* t_currentLoop = nullptr;

// A waiting loop looks at the clock at least this often: the monotonic source may be a
// virtual clock that moves without waking anyone.
const int64_t kWaitSliceMs = 20;
// Items a loop thread takes from the queue per hold of the mutex.
const size_t kBatch = 64;

struct QueueKey {
    int64_t due;
    uint64_t seq;
    bool operator<(const QueueKey& o) const { return due != o.due ? due < o.due : seq < o.seq; }
};

class HostRunLoopEvent;

}  // namespace

struct HostRunLoop::State {
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::map<QueueKey, Ref<HostRunLoopEvent>> queue;
    uint64_t nextSeq = 0;
    std::atomic<bool> exited{false};  // written under the mutex
    int waiters = 0;                  // threads inside cv waits: posts wake only when someone waits

    template <class Wait>
    void WaitCounted(Wait wait) {
        ++waiters;
        wait();
        --waiters;
    }

    // Continuous across a change of the monotonic source (a virtual clock put in or taken out).
    int64_t Now() const { return GetSteadyMillis(); }
};

namespace {

class HostRunLoopEvent : public RefCountedImpl<IRunLoopScheduled> {
  public:
    HostRunLoopEvent(const Callback1<void*>& cb, void* a, int64_t iv,
                     const std::shared_ptr<HostRunLoop::State>& s)
        : callback(cb), arg(a), interval(iv), state(s) {}

    void Cancel() override {
        if (cancelled.exchange(true)) return;
        std::shared_ptr<HostRunLoop::State> s = state.lock();
        if (!s) return;
        Ref<HostRunLoopEvent> drop;  // released after the lock: it may be the last reference
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (queued) {
                auto it = s->queue.find(QueueKey{due, seq});
                if (it != s->queue.end()) {
                    drop = std::move(it->second);
                    s->queue.erase(it);
                }
                queued = false;
            }
        }
    }

    const Callback1<void*> callback;
    void* const arg;
    const int64_t interval;
    std::atomic<bool> cancelled{false};
    const std::weak_ptr<HostRunLoop::State> state;
    // Guarded by the loop's mutex.
    int64_t due = 0;
    uint64_t seq = 0;
    bool queued = false;
};

// Queues `ev` at `due`; the caller holds the loop's mutex.
void Enqueue(HostRunLoop::State& s, const Ref<HostRunLoopEvent>& ev, int64_t due) {
    ev->due = due;
    ev->seq = s.nextSeq++;
    ev->queued = true;
    s.queue.emplace(QueueKey{ev->due, ev->seq}, ev);
}

// Takes the first item when it is due at `now` and older than `seqLimit`; caller holds the mutex.
Ref<HostRunLoopEvent> TakeDue(HostRunLoop::State& s, int64_t now, uint64_t seqLimit) {
    if (s.queue.empty()) return Ref<HostRunLoopEvent>();
    auto it = s.queue.begin();
    if (it->first.due > now || it->first.seq >= seqLimit) return Ref<HostRunLoopEvent>();
    Ref<HostRunLoopEvent> ev = std::move(it->second);
    s.queue.erase(it);
    ev->queued = false;
    return ev;
}

// Runs one taken item outside the lock and queues its repeat.
void RunTaken(HostRunLoop::State& s, const Ref<HostRunLoopEvent>& ev) {
    if (!ev->cancelled.load()) ev->callback.Call(ev->arg);
    if (ev->interval <= 0 || ev->cancelled.load()) return;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Checked again under the lock so that a Cancel racing with the repeat finds it queued.
    if (!s.exited && !ev->cancelled.load()) Enqueue(s, ev, s.Now() + ev->interval);
}

RunLoop* PlatformCurrent() { return HostRunLoop::GetCurrentLoop(); }
RunLoop* PlatformMain() { return HostRunLoop::GetMainLoop(); }
RunLoop* PlatformCreate() { return HostRunLoop::CreateThreaded(); }

const RunLoopPlatform kHostPlatform = {&PlatformCurrent, &PlatformMain, &PlatformCreate};

}  // namespace

HostRunLoop::HostRunLoop(bool main) : m_state(std::make_shared<State>()), m_main(main) {
    if (!main) m_thread = std::thread(&HostRunLoop::ThreadMain, this);
}

HostRunLoop::~HostRunLoop() { Exit(); }

const RunLoopPlatform* HostRunLoop::Platform() { return &kHostPlatform; }

HostRunLoop* HostRunLoop::GetMainLoop() {
    // Never destroyed: threads that outlive static destruction may still post to it.
    static HostRunLoop* main = new HostRunLoop(true);
    return main;
}

HostRunLoop* HostRunLoop::GetCurrentLoop() { return t_currentLoop ? t_currentLoop : GetMainLoop(); }

HostRunLoop* HostRunLoop::CreateThreaded() { return new HostRunLoop(false); }

Ref<IRunLoopScheduled> HostRunLoop::Schedule(const Callback1<void*>& callback, void* arg, int64_t delay,
                                             int64_t interval) {
    if (callback.IsEmpty()) return Ref<IRunLoopScheduled>();
    // Once the lock is released the loop may run the item and be destroyed by its owner, so
    // nothing of `this` is touched after that: the wake-up goes through a held copy of the state.
    std::shared_ptr<State> state = m_state;
    Ref<HostRunLoopEvent> ev(new HostRunLoopEvent(callback, arg, ClampDelay(interval), state));
    bool wake;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->exited) return Ref<IRunLoopScheduled>();
        Enqueue(*state, ev, state->Now() + ClampDelay(delay));
        wake = state->waiters > 0;
    }
    if (wake) state->cv.notify_all();
    return Ref<IRunLoopScheduled>(ev.Get());
}

void HostRunLoop::Exit() {
    if (m_main) return;
    std::map<QueueKey, Ref<HostRunLoopEvent>> drop;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->exited) return;
        m_state->exited = true;
        drop.swap(m_state->queue);
        for (auto& e : drop) e.second->queued = false;
    }
    m_state->cv.notify_all();
    drop.clear();  // queued items are released without running
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();  // exiting from one of its own callbacks
        } else {
            m_thread.join();
        }
    }
}

bool HostRunLoop::HasExited() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->exited;
}

void HostRunLoop::ThreadMain() {
    t_currentLoop = this;
    std::shared_ptr<State> s = m_state;  // keeps the queue alive if the loop is deleted from a callback
    std::vector<Ref<HostRunLoopEvent>> batch;
    std::unique_lock<std::mutex> lock(s->mutex);
    while (!s->exited) {
        if (s->queue.empty()) {
            s->WaitCounted([&] { s->cv.wait(lock); });
            continue;
        }
        int64_t now = s->Now();
        int64_t wait = s->queue.begin()->first.due - now;
        if (wait > 0) {
            s->WaitCounted(
                [&] { s->cv.wait_for(lock, std::chrono::milliseconds(std::min(wait, kWaitSliceMs))); });
            continue;
        }
        // Take what is due in one go (in order); a Cancel meanwhile is still seen before each run.
        for (size_t i = 0; i < kBatch; ++i) {
            Ref<HostRunLoopEvent> ev = TakeDue(*s, now, UINT64_MAX);
            if (!ev) break;
            batch.push_back(std::move(ev));
        }
        lock.unlock();
        for (auto& ev : batch) {
            if (s->exited.load()) break;  // what is left is released unrun
            RunTaken(*s, ev);
        }
        batch.clear();
        lock.lock();
    }
    t_currentLoop = nullptr;
}

int HostRunLoop::RunPending() {
    State& s = *m_state;
    int64_t now;
    uint64_t limit;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        now = s.Now();
        limit = s.nextSeq;
    }
    int runs = 0;
    for (;;) {
        Ref<HostRunLoopEvent> ev;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.exited) break;
            ev = TakeDue(s, now, limit);
        }
        if (!ev) break;
        RunTaken(s, ev);
        ++runs;
    }
    return runs;
}

int HostRunLoop::WaitAndRunPending(int64_t maxWaitMs) {
    State& s = *m_state;
    {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(0, maxWaitMs));
        std::unique_lock<std::mutex> lock(s.mutex);
        while (!s.exited) {
            int64_t untilDue = -1;
            if (!s.queue.empty()) {
                untilDue = s.queue.begin()->first.due - s.Now();
                if (untilDue <= 0) break;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) break;
            int64_t wait = left;
            if (untilDue > 0) wait = std::min(wait, std::min(untilDue, kWaitSliceMs));
            s.WaitCounted([&] { s.cv.wait_for(lock, std::chrono::milliseconds(wait)); });
        }
    }
    return RunPending();
}

int64_t HostRunLoop::MillisUntilNext() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->queue.empty()) return -1;
    return std::max<int64_t>(0, m_state->queue.begin()->first.due - m_state->Now());
}

size_t HostRunLoop::PendingCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->queue.size();
}

}  // namespace tw
