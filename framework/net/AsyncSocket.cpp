/*
 * Runs non-blocking connects and readiness callbacks for sockets shared between the poller, the
 * name resolution and run loops. ConnectByName creates an operation that goes through resolving,
 * connecting and finishing: the resolution stores the addresses, TryNextAddress walks them, OnPoll
 * judges an attempt in progress and AsyncConnectFinish_ reports the result on the chosen loop.
 * Once no connect is pending, OnPoll turns readiness into posts that Deliver runs. The poller
 * mutex guards the sockets' state and decides who frees an operation, and user callbacks are
 * called only after it is released.
 */
#include "framework/net/AsyncSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "framework/core/ErrorCodes.h"
#include "framework/net/AsyncSocketConnectOp.h"
#include "framework/net/Resolver.h"
#include "framework/net/SocketPoller.h"

namespace tw {

namespace {

// Relaxed order is enough because this is only a count; no other data is published through it.
std::atomic<int> g_liveOps{0};

// Scoped hold of the poller mutex.
class PollerLock {
  public:
    PollerLock() : m_poller(SocketPoller::Get()) { m_poller.Lock(); }
    ~PollerLock() { m_poller.Unlock(); }
    SocketPoller& Poller() { return m_poller; }

  private:
    SocketPoller& m_poller;
};

}  // namespace

AsyncSocketConnectOp::AsyncSocketConnectOp(AsyncSocket* s, bool creates, int p,
                                           const AsyncSocketConnectCallback& cb, RunLoop* l)
    : socket(s),
      cancelled(false),
      createsSockets(creates),
      port(static_cast<uint16_t>(p)),
      callback(cb),
      loop(l),
      result(0),
      phase(kResolving) {
    g_liveOps.fetch_add(1, std::memory_order_relaxed);
}

AsyncSocketConnectOp::~AsyncSocketConnectOp() { g_liveOps.fetch_sub(1, std::memory_order_relaxed); }

int AsyncSocket::LiveConnectOps() { return g_liveOps.load(std::memory_order_relaxed); }

// Registration 0 and descriptor -1 stand for a socket the poller does not know yet.
AsyncSocket::AsyncSocket()
    : m_ownerLoop(nullptr),
      m_connect(nullptr),
      m_finishing(nullptr),
      m_interest(0),
      m_writeLoop(nullptr),
      m_readLoop(nullptr),
      m_registration(0),
      m_registeredFd(-1),
      m_leftOut(0),
      m_selfPolled(0) {}

// Close is virtual, but a call from here runs this class's version, even when the object was of a
// derived type.
AsyncSocket::~AsyncSocket() { Close(); }

RunLoop* AsyncSocket::DefaultLoop() const { return m_ownerLoop ? m_ownerLoop : RunLoop::GetCurrent(); }

uint8_t AsyncSocket::SelfPolledLocked() const { return m_connect ? 0 : m_selfPolled; }

// Replaces an open descriptor instead of failing on it. If a later step fails, the new descriptor
// is closed again, so false leaves the socket without one.
bool AsyncSocket::CreateLocked(int family, int type, int protocol) {
    if (IsValid()) CloseDescriptorLocked();
    if (!Socket::Create(family, type, protocol)) return false;
    if (!SetNonBlocking() || !SocketPoller::Get().Register(this)) {
        CloseDescriptor();
        return false;
    }
    return true;
}

void AsyncSocket::CloseDescriptorLocked() {
    // Unregister comes before the close: once a descriptor is closed, the system may give its
    // number to another file or socket, which the poller would then watch in this one's name.
    SocketPoller::Get().Unregister(this);
    CloseDescriptor();
}

bool AsyncSocket::Create(int family, int type, int protocol) {
    PollerLock lock;
    if (!CreateLocked(family, type, protocol)) return false;
    // A connect that was to use the caller's earlier descriptor ends here, since that descriptor
    // has just been replaced. One that creates its own sockets goes on.
    if (m_connect && !m_connect->createsSockets) CancelConnectLocked();
    m_ownerLoop = RunLoop::GetCurrent();
    return true;
}

// Detaches the socket from its operation without calling back. Who frees the operation depends on
// whether a callback still holds a pointer to it: the resolution or the posted completion finds
// the cancelled flag and deletes it.
void AsyncSocket::CancelConnectLocked() {
    if (AsyncSocketConnectOp* op = m_connect) {
        m_connect = nullptr;
        m_interest = 0;
        if (op->phase == AsyncSocketConnectOp::kResolving) {
            op->cancelled = true;  // the resolution frees it
        } else {
            // While connecting, no callback holds the operation; m_connect was the only pointer to
            // it, so it is freed here.
            delete op;
        }
    }
    if (m_finishing) {
        m_finishing->cancelled = true;  // the posted completion frees it
        m_finishing = nullptr;
    }
}

bool AsyncSocket::Close() {
    PollerLock lock;
    CancelConnectLocked();
    // A loop waiting on this descriptor itself lets go of it. (Only such loops are touched here:
    // another may be gone already.)
    const uint8_t waiting = m_interest & m_selfPolled;
    if (waiting & kInterestRead) m_readLoop->WakeSockets();
    // One loop may serve both directions; it has then been woken for reading and needs no second
    // wake.
    if (waiting & kInterestWrite && !(waiting & kInterestRead && m_writeLoop == m_readLoop))
        m_writeLoop->WakeSockets();
    m_selfPolled = 0;
    m_interest = 0;
    m_writeCallback.Clear();
    m_readCallback.Clear();
    m_writeLoop = nullptr;
    m_readLoop = nullptr;
    CloseDescriptorLocked();
    return true;
}

// Starts the lookup and returns; even an immediate failure to resolve is reported through the
// callback. The mutex is released before ResolveHostAsync, and the resolution's callback takes it
// again.
int AsyncSocket::ConnectByName(const char* host, int port, const AsyncSocketConnectCallback& callback,
                               RunLoop* loop) {
    AsyncSocketConnectOp* op;
    {
        PollerLock lock;
        CancelConnectLocked();
        if (!m_ownerLoop) m_ownerLoop = RunLoop::GetCurrent();
        // Whether attempts create sockets is fixed now, from the absence of a descriptor at this
        // moment.
        op = new AsyncSocketConnectOp(this, !IsValid(), port, callback, loop ? loop : DefaultLoop());
        m_connect = op;
        m_interest = 0;
    }
    // Until the resolution is delivered only it frees the operation, even if Close runs now.
    ResolveHostAsync(host, nullptr, Callback1<addrinfo*>(&AsyncSocketConnectResolvingHost_, op), true);
    return ErrorWouldBlock;
}

void AsyncSocketConnectResolvingHost_(void* context, addrinfo* list) {
    AsyncSocketConnectOp* op = static_cast<AsyncSocketConnectOp*>(context);
    PollerLock lock;
    // This test must come before op->socket is used: a cancelled operation may outlive its socket,
    // whose destructor cancels it.
    if (op->cancelled) {
        delete op;
        return;
    }
    AsyncSocket* s = op->socket;
    op->phase = AsyncSocketConnectOp::kConnecting;
    if (!list) {
        s->FinishConnect(ErrorHostUnreachable);
        return;
    }
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        // A socket type of 0 means that the entry is not tied to one type, so it is accepted along
        // with stream entries.
        if (ai->ai_socktype != 0 && ai->ai_socktype != SOCK_STREAM) continue;
        AsyncSocketAddress* slot = nullptr;
        if (ai->ai_family == AF_INET6 && ai->ai_addrlen >= sizeof(sockaddr_in6)) {
            slot = &op->ipv6;
        } else if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            slot = &op->ipv4;
        }
        if (!slot) continue;
        // A later address of a family replaces an earlier one.
        size_t len = ai->ai_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        std::memset(&slot->address, 0, sizeof(slot->address));
        std::memcpy(&slot->address, ai->ai_addr, len);
        // A nonzero length marks the slot as an address still to be tried; TryNextAddress sets it
        // back to 0.
        slot->length = static_cast<uint8_t>(len);
        if (ai->ai_family == AF_INET6) {
            reinterpret_cast<sockaddr_in6*>(&slot->address)->sin6_port = htons(op->port);
        } else {
            reinterpret_cast<sockaddr_in*>(&slot->address)->sin_port = htons(op->port);
        }
    }
    s->TryNextAddress();
}

