#pragma once

#include <cstdint>

#include "framework/net/AsyncSocket.h"

namespace tw {

// One pending connect of an AsyncSocket. Whoever holds it frees it: the resolution while
// the name is being looked up, the socket while connect() is in progress, the posted
// completion once it has finished. Cancelling marks it for the holder, which then frees
// it without calling back.
class AsyncSocketConnectOp {
  public:
    enum Phase { kResolving, kConnecting, kFinishing };

    AsyncSocketConnectOp(AsyncSocket* s, bool creates, int p, const AsyncSocketConnectCallback& cb,
                         RunLoop* l);
    ~AsyncSocketConnectOp();
    AsyncSocketConnectOp(const AsyncSocketConnectOp&) = delete;
    AsyncSocketConnectOp& operator=(const AsyncSocketConnectOp&) = delete;

    AsyncSocket* socket;
    bool cancelled;
    bool createsSockets;  // the socket had no descriptor: each attempt makes one
    uint16_t port;        // host byte order
    AsyncSocketAddress ipv4;
    AsyncSocketAddress ipv6;
    AsyncSocketConnectCallback callback;
    RunLoop* loop;  // where the completion runs
    int result;
    Phase phase;
};

}  // namespace tw
