/*
 * Runs a scripted TCP server in one poll loop on its own thread. Bytes read from a connection are
 * split into frames, decoded, recorded and handed to the handler chosen for their code; what the
 * handler sends is framed into the connection's buffer and written when the socket has room. Other
 * threads steer the loop through state under mutex_, a list of timed actions and a pipe that wakes
 * the poll. Handlers, actions and the virtual hooks run with the lock released, because they may
 * call methods that take it. Connections are named by id and looked up again after each such call,
 * since it may have closed them.
 */
#include "tools/gameserver/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace gs {

namespace {

// The largest body a u16 length can state, plus the two markers and the length field.
constexpr size_t kMaxFrame = 65535 + 4;

// The steady clock keeps timers and deadlines right when the system's date is changed.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long a closed connection may take to write out what is still waiting.
constexpr int64_t kLingerMs = 10000;

}  // namespace

// Owned by open_, and moved to closing_ if output is left at an orderly close. Its codec has a
// generator of its own, so the bytes drawn for one connection do not depend on traffic on another.
struct ScriptedServer::Connection {
    int fd = -1;
    int id = 0;
    Bytes stream;
    Bytes out;  // waiting to be written, from outSent on
    size_t outSent = 0;
    int64_t deadline = 0;  // while closing
    int64_t lastInput = 0;
    FrameCodec codec;
    size_t Pending() const { return out.size() - outSent; }
    Connection(const FrameCodec::Table& table, int seed) : codec(table, 4, seed) {}
};

void Session::Reply(uint16_t code, const Bytes& payload) { Send(code, sequence_, payload); }
void Session::Send(uint16_t code, uint16_t sequence, const Bytes& payload) {
    server_.SendOn(connection_, code, sequence, payload);
}
void Session::SendAfter(int ms, uint16_t code, uint16_t sequence, const Bytes& payload) {
    // The action keeps the server and the id, not the session, which is gone once the handler
    // returns. If the connection has closed by then, SendOn finds no such id and sends nothing.
    ScriptedServer* s = &server_;
    int c = connection_;
    server_.Post([s, c, code, sequence, payload] { s->SendOn(c, code, sequence, payload); }, ms);
}
void Session::Drop() { server_.CloseConnection(connection_, false); }
void Session::Reset() { server_.CloseConnection(connection_, true); }

ScriptedServer::ScriptedServer() = default;
// A derived class that overrides a hook should call Stop in its own destructor: by the time this
// one runs, the derived part is gone while the thread may still be calling the hooks.
ScriptedServer::~ScriptedServer() { Stop(); }

bool ScriptedServer::Start(uint16_t port) {
    if (running_) return false;
    // Non-blocking: the loop accepts until the queue is empty.
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) return false;
    int one = 1;
    // Lets a fixed port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The pipe comes last, so whichever step fails, the listening socket is all there is to close.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listenFd_, kListenBacklog) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        pipe2(wakeFds_, O_CLOEXEC) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // getsockname has filled in the port really bound, which is how port 0 becomes a usable
    // number.
    port_ = ntohs(a.sin_port);
    // Set before the thread starts, because Run leaves its loop as soon as it finds this false.
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ScriptedServer::Stop() {
    // The exchange lets one caller through, so the destructor can follow an explicit Stop. Not for
    // use in a handler or action: the server thread cannot join itself.
    if (!running_.exchange(false)) return;
    Wake();
    // Joined before the lock is taken, since the loop needs the lock to finish its turn. After
    // this the descriptors can be closed with no poll using them.
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : open_)
        if (c->fd >= 0) close(c->fd);
    for (auto& c : closing_) close(c->fd);
    open_.clear();
    closing_.clear();
    closedIds_.clear();
    timers_.clear();
    close(listenFd_);
    close(wakeFds_[0]);
    close(wakeFds_[1]);
    listenFd_ = wakeFds_[0] = wakeFds_[1] = -1;
}