// Tries the stored addresses, IPv4 first, until one connects or is in progress. A slot is emptied
// as it is used, so a later call from OnPoll continues with what remains. If IPv4 is refused at
// once, its descriptor is closed and the second round takes IPv6; with both slots empty the
// connect ends as ErrorHostUnreachable.
void AsyncSocket::TryNextAddress() {
    AsyncSocketConnectOp* op = m_connect;
    if (!op) return;
    // Two rounds cover the two slots, each of which is used at most once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        AsyncSocketAddress* slot = op->ipv4.length ? &op->ipv4 : (op->ipv6.length ? &op->ipv6 : nullptr);
        if (!slot) break;
        if (!IsValid() && op->createsSockets &&
            !CreateLocked(slot->address.ss_family, SOCK_STREAM, IPPROTO_TCP)) {
            slot->length = 0;
            continue;
        }
        int rc = connect(GetDescriptor(), reinterpret_cast<const sockaddr*>(&slot->address), slot->length);
        int code = rc == 0 ? 0 : GetLastError();
        slot->length = 0;
        if (code == 0) {
            FinishConnect(0);
            return;
        }
        if (code == ErrorInProgress || code == ErrorWouldBlock) {
            m_interest = kInterestRead | kInterestWrite;  // the poller finishes it
            SocketPoller::Get().Wake();
            return;
        }
        CloseDescriptorLocked();
    }
    FinishConnect(ErrorHostUnreachable);
}

