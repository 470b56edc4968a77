#pragma once
// Small kit for the socket tests: a blocking loopback listener, a main-loop pump and a
// connect-outcome recorder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "framework/net/AsyncSocket.h"
#include "framework/net/HostRunLoop.h"

namespace nettest {

using tw::AsyncSocket;
using tw::HostRunLoop;

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        HostRunLoop::GetMainLoop()->WaitAndRunPending(20);
    }
    return true;
}

// A plain blocking listener on a loopback address.
class Listener {
  public:
    ~Listener() {
        if (fd >= 0) close(fd);
    }
    bool Listen(int family) {
        fd = socket(family, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_storage ss{};
        socklen_t len;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof(*a);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof(*a);
        }
        if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 8) != 0) return false;
        getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
        return true;
    }
    int Accept(int timeoutMs = 10000) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return -1;
        return accept(fd, nullptr, nullptr);
    }
    int fd = -1;
    int port = 0;
};

// A port on which nothing listens: bound once, then released.
inline int RefusingPort() {
    Listener l;
    if (!l.Listen(AF_INET)) return 0;
    return l.port;
}

struct Outcome {
    bool done = false;
    int code = 1;
    int calls = 0;
    std::thread::id thread;
    AsyncSocket* socket = nullptr;

    tw::AsyncSocketConnectCallback Callback() { return tw::AsyncSocketConnectCallback(&On, this); }
    static void On(void* ctx, AsyncSocket* s, int code) {
        auto* o = static_cast<Outcome*>(ctx);
        o->done = true;
        o->code = code;
        ++o->calls;
        o->thread = std::this_thread::get_id();
        o->socket = s;
    }
};

}  // namespace nettest