// One byte in the pipe ends the current poll. Several wakes before the loop reads the pipe merge
// into one turn, which is enough because the loop looks at all its lists anyway.
void ScriptedServer::Wake() {
    if (wakeFds_[1] < 0) return;
    char b = 1;
    ssize_t n = write(wakeFds_[1], &b, 1);
    (void)n;
}

// Handlers for the same code queue up and are used in the order they were added.
void ScriptedServer::Expect(uint16_t code, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    expected_[code].push_back(std::move(handler));
}

// Replaces an earlier rule for the code. An empty handler still counts as a rule: such requests
// are recorded and do not reach the default.
void ScriptedServer::On(uint16_t code, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[code] = std::move(handler);
}

void ScriptedServer::SetDefault(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(handler);
}

void ScriptedServer::SetFrameTable(const FrameCodec::Table& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each connection copies the table when it is accepted, so those already open keep the one
    // they began with.
    frameTable_ = table;
}

void ScriptedServer::Post(std::function<void()> action, int delayMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The order number settles ties, so actions due in the same millisecond run as they were
        // posted.
        timers_.push_back(Timer{NowMs() + delayMs, timerOrder_++, std::move(action)});
    }
    Wake();
}

void ScriptedServer::Push(uint16_t code, const Bytes& payload, uint16_t sequence) {
    // The newest connection is picked when the action runs, not when Push is called. With none
    // open the id is 0, which no connection has.
    Post([this, code, payload, sequence] { SendOn(NewestConnection(), code, sequence, payload); });
}

void ScriptedServer::DropLink() {
    Post([this] { CloseConnection(NewestConnection(), false); });
}

void ScriptedServer::ResetLink() {
    Post([this] { CloseConnection(NewestConnection(), true); });
}

int ScriptedServer::NewestConnection() const {
    // Called on the server thread, which alone changes the list; the lock guards the readers.
    std::lock_guard<std::mutex> lock(mutex_);
    // Accept appends and removals keep the order, so the last entry is the newest.
    return open_.empty() ? 0 : open_.back()->id;
}

int ScriptedServer::OpenConnectionCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(open_.size());
}

bool ScriptedServer::IsOpen(int connection) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(open_.begin(), open_.end(),
                       [connection](const auto& o) { return o->id == connection; });
}

bool ScriptedServer::Flush(Connection& c) {
    while (c.Pending() > 0) {
        // Accepted sockets are left in blocking mode, so MSG_DONTWAIT is what keeps a full one
        // from stalling the server. MSG_NOSIGNAL turns a write to a closed peer into an error
        // instead of a SIGPIPE that would end the process.
        ssize_t n = send(c.fd, c.out.data() + c.outSent, c.Pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return false;
        c.outSent += static_cast<size_t>(n);
    }
    if (c.Pending() == 0) {
        c.out.clear();
        c.outSent = 0;
    } else if (c.outSent > (1u << 20) && c.outSent > c.out.size() / 2) {
        // The written part is cut off once it passes 1 MiB and half the buffer, so each cut moves
        // fewer bytes than it removes. With 3 MiB buffered and 2 MiB written, 1 MiB moves.
        c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outSent));
        c.outSent = 0;
    }
    return true;
}

void ScriptedServer::SendOn(int connection, uint16_t code, uint16_t sequence, const Bytes& payload) {
    // Called before the lock is taken, so an override may use Count or IsOpen.
    Sent(connection, code, payload);
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(open_.begin(), open_.end(),
                               [connection](const auto& c) { return c->id == connection; });
        if (it == open_.end()) return;
        // The first frame of a handler finds the count at 0 and takes the usual path. With a gap
        // of 50 ms the second is put off by 50 ms and the third by 100 ms; when their timers fire
        // no handler is running, so they are written at once.
        if (connection == holding_ && writeGapMs_ > 0 && heldFrames_++ > 0) {
            // Later than the frame before it, each in its own write.
            const int delay = writeGapMs_ * (heldFrames_ - 1);
            timers_.push_back(
                Timer{NowMs() + delay, timerOrder_++, [this, connection, code, sequence, payload] {
                          SendOn(connection, code, sequence, payload);
                      }});
            return;
        }
        Connection& c = **it;
        // Encoding draws from the connection's generator, so it happens under the lock, in the
        // same order as the frames enter the buffer.
        Bytes frame = c.codec.Encode(Message::Body(code, sequence, payload));
        c.out.insert(c.out.end(), frame.begin(), frame.end());
        // What a handler sends goes out in one write when it returns (see Dispatch).
        if (connection == holding_) return;
        waiting = FlushOrDrop(it);
    }
    // The loop then watches the socket for room (this may run off the server thread).
    if (waiting) Wake();
}