// Moves the operation from m_connect to m_finishing and posts its completion. The callback cannot
// run here because the mutex is held. When there is no loop, or it refuses the post, the operation
// is freed and no callback follows.
void AsyncSocket::FinishConnect(int result) {
    AsyncSocketConnectOp* op = m_connect;
    if (!op) return;
    m_connect = nullptr;
    m_interest = 0;
    if (op->cancelled) {
        delete op;
        return;
    }
    op->result = result;
    op->phase = AsyncSocketConnectOp::kFinishing;
    m_finishing = op;
    if (!op->loop || !op->loop->Schedule(&AsyncConnectFinish_, op, nullptr, 0, 0)) {
        m_finishing = nullptr;  // the completion loop is gone
        delete op;
    }
}

void AsyncConnectFinish_(void* context, void*) {
    AsyncSocketConnectOp* op = static_cast<AsyncSocketConnectOp*>(context);
    AsyncSocketConnectCallback callback;
    AsyncSocket* s;
    int result;
    {
        PollerLock lock;
        // As in the resolution, a cancelled operation is dropped before its socket pointer is
        // read, because that socket may be gone.
        if (op->cancelled) {
            delete op;
            return;
        }
        s = op->socket;
        if (s->m_finishing == op) s->m_finishing = nullptr;
        // Callback and result are copied so that the operation can be freed under the mutex. The
        // callback may then close the socket or start another connect without meeting the old
        // operation.
        callback = op->callback;
        result = op->result;
        delete op;
    }
    callback.Call(s, result);
}

int AsyncSocket::ConnectAddress(const AsyncSocketAddress& address, const AsyncSocketConnectCallback& callback,
                                RunLoop* loop) {
    PollerLock lock;
    // Cancelling comes before the argument check, so a call with an invalid address also ends a
    // pending connect.
    CancelConnectLocked();
    if (address.length == 0 || address.length > sizeof(address.address)) return ErrorInvalidArgument;
    bool creates = !IsValid();
    if (creates && !CreateLocked(address.address.ss_family, SOCK_STREAM, IPPROTO_TCP)) {
        int code = GetLastError();
        return code ? code : ErrorFailed;
    }
    if (!m_ownerLoop) m_ownerLoop = RunLoop::GetCurrent();
    int rc = connect(GetDescriptor(), reinterpret_cast<const sockaddr*>(&address.address), address.length);
    int code = rc == 0 ? 0 : GetLastError();
    if (code != 0 && code != ErrorInProgress && code != ErrorWouldBlock) return code;  // no callback follows
    // The port is 0 because the address already carries one. Both address slots stay empty, so if
    // this attempt fails later, TryNextAddress finds nothing to try and reports
    // ErrorHostUnreachable.
    auto* op = new AsyncSocketConnectOp(this, creates, 0, callback, loop ? loop : DefaultLoop());
    op->phase = AsyncSocketConnectOp::kConnecting;
    m_connect = op;
    // Also after an immediate success: the next pass sees the socket writable and finishes.
    m_interest = kInterestRead | kInterestWrite;
    SocketPoller::Get().Wake();
    return code;
}

