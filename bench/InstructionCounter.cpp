/*
 * Opens one hardware instruction counter with the raw perf_event_open system call, holds its
 * descriptor for the object's lifetime, and turns a failure to open or read it into a count of 0.
 */
#include "bench/InstructionCounter.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace benchsupport {

InstructionCounter::InstructionCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    // User space only: allowed without privileges at the kernel's default paranoia.
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    // Pid 0 with cpu -1 follows the calling thread across processors, so make the object on the
    // thread to be measured.
    m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

InstructionCounter::~InstructionCounter() {
    if (m_fd >= 0) close(m_fd);
}

uint64_t InstructionCounter::read() const {
    uint64_t n = 0;
    if (m_fd < 0 || ::read(m_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 0;
    return n;
}

}  // namespace benchsupport
