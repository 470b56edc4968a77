#include "framework/net/SocketPoller.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/net/AsyncSocket.h"

namespace tw {

namespace {

std::atomic<SocketPoller*> g_started{nullptr};

}  // namespace

SocketPoller& SocketPoller::Get() {
    static SocketPoller* poller = [] {
        SocketPoller* p = new SocketPoller();
        g_started.store(p, std::memory_order_release);
        return p;
    }();
    return *poller;
}

SocketPoller* SocketPoller::IfStarted() { return g_started.load(std::memory_order_acquire); }

SocketPoller::SocketPoller()
    : m_nextId(1),
      m_maxFd(-1),
      m_wakeRead(-1),
      m_wakeWrite(-1),
      m_wakePending(false),
      m_running(true),
      m_passes(0),
      m_loop(nullptr) {
    FD_ZERO(&m_read);
    FD_ZERO(&m_write);
    FD_ZERO(&m_except);
    int fds[2];
    if (pipe(fds) == 0) {
        if (fds[0] < FD_SETSIZE) {
            for (int fd : fds) {
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
                fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
            m_wakeRead = fds[0];
            m_wakeWrite = fds[1];
        } else {
            close(fds[0]);
            close(fds[1]);
        }
    }
    m_loop = RunLoop::CreateNew();
    m_loop->Schedule(this, &SocketPoller::RunPass, 0, 0);
}

void SocketPoller::RunPass(void*) {
    if (!m_running.load()) return;
    SelectPass(kSelectTimeoutMicros);
    m_passes.fetch_add(1, std::memory_order_acq_rel);
    m_loop->Schedule(this, &SocketPoller::RunPass, 0, 0);
}

void SocketPoller::Wake() {
    if (m_wakeWrite < 0 || m_wakePending.exchange(true)) return;
    char c = 1;
    ssize_t n = write(m_wakeWrite, &c, 1);
    (void)n;  // a full pipe already wakes the pass
}

void SocketPoller::SelectPass(long timeoutMicros) {
    FD_ZERO(&m_read);
    FD_ZERO(&m_write);
    FD_ZERO(&m_except);
    m_maxFd = -1;
    m_snapshot.clear();
    if (m_wakeRead >= 0) {
        FD_SET(m_wakeRead, &m_read);
        m_maxFd = m_wakeRead;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (AsyncSocket* s : m_sockets) {
            int fd = s->m_registeredFd;
            if (fd < 0 || fd >= FD_SETSIZE) continue;
            // Directions whose loop polls them itself are that loop's.
            const uint8_t mine = static_cast<uint8_t>(s->m_interest & ~s->SelfPolledLocked());
            // A direction whose callback is still waiting to run is not watched: the
            // poller would only see the same readiness again and spin.
            bool read = (mine & AsyncSocket::kInterestRead) && !s->m_readPost;
            bool write = (mine & AsyncSocket::kInterestWrite) && !s->m_writePost;
            // Whose delivery must wake this select to be watched again.
            s->m_leftOut = static_cast<uint8_t>(
                (mine & AsyncSocket::kInterestRead && !read ? AsyncSocket::kInterestRead : 0) |
                (mine & AsyncSocket::kInterestWrite && !write ? AsyncSocket::kInterestWrite : 0));
            if (!read && !write) continue;
            if (read) {
                FD_SET(fd, &m_read);
                FD_SET(fd, &m_except);
            }
            if (write) FD_SET(fd, &m_write);
            m_maxFd = std::max(m_maxFd, fd);
            m_snapshot.push_back(Entry{s, s->m_registration, fd});
        }
    }

    timeval tv;
    tv.tv_sec = 0;
    tv.tv_usec = timeoutMicros;
    int ready = select(m_maxFd + 1, &m_read, &m_write, &m_except, &tv);
    if (ready <= 0) {
        m_snapshot.clear();
        return;
    }
    if (m_wakeRead >= 0 && FD_ISSET(m_wakeRead, &m_read)) {
        --ready;
        // A short read emptied the pipe; a full one may have left bytes behind.
        char buf[64];
        while (read(m_wakeRead, buf, sizeof(buf)) == static_cast<ssize_t>(sizeof(buf))) {
        }
        // Cleared only after the drain: a wake that lands between the two then either finds
        // its byte drained with the flag still set (its change is seen by the next pass, which
        // builds its sets afresh) or writes a new byte; clearing first could lose that byte
        // while the flag stayed set, and every later wake would be skipped.
        m_wakePending.store(false);
    }

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const Entry& e : m_snapshot) {
        if (ready <= 0) break;
        int flags = 0;
        if (FD_ISSET(e.fd, &m_read)) {
            flags |= AsyncSocket::kReadable;
            --ready;
        }
        if (FD_ISSET(e.fd, &m_write)) {
            flags |= AsyncSocket::kWritable;
            --ready;
        }
        if (FD_ISSET(e.fd, &m_except)) {
            flags |= AsyncSocket::kException;
            --ready;
        }
        if (flags == 0) continue;
        // The socket may have been closed, destroyed or re-created since the sets were
        // built: only a registration that is still the same one gets the readiness.
        AsyncSocket* s = FindRegistration(e.registration);
        if (s != e.socket || s->m_registeredFd != e.fd) continue;
        s->OnPoll(flags);
    }
    m_snapshot.clear();
}

bool SocketPoller::Register(AsyncSocket* socket) {
    int fd = socket->GetDescriptor();
    if (fd < 0 || fd >= FD_SETSIZE) return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_byFd.find(fd);
    if (it != m_byFd.end()) return it->second == socket;
    if (socket->m_registration != 0) Unregister(socket);  // registered under an old descriptor
    m_byFd[fd] = socket;
    socket->m_registration = m_nextId++;
    socket->m_registeredFd = fd;
    m_byId[socket->m_registration] = socket;
    m_sockets.push_back(socket);
    Wake();
    return true;
}

void SocketPoller::Unregister(AsyncSocket* socket) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (socket->m_registration == 0) return;
    auto it = m_byFd.find(socket->m_registeredFd);
    if (it != m_byFd.end() && it->second == socket) m_byFd.erase(it);
    m_byId.erase(socket->m_registration);
    auto pos = std::find(m_sockets.begin(), m_sockets.end(), socket);
    if (pos != m_sockets.end()) m_sockets.erase(pos);
    socket->m_registration = 0;
    socket->m_registeredFd = -1;
    // Readiness already posted belongs to the old registration: withdraw it.
    if (socket->m_readPost) socket->m_readPost->Cancel();
    if (socket->m_writePost) socket->m_writePost->Cancel();
    socket->m_readPost.Reset();
    socket->m_writePost.Reset();
}

