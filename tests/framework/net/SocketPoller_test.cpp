// The socket poller: posts at most one readiness per direction, withdraws it on close,
// refuses descriptors it cannot watch, and lets the process exit while it runs; the main loop
// watches its own sockets the same way without the poller's thread.
#include "framework/net/SocketPoller.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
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

// Counts callbacks; they may run on a loop thread while the test reads.
struct Counter {
    std::atomic<int> calls{0};
    static void On(void* ctx, void*) { ++static_cast<Counter*>(ctx)->calls; }
    tw::Callback1<void*> Callback() { return tw::Callback1<void*>(&On, this); }
};

// A loop on a thread of its own that is busy (held in one of its callbacks) until released: an
// owner too slow to take its readiness. Its sockets are the poller thread's to watch.
class HeldLoop {
  public:
    HeldLoop() : loop_(HostRunLoop::CreateThreaded()) {
        loop_->Schedule(
            [](void* ctx, void*) {
                auto* self = static_cast<HeldLoop*>(ctx);
                std::unique_lock<std::mutex> lock(self->mutex_);
                self->holding_ = true;
                self->cv_.notify_all();
                self->cv_.wait(lock, [&] { return self->released_; });
            },
            this, 0, 0);
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return holding_; });  // its queue is empty from here on
    }
    ~HeldLoop() {
        Release();
        loop_.reset();
    }
    HostRunLoop* Loop() { return loop_.get(); }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool holding_ = false;
    bool released_ = false;
    std::unique_ptr<HostRunLoop> loop_;
};

bool WaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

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
    HeldLoop held;
    Counter reads;
    sock.SetReadCallback(reads.Callback(), held.Loop());  // never reads: the socket stays readable
    ASSERT_EQ(3, send(peer, "abc", 3, 0));
    ASSERT_TRUE(WaitUntil([&] { return held.Loop()->PendingCount() > 0; }));
    // While the post waits, the poller blocks in select() instead of seeing the same
    // readiness again: a few passes in 300 ms, not thousands.
    uint64_t passes = SocketPoller::Get().PassCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(SocketPoller::Get().PassCount() - passes, 20u);
    EXPECT_EQ(1u, held.Loop()->PendingCount());
    EXPECT_EQ(0, reads.calls);
    held.Release();
    // Once delivered, readiness that is still there is reported again.
    ASSERT_TRUE(WaitUntil([&] { return reads.calls >= 3; }));

    // A socket that stays writable gets its write callback again after each delivery.
    sock.ClearReadCallback();
    Counter writes;
    sock.SetWriteCallback(writes.Callback(), held.Loop());
    ASSERT_TRUE(WaitUntil([&] { return writes.calls >= 3; }));
    sock.Close();
    close(peer);
}

