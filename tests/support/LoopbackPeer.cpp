/*
 * Plays the server end of a TCP conversation for tests. Start or StartNeverAccepting opens the
 * listener and launches one thread, whose poll loop accepts clients, reads their bytes and turns
 * them into decoded payloads. Test threads send on the latest connection directly, but ask the
 * loop for a reset or a reading change by setting a flag and writing to a pipe that interrupts
 * poll. The mutex guards the connection list, the codec and the received data, and the condition
 * variable tells waiting tests that some of it changed. Stop joins the thread before it closes the
 * descriptors the loop uses.
 */
#include "tests/support/LoopbackPeer.h"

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

namespace loopback {

namespace {

// The length field's largest frame.
constexpr size_t kMaxFrame = 0xFFFF + 4;

// Port 0 lets the kernel choose a free port at bind. The length returned must match the family,
// because bind and connect take it along with the generic storage.
bool FillAddress(LoopbackPeer::Family family, uint16_t port, sockaddr_storage* address, socklen_t* length) {
    std::memset(address, 0, sizeof(*address));
    if (family == LoopbackPeer::Family::kIPv6) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(address);
        a6->sin6_family = AF_INET6;
        a6->sin6_port = htons(port);
        a6->sin6_addr = in6addr_loopback;
        *length = sizeof(*a6);
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(address);
        a4->sin_family = AF_INET;
        a4->sin_port = htons(port);
        a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        *length = sizeof(*a4);
    }
    return true;
}

int FamilyOf(LoopbackPeer::Family family) {
    return family == LoopbackPeer::Family::kIPv6 ? AF_INET6 : AF_INET;
}

}  // namespace

LoopbackPeer::LoopbackPeer() = default;

LoopbackPeer::~LoopbackPeer() { Stop(); }

// Creating an IPv6 socket can succeed on a machine where ::1 is not configured, so the answer
// comes from an actual bind.
bool LoopbackPeer::HasIPv6Loopback() {
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_storage address;
    socklen_t length;
    FillAddress(Family::kIPv6, 0, &address, &length);
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    return ok;
}