bool SocketPoller::IsRegistered(AsyncSocket* socket) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return socket->m_registration != 0;
}

size_t SocketPoller::CollectOwnWatch(const RunLoop* loop, std::vector<pollfd>* fds,
                                     std::vector<OwnWatch>* watches) {
    size_t added = 0;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (AsyncSocket* s : m_sockets) {
        if (s->m_registeredFd < 0 || s->m_connect) continue;
        uint8_t interest = 0;
        short events = 0;
        // As in the poller's own pass, a direction whose delivery is still queued is left out.
        if ((s->m_interest & AsyncSocket::kInterestRead) && s->m_readLoop == loop && !s->m_readPost) {
            interest |= AsyncSocket::kInterestRead;
            events |= POLLIN | POLLPRI;
        }
        if ((s->m_interest & AsyncSocket::kInterestWrite) && s->m_writeLoop == loop && !s->m_writePost) {
            interest |= AsyncSocket::kInterestWrite;
            events |= POLLOUT;
        }
        if (!interest) continue;
        fds->push_back(pollfd{s->m_registeredFd, events, 0});
        watches->push_back(OwnWatch{s, s->m_registration, interest});
        ++added;
    }
    return added;
}

void SocketPoller::DeliverOwnWatch(const pollfd* fds, const std::vector<OwnWatch>& watches) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (size_t i = 0; i < watches.size(); ++i) {
        const short got = fds[i].revents;
        if (got == 0 || (got & POLLNVAL)) continue;
        const OwnWatch& w = watches[i];
        AsyncSocket* s = FindRegistration(w.registration);
        if (s != w.socket || s->m_registeredFd != fds[i].fd || s->m_connect) continue;
        // What select() would have reported: an error or a hang-up reads (and writes) at once.
        int flags = 0;
        if (w.interest & AsyncSocket::kInterestRead) {
            if (got & (POLLIN | POLLHUP | POLLERR)) flags |= AsyncSocket::kReadable;
            if (got & POLLPRI) flags |= AsyncSocket::kException;
        }
        if ((w.interest & AsyncSocket::kInterestWrite) && (got & (POLLOUT | POLLHUP | POLLERR)))
            flags |= AsyncSocket::kWritable;
        if (flags) s->OnPoll(flags);
    }
}

AsyncSocket* SocketPoller::FindRegistration(uint64_t id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

}  // namespace tw
