#pragma once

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

}  // namespace tw