void AsyncSocket::OnPoll(int flags) {
    if (m_connect) {
        // While the name is being resolved, a descriptor supplied by the caller may already be
        // registered; its events say nothing about the connect and are ignored.
        if (m_connect->phase != AsyncSocketConnectOp::kConnecting) return;
        // Ready does not mean connected: a refused connect also reports writable.
        int error = 0;
        socklen_t len = sizeof(error);
        // If the query itself fails, errno takes the place of the socket's error, so the attempt
        // counts as failed.
        if (getsockopt(GetDescriptor(), SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        if (error == 0 && (flags & (kReadable | kWritable))) {
            FinishConnect(0);
            return;
        }
        // The failed descriptor is closed first, so that TryNextAddress can create one of the next
        // address's family.
        CloseDescriptorLocked();
        TryNextAddress();
        return;
    }
    if (flags & kWritable) PostReadiness(false);
    // An exception is delivered as read readiness, since there is no separate callback for it.
    if (flags & (kReadable | kException)) PostReadiness(true);
}

void AsyncSocket::PostReadiness(bool read) {
    Ref<IRunLoopScheduled>& post = read ? m_readPost : m_writePost;
    const Callback1<void*>& cb = read ? m_readCallback : m_writeCallback;
    RunLoop* loop = read ? m_readLoop : m_writeLoop;
    // A post still outstanding stops a second one for the same direction, however often the poller
    // reports it ready.
    if (post || cb.IsEmpty() || !loop) return;
    // The registration number travels instead of the socket pointer, so that Deliver can find out
    // whether the socket is still registered before touching it.
    void* id = reinterpret_cast<void*>(static_cast<uintptr_t>(m_registration));
    post = loop->Schedule(read ? &DeliverRead : &DeliverWrite, id, nullptr, 0, 0);
    if (!post) m_interest &= static_cast<uint8_t>(~(read ? kInterestRead : kInterestWrite));  // loop is gone
}

void AsyncSocket::DeliverRead(void* context, void*) { Deliver(context, true); }
void AsyncSocket::DeliverWrite(void* context, void*) { Deliver(context, false); }

// Looks the socket up by number, copies its callback under the mutex and calls it after release.
// The callback may therefore change callbacks or close the socket, and nothing here uses the
// socket afterwards.
void AsyncSocket::Deliver(void* context, bool read) {
    uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
    Callback1<void*> cb;
    AsyncSocket* s;
    {
        PollerLock lock;
        s = lock.Poller().FindRegistration(id);
        if (!s) return;  // closed, or re-created, since the readiness was posted
        (read ? s->m_readPost : s->m_writePost).Reset();
        const uint8_t bit = read ? kInterestRead : kInterestWrite;
        // The callback may have been cleared after the post was made; the post is then used up
        // without a call.
        if (!(s->m_interest & bit)) return;
        cb = read ? s->m_readCallback : s->m_writeCallback;
        // Watched again from the poller's next set; only a select under way that left this
        // direction out has to be woken for it.
        if (s->m_leftOut & bit) {
            s->m_leftOut &= static_cast<uint8_t>(~bit);
            lock.Poller().Wake();
        }
    }
    cb.Call(s);
}

void AsyncSocket::SetCallbackLocked(bool read, const Callback1<void*>& callback, RunLoop* loop) {
    Callback1<void*>& cb = read ? m_readCallback : m_writeCallback;
    RunLoop*& where = read ? m_readLoop : m_writeLoop;
    Ref<IRunLoopScheduled>& post = read ? m_readPost : m_writePost;
    uint8_t bit = read ? kInterestRead : kInterestWrite;
    RunLoop* target = callback.IsEmpty() ? nullptr : (loop ? loop : DefaultLoop());
    bool withdrawn = false;
    // A post on the same loop is kept: Deliver reads the callback when it runs, so it picks up the
    // new one.
    if (post && target != where) {  // a readiness waiting on another loop
        post->Cancel();
        post.Reset();
        withdrawn = true;  // the direction is watched again
    }
    cb = callback;
    // These two are saved before the lines below overwrite them; where is a reference to the
    // member itself.
    RunLoop* const previous = where;
    const bool previousPolls = (m_selfPolled & bit) != 0;
    where = target;
    if (target && target->PollsSockets()) {
        m_selfPolled |= bit;
    } else {
        m_selfPolled &= static_cast<uint8_t>(~bit);
    }
    const uint8_t before = m_interest;
    if (callback.IsEmpty()) {
        m_interest &= static_cast<uint8_t>(~bit);
    } else {
        m_interest |= bit;
    }
    // The poller's sets follow the interest bits and the outstanding posts: only a change of
    // them needs a wake. A loop that polls the socket itself may be waiting without it (or on it
    // for the loop it left).
    if (m_interest != before || withdrawn || previous != target) {
        SocketPoller::Get().Wake();
        if (m_selfPolled & bit) target->WakeSockets();
        if (previousPolls && previous != target) previous->WakeSockets();
    }
}

void AsyncSocket::SetWriteCallback(const Callback1<void*>& callback, RunLoop* loop) {
    PollerLock lock;
    SetCallbackLocked(false, callback, loop);
}

void AsyncSocket::SetReadCallback(const Callback1<void*>& callback, RunLoop* loop) {
    PollerLock lock;
    SetCallbackLocked(true, callback, loop);
}

void AsyncSocket::ClearWriteCallback() { SetWriteCallback(Callback1<void*>(), nullptr); }

void AsyncSocket::ClearReadCallback() { SetReadCallback(Callback1<void*>(), nullptr); }

RunLoop* AsyncSocket::GetOwnerLoop() const {
    PollerLock lock;
    return m_ownerLoop;
}

bool AsyncSocket::IsConnecting() const {
    PollerLock lock;
    // This turns false once the outcome is known, even if the completion callback has not run yet.
    return m_connect != nullptr;
}

uint8_t AsyncSocket::GetInterest() const {
    PollerLock lock;
    return m_interest;
}

}  // namespace tw
