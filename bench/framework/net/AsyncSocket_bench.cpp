// Latency from a peer's send to the owner's read callback, with 1 and 200 watched sockets,
// against a bare send + poll + recv on one loopback connection measured in the same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "framework/net/AsyncSocket.h"
#include "framework/net/HostRunLoop.h"
#include "bench/Ratios.h"

namespace {

using Clock = std::chrono::steady_clock;

// The port in the zeroed address is 0, so the kernel picks a free one, and getsockname reads that
// choice back for the caller in host byte order. The caller owns the returned descriptor. If bind
// or listen fails, the result is -1 and *port keeps its old value.
int ListenLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 256) != 0) return -1;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// Switches off Nagle's algorithm, which could otherwise hold back a one-byte send while earlier
// data is still unacknowledged and add that wait to the measured latency.
void NoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// Both ends of one connection. The callbacks keep the address of the object as their context, so
// it must not move; that is why the benchmark holds pairs through unique_ptr in a vector that
// grows.
struct Pair {
    tw::AsyncSocket sock;
    int peer = -1;
    bool connected = false;
    bool got = false;
};

void OnConnected(void* ctx, tw::AsyncSocket*, int code) { static_cast<Pair*>(ctx)->connected = code == 0; }

// Reads until Recv has nothing more to give, so no byte of this round is left over to raise the
// flag in a later one.
void OnReadable(void* ctx, void* arg) {
    auto* p = static_cast<Pair*>(ctx);
    char buf[64];
    while (static_cast<tw::AsyncSocket*>(arg)->Recv(buf, sizeof(buf), 0) > 0) p->got = true;
}

// The flag is taken by reference because callbacks run by the loop change it between passes. If it
// is already true, the loop is not run at all.
void Pump(const bool& flag) {
    tw::HostRunLoop* main = tw::HostRunLoop::GetMainLoop();
    while (!flag) main->WaitAndRunPending(100);
}

void BM_PeerSendToReadCallback(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    int port = 0;
    int listener = ListenLoopback(&port);
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < count; ++i) {
        pairs.emplace_back(new Pair());
        Pair& p = *pairs.back();
        // Pairs are set up one at a time. The kernel completes the handshake from the listen
        // backlog, so the connect callback can arrive before accept is called, and the accept that
        // follows returns the peer of this very pair.
        p.sock.ConnectByName("127.0.0.1", port, tw::AsyncSocketConnectCallback(&OnConnected, &p), nullptr);
        Pump(p.connected);
        p.peer = accept(listener, nullptr, nullptr);
        NoDelay(p.peer);
        p.sock.SetReadCallback(tw::Callback1<void*>(&OnReadable, &p), nullptr);
    }
    std::vector<double> lat;
    size_t next = 0;
    for (auto _ : state) {
        Pair& p = *pairs[next++ % pairs.size()];
        // Must be cleared before the send. A flag left over from this pair's previous turn would
        // end Pump at once and record a latency without any delivery.
        p.got = false;
        auto t0 = Clock::now();
        if (send(p.peer, "x", 1, 0) != 1) state.SkipWithError("send failed");
        Pump(p.got);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        lat.push_back(us);
        // The library expects seconds, so 250 microseconds are passed as 0.00025.
        state.SetIterationTime(us / 1e6);
    }
    std::sort(lat.begin(), lat.end());
    if (!lat.empty()) {
        state.counters["p50_us"] = lat[lat.size() / 2];
        // Picks from the sorted samples by index: with 1,000 samples this is element 990, and with
        // a single one element 0.
        state.counters["p99_us"] = lat[lat.size() * 99 / 100];
    }
    for (auto& p : pairs) {
        p->sock.Close();
        close(p->peer);
    }
    close(listener);
}
BENCHMARK(BM_PeerSendToReadCallback)->Arg(1)->Arg(200)->UseManualTime();

// Reference: the kernel's own round through loopback, without poller or run loop.
void BM_ReferenceSendPollRecv(benchmark::State& state) {
    int port = 0;
    int listener = ListenLoopback(&port);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect returns once the backlog holds the connection, so one thread can connect
    // first and accept afterwards.
    connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    int peer = accept(listener, nullptr, nullptr);
    NoDelay(peer);
    std::vector<double> lat;
    for (auto _ : state) {
        auto t0 = Clock::now();
        send(peer, "x", 1, 0);
        pollfd pf{client, POLLIN, 0};
        poll(&pf, 1, 1000);
        char c;
        recv(client, &c, 1, 0);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        lat.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    std::sort(lat.begin(), lat.end());
    if (!lat.empty()) {
        state.counters["p50_us"] = lat[lat.size() / 2];
        state.counters["p99_us"] = lat[lat.size() * 99 / 100];
    }
    close(client);
    close(peer);
    close(listener);
}
BENCHMARK(BM_ReferenceSendPollRecv)->UseManualTime();

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS()
