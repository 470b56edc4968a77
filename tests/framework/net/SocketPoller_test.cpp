// The socket poller: posts at most one readiness per direction, withdraws it on close,
// refuses descriptors it cannot watch, and lets the process exit while it runs.
#include "framework/net/SocketPoller.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "framework/core/ErrorCodes.h"
#include "framework/net/AsyncSocket.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/Resolver.h"
#include "tests/framework/net/SocketTestKit.h"

namespace {

using nettest::Listener;
using nettest::Outcome;
using nettest::PumpUntil;
using tw::AsyncSocket;
using tw::HostRunLoop;
using tw::SocketPoller;

// Waits (without running anything on the main loop) until the poller has gone round `passes` times.
void WaitForPasses(uint64_t passes) {
    uint64_t target = SocketPoller::Get().PassCount() + passes;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SocketPoller::Get().PassCount() < target && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Counter {
    int calls = 0;
    static void On(void* ctx, void*) { ++static_cast<Counter*>(ctx)->calls; }
    tw::Callback1<void*> Callback() { return tw::Callback1<void*>(&On, this); }
};

class SocketPollerTest : public testing::Test {
  protected:
    void SetUp() override {
        main = HostRunLoop::GetMainLoop();
        main->RunPending();
        ASSERT_TRUE(listener.Listen(AF_INET));
    }
    // Connects `sock` to the listener and answers the peer's descriptor.
    int Connect(AsyncSocket& sock) {
        Outcome outcome;
        sock.ConnectByName("127.0.0.1", listener.port, outcome.Callback(), nullptr);
        if (!PumpUntil([&] { return outcome.done; }) || outcome.code != 0) return -1;
        return listener.Accept();
    }

    HostRunLoop* main = nullptr;
    Listener listener;
};

TEST_F(SocketPollerTest, SlowOwnerGetsOneReadinessPostPerDirectionNotOnePerPass) {
    AsyncSocket sock;
    int peer = Connect(sock);
    ASSERT_GE(peer, 0);
    Counter reads;
    sock.SetReadCallback(reads.Callback(), nullptr);  // never reads: the socket stays readable
    ASSERT_EQ(3, send(peer, "abc", 3, 0));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (main->PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // While the post waits, the poller blocks in select() instead of seeing the same
    // readiness again: a few passes in 300 ms, not thousands.
    uint64_t passes = SocketPoller::Get().PassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(SocketPoller::Get().PassCount() - passes, 20u);
    EXPECT_EQ(1u, main->PendingCount());
    main->RunPending();
    EXPECT_EQ(1, reads.calls);
    // Once delivered, readiness that is still there is reported again.
    ASSERT_TRUE(PumpUntil([&] { return reads.calls >= 3; }));

    // A socket that stays writable gets its write callback again after each delivery.
    sock.ClearReadCallback();
    Counter writes;
    sock.SetWriteCallback(writes.Callback(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return writes.calls >= 3; }));
    sock.Close();
    close(peer);
}

TEST_F(SocketPollerTest, CloseWithdrawsReadinessNotYetDeliveredAndANewSocketOnTheSameDescriptorGetsNone) {
    AsyncSocket first;
    int peer = Connect(first);
    ASSERT_GE(peer, 0);
    Counter stale;
    first.SetReadCallback(stale.Callback(), nullptr);
    ASSERT_EQ(1, send(peer, "x", 1, 0));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (main->PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, main->PendingCount());
    int oldFd = first.GetDescriptor();
    first.Close();
    EXPECT_EQ(0u, main->PendingCount());  // withdrawn, not merely skipped later

    // The kernel hands out the lowest free number, so the new socket normally reuses the old
    // descriptor; another thread of the process may take it first, and then only the withdrawal
    // itself is checked.
    AsyncSocket second;
    ASSERT_TRUE(second.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    int secondPeer = Connect(second);  // connected, and its peer sends nothing
    ASSERT_GE(secondPeer, 0);
    RecordProperty("descriptor_reused", second.GetDescriptor() == oldFd ? "yes" : "no");
    Counter fresh;
    second.SetReadCallback(fresh.Callback(), nullptr);
    WaitForPasses(2);
    main->RunPending();
    EXPECT_EQ(0, stale.calls);
    EXPECT_EQ(0, fresh.calls);
    close(peer);
    close(secondPeer);
}

TEST_F(SocketPollerTest, RegisteringTwiceChangesNothing) {
    AsyncSocket sock;
    ASSERT_TRUE(sock.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    SocketPoller& poller = SocketPoller::Get();
    EXPECT_TRUE(poller.IsRegistered(&sock));
    EXPECT_TRUE(poller.Register(&sock));
    poller.Unregister(&sock);
    EXPECT_FALSE(poller.IsRegistered(&sock));
    poller.Unregister(&sock);
}

int OpenDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

TEST_F(SocketPollerTest, DescriptorsTooHighForSelectAreRefusedWithoutLeaking) {
    rlimit rl;
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &rl));
    rlimit raised = rl;
    if (raised.rlim_cur < FD_SETSIZE + 64)
        raised.rlim_cur = std::min<rlim_t>(raised.rlim_max, FD_SETSIZE + 64);
    if (raised.rlim_cur < FD_SETSIZE + 8) GTEST_SKIP() << "descriptor limit too low to reach FD_SETSIZE";
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &raised));
    // Fill every number below FD_SETSIZE so the next socket lands at or above it.
    std::vector<int> fillers;
    for (;;) {
        int fd = dup(0);
        if (fd < 0) break;
        if (fd >= FD_SETSIZE) {
            close(fd);
            break;
        }
        fillers.push_back(fd);
    }
    int before = OpenDescriptors();
    AsyncSocket sock;
    EXPECT_FALSE(sock.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_FALSE(sock.IsValid());
    EXPECT_EQ(before, OpenDescriptors());
    // A connect that must create its descriptor fails the same way instead of watching it.
    Outcome outcome;
    sock.ConnectByName("127.0.0.1", listener.port, outcome.Callback(), nullptr);
    bool done = PumpUntil([&] { return outcome.done; });
    int after = OpenDescriptors();
    for (int fd : fillers) close(fd);
    setrlimit(RLIMIT_NOFILE, &rl);
    ASSERT_TRUE(done);
    EXPECT_EQ(tw::ErrorHostUnreachable, outcome.code);
    EXPECT_EQ(before, after);
}

// The poller and the resolver keep running while the process exits: that must not crash it.
void ExitWhileThreadsRun(int port) {
    static AsyncSocket busy;  // destroyed by exit() while the poller may be looking at it
    static Outcome outcome;
    busy.ConnectByName("127.0.0.1", port, outcome.Callback(), nullptr);
    static AsyncSocket idle;
    idle.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    idle.SetWriteCallback(tw::Callback1<void*>([](void*, void*) {}, nullptr), nullptr);
    tw::ResolveHostAsync("no-such-host.invalid", nullptr,
                         tw::Callback1<addrinfo*>([](void*, addrinfo*) {}, nullptr), true);
    HostRunLoop::GetMainLoop()->WaitAndRunPending(20);
    std::exit(0);
}

TEST_F(SocketPollerTest, ProcessExitsCleanlyWhilePollerAndResolverRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWhileThreadsRun(listener.port), testing::ExitedWithCode(0), "");
}

}  // namespace
