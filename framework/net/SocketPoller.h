#pragma once

#include <poll.h>
#include <sys/select.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/net/RunLoop.h"

namespace tw {

class AsyncSocket;

// The process's socket poller: a run loop of its own whose pass runs select() over every
// registered AsyncSocket (at most 100 ms at a time) and hands readiness to
// AsyncSocket::OnPoll, which posts callbacks to the sockets' loops. A change of interest
// wakes the pass at once. Descriptors at or above FD_SETSIZE cannot be watched.
// A direction whose callback runs on a loop that polls its sockets itself (RunLoop::PollsSockets)
// is not watched here once connected: that loop's wait collects it (CollectOwnWatch) and hands
// what it finds back (DeliverOwnWatch), so readiness takes the same path on its own thread.
class SocketPoller {
  public:
    // The poller; starts its loop on first use. Never destroyed, so that its thread can
    // keep running while the process exits.
    static SocketPoller& Get();
    // The poller when it has been started, else null (a loop's wait need not start it).
    static SocketPoller* IfStarted();

    // One descriptor a loop watches itself, and for which directions.
    struct OwnWatch {
        AsyncSocket* socket;
        uint64_t registration;
        uint8_t interest;  // AsyncSocket::kInterestRead | kInterestWrite
    };
    // Appends the descriptors whose callbacks run on `loop` and whose readiness is not waiting
    // for a delivery, with the events to poll for. Answers how many were added.
    size_t CollectOwnWatch(const RunLoop* loop, std::vector<pollfd>* fds, std::vector<OwnWatch>* watches);
    // Hands what poll() found on them to their sockets (which post onto their loops); `fds` holds
    // one entry per watch, in order. Sockets closed or re-created meanwhile get nothing.
    void DeliverOwnWatch(const pollfd* fds, const std::vector<OwnWatch>& watches);

    // False when the descriptor cannot be watched (none, or not below FD_SETSIZE) or is
    // registered for another socket. Registering the same socket again changes nothing.
    bool Register(AsyncSocket* socket);
    // Forgets the socket and withdraws its readiness posts that have not run yet.
    void Unregister(AsyncSocket* socket);
    bool IsRegistered(AsyncSocket* socket);
    RunLoop* GetLoop() const { return m_loop; }

    // The poller mutex (recursive). It guards the registrations and the sockets' shared
    // state; it is never held while a socket callback runs.
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

    // Makes the pass under way rebuild its sets now (interest changed).
    void Wake();

    // The socket of a registration id, or null when it is gone (caller holds the mutex).
    AsyncSocket* FindRegistration(uint64_t id) const;

    // Passes done so far (for tests that wait for the poller to go round).
    uint64_t PassCount() const { return m_passes.load(std::memory_order_acquire); }

    static const int kSelectTimeoutMicros = 100000;

  private:
    SocketPoller();
    void RunPass(void* arg);
    void SelectPass(long timeoutMicros);

    struct Entry {
        AsyncSocket* socket;
        uint64_t registration;
        int fd;
    };

    std::recursive_mutex m_mutex;
    std::vector<AsyncSocket*> m_sockets;                // registration order
    std::unordered_map<int, AsyncSocket*> m_byFd;       // at most one socket per descriptor
    std::unordered_map<uint64_t, AsyncSocket*> m_byId;  // live registrations
    uint64_t m_nextId;
    std::vector<Entry> m_snapshot;     // poller thread only
    fd_set m_read, m_write, m_except;  // poller thread only
    int m_maxFd;
    int m_wakeRead, m_wakeWrite;  // self-pipe; -1 when unavailable
    std::atomic<bool> m_wakePending;
    std::atomic<bool> m_running;
    std::atomic<uint64_t> m_passes;
    RunLoop* m_loop;
};

}  // namespace tw
