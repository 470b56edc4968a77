#include "framework/net/HostRunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/core/Time.h"
#include "framework/net/SocketPoller.h"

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
    int waiters = 0;                  // threads inside waits: posts wake only when someone waits
    // The main loop waits in poll() on this eventfd (and its sockets) instead of on `cv`; -1 for
    // the other loops, or when none could be made.
    int wakeFd = -1;
    bool wakeSignalled = false;  // the eventfd holds a count (written and drained under the mutex)

    // Wakes a wait in poll(); the caller holds the mutex.
    void SignalLocked() {
        if (wakeSignalled) return;
        const uint64_t one = 1;
        if (write(wakeFd, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) wakeSignalled = true;
    }
    // The caller holds the mutex.
    void DrainLocked() {
        if (!wakeSignalled) return;
        uint64_t count;
        ssize_t n = read(wakeFd, &count, sizeof count);
        (void)n;  // empty already: nothing to drain
        wakeSignalled = false;
    }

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

// One wait of the main loop: its wake descriptor and the sockets it watches itself, polled
// together. Kept per thread so that a wait allocates nothing once the vectors have grown.
struct OwnPoll {
    std::vector<pollfd> fds;
    std::vector<SocketPoller::OwnWatch> watches;
    SocketPoller* poller = nullptr;
    size_t first = 0;  // where the sockets' entries start in `fds`

    // Polls for up to `ms` (0: a look); answers whether any socket's entry has something.
    bool Poll(const RunLoop* loop, int wakeFd, int64_t ms) {
        fds.clear();
        watches.clear();
        first = 0;
        if (wakeFd >= 0) {
            fds.push_back(pollfd{wakeFd, POLLIN, 0});
            first = 1;
        }
        poller = SocketPoller::IfStarted();
        if (poller) poller->CollectOwnWatch(loop, &fds, &watches);
        if (fds.empty()) return false;
        const int n = poll(fds.data(), static_cast<nfds_t>(fds.size()),
                           static_cast<int>(std::min<int64_t>(ms, RunLoop::kMaxDelay)));
        if (n <= 0) return false;  // timed out, or a signal came
        return n > (first && fds[0].revents ? 1 : 0);
    }
    void Deliver() {
        if (poller && !watches.empty()) poller->DeliverOwnWatch(fds.data() + first, watches);
    }
};

thread_local OwnPoll t_ownPoll;

RunLoop* PlatformCurrent() { return HostRunLoop::GetCurrentLoop(); }
RunLoop* PlatformMain() { return HostRunLoop::GetMainLoop(); }
RunLoop* PlatformCreate() { return HostRunLoop::CreateThreaded(); }

const RunLoopPlatform kHostPlatform = {&PlatformCurrent, &PlatformMain, &PlatformCreate};

}  // namespace

HostRunLoop::HostRunLoop(bool main) : m_state(std::make_shared<State>()), m_main(main) {
    if (main) {
        m_state->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    } else {
        m_thread = std::thread(&HostRunLoop::ThreadMain, this);
    }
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
        if (wake && state->wakeFd >= 0) {
            state->SignalLocked();
            wake = false;
        }
    }
    if (wake) state->cv.notify_all();
    return Ref<IRunLoopScheduled>(ev.Get());
}

bool HostRunLoop::PollsSockets() const { return m_state->wakeFd >= 0; }

void HostRunLoop::WakeSockets() {
    if (m_state->wakeFd < 0) return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->waiters > 0) m_state->SignalLocked();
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

void HostRunLoop::PollOwnSockets(int64_t ms) {
    if (m_state->wakeFd < 0) return;
    if (t_ownPoll.Poll(this, -1, ms)) t_ownPoll.Deliver();
}

int HostRunLoop::RunPending() {
    PollOwnSockets(0);
    return RunDue();
}

int HostRunLoop::RunDue() {
    State& s = *m_state;
    int64_t now;
    uint64_t limit;
    Ref<HostRunLoopEvent> ev;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        now = s.Now();
        limit = s.nextSeq;
        if (!s.exited) ev = TakeDue(s, now, limit);  // the first under the same hold
    }
    int runs = 0;
    while (ev) {
        RunTaken(s, ev);
        ++runs;
        ev.Reset();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.exited) break;
        ev = TakeDue(s, now, limit);
    }
    return runs;
}

int HostRunLoop::WaitAndRunPending(int64_t maxWaitMs) {
    State& s = *m_state;
    bool looked = false;  // the sockets were polled after the last wait began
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
            if (s.wakeFd < 0) {
                s.WaitCounted([&] { s.cv.wait_for(lock, std::chrono::milliseconds(wait)); });
                continue;
            }
            // Counted as waiting before the sockets are collected: a change after that signals the
            // eventfd, so the poll cannot sleep on a set that is out of date.
            ++s.waiters;
            lock.unlock();
            const bool ready = t_ownPoll.Poll(this, s.wakeFd, wait);
            lock.lock();
            --s.waiters;
            s.DrainLocked();
            looked = true;
            if (ready) {
                // Posted onto this loop with nobody counted as waiting: no signal is written. A
                // ready socket ends the wait.
                lock.unlock();
                t_ownPoll.Deliver();
                break;
            }
        }
    }
    if (!looked) PollOwnSockets(0);
    return RunDue();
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