bool ScriptedServer::FlushOrDrop(std::vector<std::unique_ptr<Connection>>::iterator it) {
    Connection& c = **it;
    bool failed = !Flush(c);
    // Measured after the flush, so just the bytes the socket would not take count towards the
    // limit.
    if (!failed && c.Pending() > outgoingLimit_) {
        ++overflows_;
        failed = true;
    }
    if (failed) {
        // Lingering for zero seconds makes the close in Forget send a reset.
        linger l{1, 0};
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Forget(c.fd, c.id);
        // This destroys the connection: the caller's iterator and any reference to it are dead
        // once false comes back from here.
        open_.erase(it);
        return false;
    }
    return c.Pending() > 0;
}

void ScriptedServer::CloseConnection(int connection, bool reset) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        // An id that is not open matches nothing, so closing twice or closing 0 has no effect.
        if ((*it)->id != connection) continue;
        std::unique_ptr<Connection> c = std::move(*it);
        // It leaves the open list at once, even if output is still to be written, so IsOpen turns
        // false and nothing more can be queued on it.
        open_.erase(it);
        closedIds_.push_back(c->id);
        if (reset) {
            // What was sent before the reset still goes out first (a handler's output waits).
            Flush(*c);
            linger l{1, 0};
            setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        } else if (Flush(*c) && c->Pending() > 0) {
            // An orderly close still delivers what was sent before it.
            c->deadline = NowMs() + kLingerMs;
            closing_.push_back(std::move(c));
            return;
        }
        close(c->fd);
        return;
    }
}

std::vector<Message> ScriptedServer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, which the caller can walk through while the server goes on receiving.
    return std::vector<Message>(received_.begin(), received_.end());
}

int ScriptedServer::Count(uint16_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(code);
    return it == counts_.end() ? 0 : it->second;
}

void ScriptedServer::Record(const Message& m) {
    ++counts_[m.code];
    received_.push_back(m);
    receivedBytes_ += m.payload.size();
    // The oldest go until both limits hold, but the newest stays whatever its size.
    while (received_.size() > kKeptMessages || (receivedBytes_ > kKeptBytes && received_.size() > 1)) {
        receivedBytes_ -= received_.front().payload.size();
        received_.pop_front();
    }
}

void ScriptedServer::Forget(int fd, int id) {
    close(fd);
    closedIds_.push_back(id);
}

void ScriptedServer::Accept() {
    // Until the queue is empty: a burst of connects is taken in one turn.
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // The call was interrupted, or a peer gave up while queued; others may be waiting
            // behind it. An empty queue ends in the return below.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The queue stays readable: without a pause the loop would spin on it.
                acceptPausedUntil_ = NowMs() + kAcceptBackoffMs;
                ++acceptPauses_;
            }
            return;
        }
        bool turnAway = refuse_;
        if (!turnAway) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Connections still writing out their last output hold a descriptor too, so they count
            // towards the limit.
            turnAway = static_cast<int>(open_.size() + closing_.size()) >= connectionLimit_;
            if (turnAway) ++turnedAway_;
        }
        if (turnAway) {
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            close(fd);
            continue;
        }
        int one = 1;
        // Small frames leave at once instead of waiting for earlier data to be acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Ids start at 1, which leaves 0 free to mean no connection. Those turned away above use
        // up no id.
        int id = ++connections_;
        std::lock_guard<std::mutex> lock(mutex_);
        // The seed follows from the id, so a run that accepts connections in the same order draws
        // the same bytes: the first gets 0x5EEE.
        auto c = std::make_unique<Connection>(frameTable_, 0x5EED + id);
        c->fd = fd;
        c->id = id;
        c->lastInput = NowMs();
        open_.push_back(std::move(c));
    }
}

