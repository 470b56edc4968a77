#pragma once

#include <atomic>
#include <cstdint>

namespace tw {

// A party whose time-outs guard network input: a connect, a data time-out. A virtual clock that
// runs faster than real time asks for the earliest of these deadlines before it moves past one,
// and first gives the network a bounded while of real time to deliver (the host's frame driver
// waits on the poller then), so that it never times out an answer that is on its way.
class INetworkAwaiter {
  public:
    // When the earliest time-out guarding input falls due, in tw::GetSteadyMillis; -1 for none.
    // Asked from the thread that drives the clock, whatever thread the party lives on.
    virtual int64_t GetInputDeadline() const = 0;

  protected:
    ~INetworkAwaiter() = default;
};

void AddNetworkAwaiter(INetworkAwaiter* awaiter);
void RemoveNetworkAwaiter(INetworkAwaiter* awaiter);
// The earliest deadline of every registered awaiter; -1 for none.
int64_t NextNetworkInputDeadline();

// A client's connect and data time-outs as one awaiter, registered while it lives. The client
// sets and clears them on its own thread as it arms and cancels its timers; the earliest is
// published for the thread that drives the clock.
class InputDeadlines : public INetworkAwaiter {
  public:
    enum Kind { Connect, Data, KindCount };

    InputDeadlines();
    ~InputDeadlines();
    InputDeadlines(const InputDeadlines&) = delete;
    InputDeadlines& operator=(const InputDeadlines&) = delete;

    // `due` in tw::GetSteadyMillis, read before the timer is scheduled so that the published
    // deadline is never later than the time-out; -1 when the timer is not armed.
    void Set(Kind kind, int64_t due);
    void Clear(Kind kind) { Set(kind, -1); }
    int64_t Due(Kind kind) const { return m_due[kind]; }
    int64_t GetInputDeadline() const override { return m_earliest.load(std::memory_order_acquire); }

  private:
    int64_t m_due[KindCount];
    std::atomic<int64_t> m_earliest;
};

}  // namespace tw
