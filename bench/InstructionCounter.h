// Counts the instructions this thread retires in user space, from the processor's own counter
// (Linux perf events). Where the kernel or the machine offers none (a virtual machine without
// counters, a locked-down container) it says so, and a caller prints that instead of a figure:
// callgrind gives the count there.
#pragma once

#include <cstdint>

namespace benchsupport {

class InstructionCounter {
  public:
    InstructionCounter();
    ~InstructionCounter();
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool available() const { return m_fd >= 0; }
    // Instructions since the counter was made; 0 when not available.
    uint64_t read() const;

  private:
    int m_fd = -1;
};

}  // namespace benchsupport