void ScriptedServer::CloseIdle(int64_t now) {
    // Collected first and closed afterwards, because CloseConnection takes the same lock and
    // removes entries from the list being walked.
    std::vector<int> idle;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : open_)
            if (now - c->lastInput >= idleMs_) idle.push_back(c->id);
    }
    for (int id : idle) {
        ++idleClosed_;
        CloseConnection(id, false);
    }
}

void ScriptedServer::Dispatch(Connection& c, const Message& m) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before Admits is asked, so a refused request still shows in Received and Count.
        Record(m);
    }
    if (!Admits(m)) {
        CloseConnection(c.id, true);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto e = expected_.find(m.code);
        if (e != expected_.end() && !e->second.empty()) {
            // An expectation is taken out of its queue before it runs, so it is spent even if the
            // handler closes the connection, and the handler can add a new one for the same code.
            handler = std::move(e->second.front());
            e->second.pop_front();
        } else if (rules_.count(m.code)) {
            handler = rules_[m.code];
        } else {
            handler = default_;
        }
    }
    if (!handler) return;
    const int id = c.id;
    {
        // An answer and the pushes it brings reach the client in one write, as one delivery: a
        // client that stops waiting at the answer does not miss the push that follows it.
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = id;
        heldFrames_ = 0;
    }
    Session s(*this, id, m.sequence);
    handler(s, m);
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the flush, so that later sends on this connection are written directly. The
    // connection is looked up again because the handler may have closed it.
    holding_ = 0;
    auto it = std::find_if(open_.begin(), open_.end(), [id](const auto& o) { return o->id == id; });
    if (it != open_.end() && (*it)->Pending() > 0) FlushOrDrop(it);
}

void ScriptedServer::Read(Connection& c) {
    uint8_t buffer[16384];
    // One read per connection and turn, so a busy peer cannot hold up the others; poll reports
    // what is left next time.
    ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        CloseConnection(c.id, false);
        return;
    }
    if (n < 0) return;
    // Any bytes count as activity, even part of a frame.
    c.lastInput = NowMs();
    c.stream.insert(c.stream.end(), buffer, buffer + n);
    // Copied because Dispatch may destroy c, and the check after it still needs the id.
    const int id = c.id;
    Bytes& frame = frameRead_;
    Bytes& body = bodyRead_;
    for (;;) {
        int r = FrameCodec::TakeFrame(&c.stream, &frame, kMaxFrame);
        // An unfinished frame stays in the stream until a later read completes it.
        if (r == 0) return;
        Message m;
        if (r < 0 || !c.codec.Decode(frame.data(), frame.size(), &body) || !Message::FromBody(body, &m)) {
            ++badFrames_;
            // After a bad frame there is no telling where the next one starts, so the connection
            // cannot go on.
            CloseConnection(id, true);
            return;
        }
        m.connection = id;
        Dispatch(c, m);
        // The handler may have closed this connection.
        std::lock_guard<std::mutex> lock(mutex_);
        bool alive = std::any_of(open_.begin(), open_.end(), [id](const auto& o) { return o->id == id; });
        // c no longer exists here, so the loop must end before it touches the stream again.
        if (!alive) return;
    }
}