bool LoopbackPeer::Listen(Family family, int backlog, int receiveBuffer) {
    if (running_) return false;
    family_ = family;
    receiveBuffer_ = receiveBuffer;
    listenFd_ = socket(FamilyOf(family), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // Set on the listener before listen, because accepted sockets inherit the size from it and the
    // TCP window is negotiated during the handshake.
    if (receiveBuffer > 0)
        setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_storage address;
    socklen_t length;
    FillAddress(family, 0, &address, &length);
    // The bind used port 0, so getsockname overwrites the address with the port the kernel picked,
    // which Port, Address and the filler connection then use.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listenFd_, backlog) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(family == Family::kIPv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Non-blocking at both ends: the loop's drain ends when the pipe is empty, and Wake cannot
    // hang on a full one.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    return true;
}

bool LoopbackPeer::Start(Family family, int receiveBuffer) {
    if (!Listen(family, 16, receiveBuffer)) return false;
    // Both flags are set before the thread exists, since Run reads them at once and would leave
    // immediately if running_ were still false.
    accepting_ = true;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

bool LoopbackPeer::StartNeverAccepting(Family family) {
    // With a backlog of 0 the queue holds one connection; ours fills it and later handshakes
    // get no answer.
    if (!Listen(family, 0, 0)) return false;
    fillerFd_ = socket(FamilyOf(family), SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address;
    socklen_t length;
    FillAddress(family, port_, &address, &length);
    // The kernel completes this connect without an accept call, so the filler occupies the queue
    // while the loop leaves the listener alone. On failure Stop also works with no thread started,
    // and closes whatever was opened.
    if (fillerFd_ < 0 || connect(fillerFd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        Stop();
        return false;
    }
    accepting_ = false;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Can be called repeatedly, since closed descriptors become -1. The flag is cleared before the
// wake-up so that the woken loop sees it. The mutex is taken only after the join, because the loop
// needs it to finish its current round.
void LoopbackPeer::Stop() {
    if (running_) {
        running_ = false;
        Wake();
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : connections_) {
        if (!c->closed && c->fd >= 0) close(c->fd);
        c->closed = true;
        c->fd = -1;
    }
    for (int* fd : {&listenFd_, &fillerFd_, &wakePipe_[0], &wakePipe_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::string LoopbackPeer::Address() const { return std::string(Host()) + ":" + std::to_string(port_); }

// The callback runs with the mutex held, so it must not call a method of this class that locks,
// such as Frames or Send.
void LoopbackPeer::WithCodec(const std::function<void(gs::FrameCodec&)>& use) {
    std::lock_guard<std::mutex> lock(mutex_);
    use(codec_);
}

void LoopbackPeer::Wake() {
    if (wakePipe_[1] >= 0) {
        char b = 1;
        // A failed write on a full pipe loses nothing: the unread bytes already make poll return.
        ssize_t r = write(wakePipe_[1], &b, 1);
        (void)r;
    }
}

void LoopbackPeer::Run() {
    std::vector<pollfd> fds;
    std::vector<std::shared_ptr<Connection>> polled;
    uint8_t buffer[65536];
    while (running_) {
        fds.clear();
        polled.clear();
        fds.push_back({wakePipe_[0], POLLIN, 0});
        // A descriptor of -1 is ignored by poll. Keeping the slot even when not accepting leaves
        // the connections starting at index 2.
        fds.push_back({accepting_ ? listenFd_ : -1, POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& c : connections_) {
                if (c->closed) continue;
                if (c->resetRequested) {
                    // Lingering with a zero timeout makes close discard unsent data and send RST
                    // instead of a normal FIN.
                    linger hard = {1, 0};
                    setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
                    close(c->fd);
                    c->fd = -1;
                    c->closed = true;
                    changed_.notify_all();
                    continue;
                }
                // A socket at end of stream stays readable, so polling it again after the client
                // closed would make the loop spin.
                if (reading_ && !c->clientClosed) {
                    fds.push_back({c->fd, POLLIN, 0});
                    polled.push_back(c);
                }
            }
        }
        // There is no timeout, so a changed flag is noticed only after Wake or some socket event.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            char drain[64];
            while (read(wakePipe_[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
                auto c = std::make_shared<Connection>();
                c->fd = fd;
                std::lock_guard<std::mutex> lock(mutex_);
                connections_.push_back(c);
                changed_.notify_all();
            }
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            if (fds[i + 2].revents == 0) continue;
            auto& c = polled[i];
            // Reading happens outside the mutex, and MSG_DONTWAIT keeps a socket with nothing to
            // read from stalling the loop for the others.
            ssize_t n = recv(c->fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            std::lock_guard<std::mutex> lock(mutex_);
            if (n > 0) {
                bytesReceived_ += static_cast<size_t>(n);
                c->pending.insert(c->pending.end(), buffer, buffer + n);
                Bytes frame;
                int taken;
                // One read may hold several frames or part of one. With two whole frames and the
                // start of a third, the loop runs twice and the tail stays in pending until more
                // bytes arrive.
                while ((taken = gs::FrameCodec::TakeFrame(&c->pending, &frame, kMaxFrame)) != 0) {
                    Bytes payload;
                    if (taken > 0 && codec_.Decode(frame, &payload)) {
                        frames_.push_back(std::move(payload));
                    } else {
                        ++badFrames_;
                    }
                    // Bytes that start no frame cannot be resynchronised: drop them.
                    if (taken < 0) c->pending.clear();
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // Only the flag changes here. The descriptor stays open until Reset or Stop, so
                // the test can still send on it.
                c->clientClosed = true;
            }
            changed_.notify_all();
        }
    }
}

// Answers null when the newest connection was reset, even if older ones are still open.
std::shared_ptr<LoopbackPeer::Connection> LoopbackPeer::Latest() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (connections_.empty() || connections_.back()->closed) return nullptr;
    return connections_.back();
}

// The condition is evaluated with the mutex held, so callers' lambdas read the fields directly and
// must not lock. A condition that already holds returns at once; on timeout the result is its last
// value.
bool LoopbackPeer::WaitFor(int timeoutMs, const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

int LoopbackPeer::ConnectionCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(connections_.size());
}

bool LoopbackPeer::WaitForConnections(int count, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return static_cast<int>(connections_.size()) >= count; });
}

// With length 10 and chunk 4 the parts are 4, 4 and 2, and the callback runs twice, not after the
// last part. The mutex is not held while writing, so the loop keeps receiving even if a client
// that does not read makes send block.
bool LoopbackPeer::Send(const void* data, size_t length, size_t chunk,
                        const std::function<void()>& afterEachChunk) {
    auto c = Latest();
    if (!c) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (chunk == 0) chunk = length;
    size_t sent = 0;
    while (sent < length) {
        size_t part = std::min(chunk, length - sent);
        size_t done = 0;
        while (done < part) {
            // MSG_NOSIGNAL turns a write to a broken connection into an error return; otherwise
            // SIGPIPE would end the test program. The inner loop continues after a short write.
            ssize_t n = send(c->fd, p + sent + done, part - done, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        sent += part;
        if (afterEachChunk && sent < length) afterEachChunk();
    }
    return true;
}

bool LoopbackPeer::SendFrame(const Bytes& payload, size_t chunk,
                             const std::function<void()>& afterEachChunk) {
    Bytes frame;
    WithCodec([&](gs::FrameCodec& codec) { frame = codec.Encode(payload); });
    return Send(frame, chunk, afterEachChunk);
}

bool LoopbackPeer::SendFrames(const std::vector<Bytes>& payloads) {
    Bytes all;
    // All frames are encoded under one lock, so no other use of the codec comes between them.
    WithCodec([&](gs::FrameCodec& codec) {
        for (const Bytes& p : payloads) {
            Bytes frame = codec.Encode(p);
            all.insert(all.end(), frame.begin(), frame.end());
        }
    });
    return Send(all);
}

bool LoopbackPeer::SendEmptyFrame() { return SendFrame(Bytes()); }

bool LoopbackPeer::SendFramePrefix(const Bytes& payload, size_t bytes) {
    Bytes frame;
    WithCodec([&](gs::FrameCodec& codec) { frame = codec.Encode(payload); });
    // A count at or above the frame's size sends the whole frame.
    if (bytes < frame.size()) frame.resize(bytes);
    return Send(frame);
}

bool LoopbackPeer::CloseFin() {
    auto c = Latest();
    return c && shutdown(c->fd, SHUT_WR) == 0;
}

// The loop thread does the closing, so a descriptor is not closed while poll is watching it. This
// waits up to five seconds for that and needs the loop to be running.
bool LoopbackPeer::Reset() {
    auto c = Latest();
    if (!c) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        c->resetRequested = true;
    }
    Wake();
    return WaitFor(5000, [&] { return c->closed; });
}

void LoopbackPeer::StopReading() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes effect when the loop rebuilds its poll list, hence the wake-up. Unread bytes then
    // collect in the kernel's receive buffer until it fills.
    reading_ = false;
    Wake();
}

void LoopbackPeer::ResumeReading() {
    std::lock_guard<std::mutex> lock(mutex_);
    reading_ = true;
    Wake();
}

std::vector<Bytes> LoopbackPeer::Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

size_t LoopbackPeer::FrameCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

bool LoopbackPeer::WaitForFrames(size_t count, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return frames_.size() >= count; });
}

// Counts raw bytes as they arrive, including those of unfinished or rejected frames.
size_t LoopbackPeer::BytesReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytesReceived_;
}

bool LoopbackPeer::WaitForBytes(size_t count, int timeoutMs) {
    return WaitFor(timeoutMs, [&] { return bytesReceived_ >= count; });
}

int LoopbackPeer::BadFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return badFrames_;
}

// The loop learns of a close only by reading, so this cannot become true while reading is stopped.
bool LoopbackPeer::WaitForClientClose(int timeoutMs) {
    auto c = Latest();
    if (!c) return false;
    return WaitFor(timeoutMs, [&] { return c->clientClosed; });
}

}  // namespace loopback
