#pragma once

#include <netdb.h>
#include <netinet/in.h>

#include <cstdint>

#include "framework/core/Callback.h"
#include "framework/core/Ref.h"
#include "framework/net/RunLoop.h"
#include "framework/net/Socket.h"

namespace tw {

class AsyncSocket;
class AsyncSocketConnectOp;

// Completion of a connect: (socket, result) with 0 for success or a framework code
// (ErrorHostUnreachable when the name did not resolve or no address could be connected).
using AsyncSocketConnectCallback = Callback2<AsyncSocket*, int>;

// One address to connect to: length (0 = empty) and the socket address.
struct AsyncSocketAddress {
    uint8_t length = 0;
    sockaddr_storage address{};
};

// A non-blocking socket watched by the process's socket poller. Readiness arrives as
// callbacks (argument: this socket) on run loops, never on the poller's thread:
//   sock.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);     // or let ConnectByName create it
//   sock.ConnectByName("127.0.0.1", 8000, AsyncSocketConnectCallback(&OnConnected, this), nullptr);
//   ... in OnConnected(ctx, sock, 0): sock->SetReadCallback(Callback1<void*>(&OnReadable, ctx), nullptr);
// A readiness callback is posted at most once at a time per direction: the socket is
// watched again for that direction after the callback has run, so a slow owner does not
// make the poller spin. Read until the call would block (ErrorWouldBlock), or expect the
// next callback once the callback has returned.
// Use a socket from its owner's thread (the loop its callbacks run on); Close, or the
// destructor, withdraws every readiness not yet delivered and cancels a pending connect.
class AsyncSocket : public Socket {
  public:
    enum { kReadable = 1, kWritable = 2, kException = 4 };
    enum { kInterestRead = 1, kInterestWrite = 2 };

    AsyncSocket();
    ~AsyncSocket() override;

    // A non-blocking descriptor, registered with the poller; the calling thread's current
    // loop becomes the owner loop. False (no descriptor left open) when socket() or the
    // non-blocking mode fails, or the descriptor is too high for the poller.
    bool Create(int family, int type, int protocol);
    // Cancels a pending connect, withdraws the callbacks and closes; always true.
    bool Close() override;

    // Resolves `host`, then tries its IPv4 address, then its IPv6 address. Always answers
    // ErrorWouldBlock (-2); the outcome arrives through `callback` on `loop` (null: the
    // owner loop, else the current loop). Without a descriptor each attempt creates one
    // of the address's family. A connect already pending is cancelled first.
    int ConnectByName(const char* host, int port, const AsyncSocketConnectCallback& callback, RunLoop* loop);
    // Connects to one address: 0, ErrorInProgress or ErrorWouldBlock (the outcome then
    // arrives through `callback`), or another framework code (no callback follows).
    int ConnectAddress(const AsyncSocketAddress& address, const AsyncSocketConnectCallback& callback,
                       RunLoop* loop);

    // Sets the callback (loop null: the owner loop, else the current loop); an empty
    // callback clears the interest.
    void SetWriteCallback(const Callback1<void*>& callback, RunLoop* loop);
    void SetReadCallback(const Callback1<void*>& callback, RunLoop* loop);
    void ClearWriteCallback();
    void ClearReadCallback();

    // Readiness from the poller (kReadable | kWritable | kException); poller thread only.
    void OnPoll(int flags);

    RunLoop* GetOwnerLoop() const;
    bool IsConnecting() const;
    uint8_t GetInterest() const;

    // Connect operations alive in the process (pending, resolving or being delivered).
    static int LiveConnectOps();

  private:
    friend class SocketPoller;
    friend class AsyncSocketConnectOp;
    friend void AsyncSocketConnectResolvingHost_(void* context, addrinfo* list);
    friend void AsyncConnectFinish_(void* context, void* arg);

    // All of these run with the poller mutex held.
    bool CreateLocked(int family, int type, int protocol);
    void CloseDescriptorLocked();
    void CancelConnectLocked();
    void TryNextAddress();
    void FinishConnect(int result);
    void PostReadiness(bool read);
    void SetCallbackLocked(bool read, const Callback1<void*>& callback, RunLoop* loop);
    RunLoop* DefaultLoop() const;
    // The interest bits whose callbacks run on a loop that polls this socket itself (none while
    // a connect is under way: the poller finishes connects).
    uint8_t SelfPolledLocked() const;

    static void DeliverRead(void* context, void* arg);
    static void DeliverWrite(void* context, void* arg);
    static void Deliver(void* context, bool read);

    RunLoop* m_ownerLoop;
    AsyncSocketConnectOp* m_connect;    // pending: resolving or connecting
    AsyncSocketConnectOp* m_finishing;  // finished, completion posted and not yet run
    uint8_t m_interest;
    Callback1<void*> m_writeCallback;
    RunLoop* m_writeLoop;
    Callback1<void*> m_readCallback;
    RunLoop* m_readLoop;

    // Poller bookkeeping (poller mutex).
    uint64_t m_registration;  // 0 when not registered
    int m_registeredFd;
    Ref<IRunLoopScheduled> m_readPost;  // outstanding posts, withdrawn on close
    Ref<IRunLoopScheduled> m_writePost;
    uint8_t m_leftOut;  // interest bits the select under way leaves out (their post is outstanding)
    // Interest bits whose callback loop polls the socket itself, noted when the callback is set:
    // the poller never asks a loop that may be gone. Such a loop must outlive its sockets (the
    // host's main loop is never destroyed).
    uint8_t m_selfPolled;
};

// The resolution callback of AsyncSocket::ConnectByName (context: the connect operation).
void AsyncSocketConnectResolvingHost_(void* context, addrinfo* list);
// Runs a connect's completion callback on its loop (context: the connect operation).
void AsyncConnectFinish_(void* context, void* arg);

}  // namespace tw