void ScriptedServer::Run() {
    while (running_) {
        ++loopTurns_;
        int64_t start = NowMs();
        // While accepting pauses the queue is not watched (a negative descriptor is skipped).
        const bool accepting = start >= acceptPausedUntil_;
        std::vector<pollfd>& fds = pollFds_;
        std::vector<int>& ids = pollIds_;
        // The slots are fixed: 0 is the listening socket, 1 the pipe, then the open connections in
        // the order of ids, then the closing ones. With 3 open, the closing ones start at 5.
        fds.assign({{accepting ? listenFd_ : -1, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}});
        ids.clear();
        size_t lingering = 0;
        int timeout = 200;
        // Wakes the loop when the pause ends, as the unwatched listening socket cannot.
        if (!accepting) timeout = static_cast<int>(std::min<int64_t>(timeout, acceptPausedUntil_ - start));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& c : open_) {
                // Room is watched for just while output waits; an idle socket is nearly always
                // writable and would end every poll at once.
                fds.push_back({c->fd, static_cast<short>(POLLIN | (c->Pending() ? POLLOUT : 0)), 0});
                ids.push_back(c->id);
            }
            for (auto& c : closing_) fds.push_back({c->fd, POLLOUT, 0});
            lingering = closing_.size();
            const int64_t now = NowMs();
            // The nearest due time shortens the wait: a timer 50 ms away cuts 200 to 50, and an
            // overdue one gives 0, a poll that returns at once.
            for (const Timer& t : timers_)
                timeout = std::max(0, std::min<int>(timeout, static_cast<int>(t.due - now)));
            for (auto& c : open_)
                timeout = std::max(0, std::min<int>(timeout, static_cast<int>(c->lastInput + idleMs_ - now)));
        }
        poll(fds.data(), fds.size(), timeout);
        if (!running_) break;
        if (fds[1].revents & POLLIN) {
            char b[64];
            ssize_t n = read(wakeFds_[0], b, sizeof b);
            (void)n;
        }
        {
            // Output first: room in a socket, and the closing connections written out or given up.
            std::lock_guard<std::mutex> lock(mutex_);
            const size_t first = 2 + ids.size();
            for (size_t i = 2; i < first; ++i) {
                if (!(fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) continue;
                // Found by id rather than by position, because the list may have changed since it
                // was copied for the poll.
                auto it = std::find_if(open_.begin(), open_.end(),
                                       [&](const auto& o) { return o->id == ids[i - 2]; });
                if (it == open_.end() || (*it)->Pending() == 0) continue;
                if (!Flush(**it)) {
                    Forget((*it)->fd, (*it)->id);
                    open_.erase(it);
                }
            }
            const int64_t now = NowMs();
            // Connections that joined the closing list during the poll stand after the first
            // lingering ones and have no result yet; they are looked at next turn.
            for (size_t k = 0, i = first; k < lingering && k < closing_.size(); ++k, ++i) {
                Connection& c = *closing_[k];
                if (fds[i].fd != c.fd) break;
                // A failed link gets a deadline already past, so the sweep below closes it at
                // once.
                if ((fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) && !Flush(c)) c.deadline = 0;
            }
            for (auto it = closing_.begin(); it != closing_.end();) {
                // Their ids were noted when they left the open list, so here the socket is simply
                // closed.
                if ((*it)->Pending() == 0 || (*it)->deadline <= now) {
                    close((*it)->fd);
                    it = closing_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Due actions, in order of due time then of posting.
        for (;;) {
            // One action per pass, chosen afresh under the lock and run without it. An action may
            // post another, and one that is due by the next pass still runs in this turn.
            std::function<void()> action;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                const int64_t now = NowMs();
                auto best = timers_.end();
                for (auto it = timers_.begin(); it != timers_.end(); ++it)
                    if (it->due <= now && (best == timers_.end() || it->due < best->due ||
                                           (it->due == best->due && it->order < best->order)))
                        best = it;
                if (best == timers_.end()) break;
                action = std::move(best->action);
                timers_.erase(best);
            }
            action();
        }
        for (size_t i = 2; i < 2 + ids.size(); ++i) {
            // A hang-up or error is also passed to Read, where recv reports it and the connection
            // is closed.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Connection* c = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (auto& o : open_)
                    if (o->id == ids[i - 2]) c = o.get();
            }
            if (c) Read(*c);
        }
        // After the reads, so a new connection is first polled in the next turn.
        if (fds[0].revents & POLLIN) Accept();
        CloseIdle(NowMs());
        std::vector<int> closed;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Taken out in one swap so that Closed runs unlocked; ids noted meanwhile wait for the
            // next turn.
            closed.swap(closedIds_);
        }
        for (int id : closed) Closed(id);
    }
}

}  // namespace gs
