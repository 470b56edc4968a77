/*
 * Keeps a process-wide list of awaiters and finds the earliest network deadline among them. Each
 * InputDeadlines enlists itself on construction and leaves on destruction. Set reduces its due
 * times to one atomic minimum.
 */
#include "framework/net/NetworkAwaiter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tw {

namespace {

// Never destroyed: an awaiter that is a static may leave after the registry would have.
struct Registry {
    std::mutex mutex;
    std::vector<INetworkAwaiter*> awaiters;
};

Registry& Awaiters() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

void AddNetworkAwaiter(INetworkAwaiter* awaiter) {
    if (!awaiter) return;
    Registry& r = Awaiters();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (std::find(r.awaiters.begin(), r.awaiters.end(), awaiter) == r.awaiters.end())
        r.awaiters.push_back(awaiter);
}

void RemoveNetworkAwaiter(INetworkAwaiter* awaiter) {
    Registry& r = Awaiters();
    // Waits out a scan in progress, so none calls the awaiter once this returns.
    std::lock_guard<std::mutex> lock(r.mutex);
    r.awaiters.erase(std::remove(r.awaiters.begin(), r.awaiters.end(), awaiter), r.awaiters.end());
}

int64_t NextNetworkInputDeadline() {
    Registry& r = Awaiters();
    std::lock_guard<std::mutex> lock(r.mutex);
    int64_t earliest = -1;
    for (const INetworkAwaiter* a : r.awaiters) {
        // Runs under the lock, so an implementation must not add or remove awaiters.
        const int64_t d = a->GetInputDeadline();
        if (d >= 0 && (earliest < 0 || d < earliest)) earliest = d;
    }
    return earliest;
}

InputDeadlines::InputDeadlines() : m_earliest(-1) {
    for (int64_t& d : m_due) d = -1;
    AddNetworkAwaiter(this);
}

InputDeadlines::~InputDeadlines() { RemoveNetworkAwaiter(this); }

void InputDeadlines::Set(Kind kind, int64_t due) {
    m_due[kind] = due;
    // Recomputed in full because the replaced time may have been the minimum: 500 and 300 give
    // 300, and setting the 300 to -1 gives 500.
    int64_t earliest = -1;
    for (int64_t d : m_due) {
        if (d >= 0 && (earliest < 0 || d < earliest)) earliest = d;
    }
    m_earliest.store(earliest, std::memory_order_release);
}

}  // namespace tw