TEST_F(SocketPollerTest, CloseWithdrawsReadinessNotYetDeliveredAndANewSocketOnTheSameDescriptorGetsNone) {
    HeldLoop held;
    AsyncSocket first;
    int peer = Connect(first);
    ASSERT_GE(peer, 0);
    Counter stale;
    first.SetReadCallback(stale.Callback(), held.Loop());
    ASSERT_EQ(1, send(peer, "x", 1, 0));
    ASSERT_TRUE(WaitUntil([&] { return held.Loop()->PendingCount() > 0; }));
    ASSERT_EQ(1u, held.Loop()->PendingCount());
    int oldFd = first.GetDescriptor();
    first.Close();
    EXPECT_EQ(0u, held.Loop()->PendingCount());  // withdrawn, not merely skipped later

    // The kernel hands out the lowest free number, so the new socket normally reuses the old
    // descriptor; another thread of the process may take it first, and then only the withdrawal
    // itself is checked.
    AsyncSocket second;
    ASSERT_TRUE(second.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    int secondPeer = Connect(second);  // connected, and its peer sends nothing
    ASSERT_GE(secondPeer, 0);
    RecordProperty("descriptor_reused", second.GetDescriptor() == oldFd ? "yes" : "no");
    Counter fresh;
    second.SetReadCallback(fresh.Callback(), held.Loop());
    WaitForPasses(2);
    held.Release();
    ASSERT_TRUE(WaitUntil([&] { return held.Loop()->PendingCount() == 0; }));
    WaitForPasses(2);
    EXPECT_EQ(0, stale.calls);
    EXPECT_EQ(0, fresh.calls);
    second.Close();
    close(peer);
    close(secondPeer);
}

// The main loop watches its own sockets: a reply wakes its wait directly, and the poller's thread
// takes no part (it neither goes round for the reply nor is woken to watch the socket again).
TEST_F(SocketPollerTest, MainLoopWaitTakesItsSocketsRepliesWithoutThePollerThread) {
    AsyncSocket sock;
    int peer = Connect(sock);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(main->PollsSockets());
    struct Echo {
        int replies = 0;
        static void On(void* ctx, void* arg) {
            char buf[16];
            while (static_cast<AsyncSocket*>(arg)->Recv(buf, sizeof buf, 0) > 0)
                ++static_cast<Echo*>(ctx)->replies;
        }
    } echo;
    sock.SetReadCallback(tw::Callback1<void*>(&Echo::On, &echo), nullptr);
    std::thread server([peer] {
        char c;
        while (recv(peer, &c, 1, 0) == 1) send(peer, &c, 1, 0);
    });
    const int kRounds = 200;
    const uint64_t passes = SocketPoller::Get().PassCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(1, sock.Send("q", 1, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (echo.replies <= i && std::chrono::steady_clock::now() < deadline)
            main->WaitAndRunPending(1000);
        ASSERT_EQ(i + 1, echo.replies);
    }
    // Without replies to watch the poller only goes round on its select time-out.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_LE(SocketPoller::Get().PassCount() - passes,
              static_cast<uint64_t>(elapsed / (SocketPoller::kSelectTimeoutMicros / 1000) + 3))
        << kRounds << " round trips in " << elapsed << " ms";
    sock.Close();
    shutdown(peer, SHUT_RDWR);
    server.join();
    close(peer);
}

// On the main loop a socket that stays readable is reported once per drain, and a socket closed
// by an earlier callback of the same drain gets nothing.
TEST_F(SocketPollerTest, MainLoopReportsOncePerDrainAndCloseInACallbackWithdrawsTheRest) {
    AsyncSocket a, b;
    int peerA = Connect(a), peerB = Connect(b);
    ASSERT_GE(peerA, 0);
    ASSERT_GE(peerB, 0);
    Counter slow;
    a.SetReadCallback(slow.Callback(), nullptr);  // never reads
    ASSERT_EQ(1, send(peerA, "a", 1, 0));
    ASSERT_TRUE(PumpUntil([&] { return slow.calls == 1; }));
    for (int drain = 2; drain <= 4; ++drain) {
        main->WaitAndRunPending(1000);
        EXPECT_EQ(drain, slow.calls);
    }
    EXPECT_EQ(0u, main->PendingCount());

    // Both readable when the drain looks; a's callback runs first (a was registered first) and
    // closes b, whose readiness was found in the same look.
    struct Closer {
        AsyncSocket* victim;
        int calls = 0;
        static void On(void* ctx, void* arg) {
            auto* self = static_cast<Closer*>(ctx);
            ++self->calls;
            char buf[8];
            while (static_cast<AsyncSocket*>(arg)->Recv(buf, sizeof buf, 0) > 0) {
            }
            self->victim->Close();
        }
    } closer{&b};
    Counter stale;
    a.SetReadCallback(tw::Callback1<void*>(&Closer::On, &closer), nullptr);
    b.SetReadCallback(stale.Callback(), nullptr);
    ASSERT_EQ(1, send(peerB, "b", 1, 0));
    pollfd both[] = {{a.GetDescriptor(), POLLIN, 0}, {b.GetDescriptor(), POLLIN, 0}};
    ASSERT_TRUE(WaitUntil([&] { return poll(both, 2, 0) == 2; }));
    main->RunPending();
    EXPECT_EQ(1, closer.calls);
    EXPECT_FALSE(b.IsValid());
    for (int i = 0; i < 3; ++i) main->WaitAndRunPending(10);
    EXPECT_EQ(0, stale.calls);
    a.Close();
    close(peerA);
    close(peerB);
}

// The hand-off between threads (run under ThreadSanitizer too): replies on a main-loop socket,
// posts from another thread and a socket whose callbacks run on a loop thread (the poller's to
// watch) all at once. Every wait of the main loop must end when its work comes, never by running
// out its time (a lost wake-up).
TEST_F(SocketPollerTest, RepliesAndPostsFromOtherThreadsWakeTheWaitingMainLoop) {
    AsyncSocket mainSock, threadSock;
    int mainPeer = Connect(mainSock), threadPeer = Connect(threadSock);
    ASSERT_GE(mainPeer, 0);
    ASSERT_GE(threadPeer, 0);
    auto echo = [](int fd) {
        return std::thread([fd] {
            char c;
            while (recv(fd, &c, 1, 0) == 1) send(fd, &c, 1, 0);
        });
    };
    std::thread mainServer = echo(mainPeer), threadServer = echo(threadPeer);

    struct Replies {
        std::atomic<int> count{0};
        static void On(void* ctx, void* arg) {
            char buf[16];
            for (int n; (n = static_cast<AsyncSocket*>(arg)->Recv(buf, sizeof buf, 0)) > 0;)
                static_cast<Replies*>(ctx)->count += n;
        }
    } mainReplies, threadReplies;
    std::unique_ptr<HostRunLoop> other(HostRunLoop::CreateThreaded());
    mainSock.SetReadCallback(tw::Callback1<void*>(&Replies::On, &mainReplies), nullptr);
    threadSock.SetReadCallback(tw::Callback1<void*>(&Replies::On, &threadReplies), other.get());

    const int kRounds = 300, kPosts = 300;
    std::atomic<int> posts{0};
    std::thread poster([&] {
        for (int i = 0; i < kPosts; ++i) {
            main->Schedule([](void* ctx, void*) { ++*static_cast<std::atomic<int>*>(ctx); }, &posts, 0, 0);
            // Spread out, so that many land in the middle of a wait, also after the round trips.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 ? 2 : 0));
        }
    });
    // The loop thread's socket plays its own round trips meanwhile.
    std::thread threadClient([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (send(threadSock.GetDescriptor(), "t", 1, MSG_NOSIGNAL) != 1) return;
            if (!WaitUntil([&] { return threadReplies.count > i; })) return;
        }
    });

    int64_t longestWaitMs = 0;
    auto timedWait = [&] {
        const auto start = std::chrono::steady_clock::now();
        main->WaitAndRunPending(5000);
        longestWaitMs = std::max<int64_t>(
            longestWaitMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    };
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_EQ(1, mainSock.Send("m", 1, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (mainReplies.count <= i && std::chrono::steady_clock::now() < deadline) timedWait();
        ASSERT_EQ(i + 1, mainReplies.count);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (posts < kPosts && std::chrono::steady_clock::now() < deadline) timedWait();
    poster.join();
    threadClient.join();
    EXPECT_EQ(kPosts, posts.load());
    EXPECT_EQ(kRounds, threadReplies.count.load());
    EXPECT_LT(longestWaitMs, 2500);

    mainSock.Close();
    other.reset();  // its thread is joined: nothing reads the socket any more
    threadSock.Close();
    shutdown(mainPeer, SHUT_RDWR);
    shutdown(threadPeer, SHUT_RDWR);
    mainServer.join();
    threadServer.join();
    close(mainPeer);
    close(threadPeer);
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
