// AsyncSocket against real peers on 127.0.0.1 and ::1; callbacks are pumped on the main loop.
#include "framework/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/core/ErrorCodes.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/Resolver.h"
#include "framework/net/SocketPoller.h"
#include "tests/framework/net/SocketTestKit.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using nettest::Listener;
using nettest::Outcome;
using nettest::PumpUntil;
using nettest::RefusingPort;
using tw::AsyncSocket;
using tw::HostRunLoop;

// Reads everything available into `data` each time the socket is readable.
struct Reader {
    std::string data;
    // Set once Recv returns 0, the sign that the peer has closed its side.
    bool peerClosed = false;
    int calls = 0;
    std::thread::id thread;
    // The ctx argument is the Reader given at registration, and arg is the socket that became
    // readable.
    static void On(void* ctx, void* arg) {
        auto* r = static_cast<Reader*>(ctx);
        auto* s = static_cast<AsyncSocket*>(arg);
        ++r->calls;
        r->thread = std::this_thread::get_id();
        char buf[256];
        // One call may find more than a buffer's worth, so it reads until Recv returns 0 or less.
        // A negative result ends this round without marking the peer as closed.
        for (;;) {
            int n = s->Recv(buf, sizeof(buf), 0);
            if (n > 0) {
                r->data.append(buf, n);
                continue;
            }
            if (n == 0) r->peerClosed = true;
            break;
        }
        // A socket whose peer has closed stays readable, so a callback left in place would be
        // called again and again with nothing to read.
        if (r->peerClosed) s->ClearReadCallback();
    }
};

class AsyncSocketTest : public testing::Test {
  protected:
    void TearDown() override {
        // Let posts of this test run out so that nothing reaches the next one.
        HostRunLoop::GetMainLoop()->RunPending();
        // Connect operations are counted across sockets, so one left over is reported in the test
        // that caused it and not in a later one.
        EXPECT_EQ(0, AsyncSocket::LiveConnectOps());
    }
};

// Walks one connection through its whole life for each host: connect, read, write, the peer's
// close and the socket's own close. Thread ids are compared to show that the callbacks run on the
// thread that pumps the loop.
TEST_F(AsyncSocketTest, ConnectsReadsAndWritesWithLoopbackPeersOnTheOwnersLoop) {
    struct Case {
        const char* host;
        int family;
    } cases[] = {{"127.0.0.1", AF_INET}, {"::1", AF_INET6}, {"localhost", AF_INET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        if (c.family == AF_INET6 && !loopback::LoopbackPeer::HasIPv6Loopback()) continue;
        Listener listener;
        ASSERT_TRUE(listener.Listen(c.family));
        AsyncSocket sock;
        Outcome outcome;
        // Even a numeric host goes through the look-up, so the call cannot finish at once and the
        // result comes through the callback.
        EXPECT_EQ(tw::ErrorWouldBlock,
                  sock.ConnectByName(c.host, listener.port, outcome.Callback(), nullptr));
        // The look-up answers on this thread's loop: pump it; the kernel completes the
        // handshake before accept().
        ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
        int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        EXPECT_EQ(0, outcome.code);
        EXPECT_EQ(&sock, outcome.socket);
        EXPECT_EQ(std::this_thread::get_id(), outcome.thread);
        EXPECT_FALSE(sock.IsConnecting());

        // sockaddr_storage has room for both address families, so the same call serves the IPv4
        // and IPv6 cases.
        sockaddr_storage ss{};
        socklen_t len = sizeof(ss);
        ASSERT_TRUE(sock.GetSockName(reinterpret_cast<sockaddr*>(&ss), &len));
        EXPECT_EQ(c.family, ss.ss_family);

        Reader reader;
        sock.SetReadCallback(tw::Callback1<void*>(&Reader::On, &reader), nullptr);
        ASSERT_EQ(5, send(peer, "hello", 5, 0));
        ASSERT_TRUE(PumpUntil([&] { return reader.data == "hello"; }));
        EXPECT_EQ(std::this_thread::get_id(), reader.thread);

        // A connected socket with room in its send buffer stays writable, so the callback removes
        // itself after one send. Without that, calls could pass 1 and the peer could receive
        // "world" more than once.
        struct Writer {
            int calls = 0;
            static void On(void* ctx, void* arg) {
                auto* w = static_cast<Writer*>(ctx);
                auto* s = static_cast<AsyncSocket*>(arg);
                ++w->calls;
                EXPECT_EQ(5, s->Send("world", 5, 0));
                s->ClearWriteCallback();
            }
        } writer;
        sock.SetWriteCallback(tw::Callback1<void*>(&Writer::On, &writer), nullptr);
        // Zero filling ends the five received bytes with a NUL, which EXPECT_STREQ needs.
        char buf[8] = {};
        pollfd p{peer, POLLIN, 0};
        // The zero timeout keeps poll from blocking: this same thread must go on pumping the loop
        // for the write callback to run at all.
        ASSERT_TRUE(PumpUntil([&] { return poll(&p, 1, 0) == 1; }));
        ASSERT_EQ(5, recv(peer, buf, sizeof(buf), 0));
        EXPECT_STREQ("world", buf);
        EXPECT_EQ(1, writer.calls);

        close(peer);
        ASSERT_TRUE(PumpUntil([&] { return reader.peerClosed; }));
        EXPECT_TRUE(sock.Close());
        EXPECT_FALSE(sock.IsValid());
    }
}

TEST_F(AsyncSocketTest, CallbacksOfASocketMadeOnALoopThreadRunOnThatThread) {
    Listener listener;
    ASSERT_TRUE(listener.Listen(AF_INET));
    std::unique_ptr<tw::RunLoop> loop(tw::RunLoop::CreateNew());
    // Shared between the test's thread and the loop's thread; the mutex guards the outcome, the
    // thread id and the done flag.
    struct Ctx {
        AsyncSocket sock;
        Outcome outcome;
        std::mutex m;
        std::thread::id loopThread;
        int port;
        bool done = false;
    } ctx;
    ctx.port = listener.port;
    loop->Schedule(
        [](void* c, void*) {
            auto* x = static_cast<Ctx*>(c);
            // This lock is held across ConnectByName, and the completion callback takes the same
            // mutex, which is not recursive. The callback must therefore come from a later turn of
            // the loop, as a call from inside ConnectByName would deadlock.
            std::lock_guard<std::mutex> lock(x->m);
            x->loopThread = std::this_thread::get_id();
            x->sock.ConnectByName("127.0.0.1", x->port,
                                  tw::AsyncSocketConnectCallback(
                                      [](void* c2, AsyncSocket* s, int code) {
                                          auto* y = static_cast<Ctx*>(c2);
                                          std::lock_guard<std::mutex> lock2(y->m);
                                          Outcome::On(&y->outcome, s, code);
                                          y->done = true;
                                      },
                                      x),
                                  nullptr);
        },
        &ctx, 0, 0);
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    // The callback runs on the other thread, so pumping the main loop would not help. The flag is
    // checked under the lock every 2 ms for up to 10 seconds, and a timeout then shows up as done
    // still being false.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(ctx.m);
            if (ctx.done || std::chrono::steady_clock::now() > deadline) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        std::lock_guard<std::mutex> lock(ctx.m);
        EXPECT_TRUE(ctx.done);
        EXPECT_EQ(0, ctx.outcome.code);
        EXPECT_EQ(ctx.loopThread, ctx.outcome.thread);
        // The socket object was constructed on the test's thread, but the connect was started on
        // the loop's thread, and that loop is the expected owner.
        EXPECT_EQ(loop.get(), ctx.sock.GetOwnerLoop());
    }
    ctx.sock.Close();
    // Locals are destroyed in reverse order, so ctx would go before the loop if the loop were not
    // ended here, after the socket is closed.
    loop.reset();
    close(peer);
}

TEST_F(AsyncSocketTest, RefusedConnectFailsInsteadOfSucceeding) {
    int port = RefusingPort();
    ASSERT_NE(0, port);
    AsyncSocket sock;
    Outcome outcome;
    sock.ConnectByName("127.0.0.1", port, outcome.Callback(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
    // A refusal that arrives through the callback is reported as host unreachable;
    // ErrorConnectionRefused appears only as a direct return value below.
    EXPECT_EQ(tw::ErrorHostUnreachable, outcome.code);
    EXPECT_FALSE(sock.IsValid());  // the failed attempt's descriptor was closed

    // One address given directly: the refusal arrives through the callback too.
    AsyncSocket direct;
    tw::AsyncSocketAddress addr;
    auto* in = reinterpret_cast<sockaddr_in*>(&addr.address);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.length = sizeof(sockaddr_in);
    Outcome second;
    // A non-blocking connect to loopback may be refused at once or later, depending on the system,
    // so both paths are accepted. Each has its own error code and its own rule about the callback.
    int rc = direct.ConnectAddress(addr, second.Callback(), nullptr);
    if (rc == tw::ErrorInProgress) {
        ASSERT_TRUE(PumpUntil([&] { return second.done; }));
        EXPECT_EQ(tw::ErrorHostUnreachable, second.code);
    } else {
        EXPECT_EQ(tw::ErrorConnectionRefused, rc);  // refused at once: no callback follows
        // Pumps for a while so that a stray callback would have the chance to show itself before
        // its absence is checked.
        HostRunLoop::GetMainLoop()->WaitAndRunPending(50);
        EXPECT_FALSE(second.done);
    }
}

TEST_F(AsyncSocketTest, UnresolvableNameAndIPv6AddressOnAnIPv4SocketFailWithHostUnreachable) {
    AsyncSocket unresolvable;
    Outcome a;
    unresolvable.ConnectByName("no-such-host.invalid", 80, a.Callback(), nullptr);
    // The test look-up (tests/support/LoopbackOnlyLookup.cpp) refuses the name without asking
    // any name server.
    ASSERT_TRUE(PumpUntil([&] { return a.done; }));
    EXPECT_EQ(tw::ErrorHostUnreachable, a.code);
    EXPECT_EQ(1, a.calls);

    // Skipping here ends the test, but the checks on the unresolvable name have already run.
    if (!loopback::LoopbackPeer::HasIPv6Loopback()) GTEST_SKIP() << "no ::1 here";
    Listener v6;
    ASSERT_TRUE(v6.Listen(AF_INET6));
    AsyncSocket v4only;
    // Creating the descriptor beforehand fixes its family to IPv4, so the look-up of "::1"
    // succeeds but yields no address that this socket can use.
    ASSERT_TRUE(v4only.Create(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    Outcome b;
    v4only.ConnectByName("::1", v6.port, b.Callback(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return b.done; }));
    EXPECT_EQ(tw::ErrorHostUnreachable, b.code);
}

TEST_F(AsyncSocketTest, ConnectAddressAndASecondConnectThatReplacesAPendingOne) {
    Listener listener;
    ASSERT_TRUE(listener.Listen(AF_INET));
    AsyncSocket direct;
    tw::AsyncSocketAddress addr;
    auto* in = reinterpret_cast<sockaddr_in*>(&addr.address);
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(listener.port));
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.length = sizeof(sockaddr_in);
    Outcome outcome;
    int rc = direct.ConnectAddress(addr, outcome.Callback(), nullptr);
    // Unlike a refusal at once, a success at once must still be announced through the callback,
    // exactly once.
    EXPECT_TRUE(rc == 0 || rc == tw::ErrorInProgress) << rc;
    ASSERT_TRUE(PumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(0, outcome.code);
    EXPECT_EQ(1, outcome.calls);

    // A connect started while another is still looking up its name replaces it.
    AsyncSocket sock;
    Outcome first, second;
    sock.ConnectByName("localhost", listener.port, first.Callback(), nullptr);
    sock.ConnectByName("127.0.0.1", listener.port, second.Callback(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return second.done; }));
    EXPECT_EQ(0, second.code);
    // The second connect finishing does not prove that the first stays silent, so the loop runs a
    // little longer before that is checked.
    HostRunLoop::GetMainLoop()->WaitAndRunPending(50);
    EXPECT_FALSE(first.done);
}

// The resolver answers in order: once a later look-up has come back, an earlier one has too.
void WaitForResolverToDrain() {
    // The callback writes to this local through its address, so the function has to wait for the
    // answer before it returns.
    bool back = false;
    tw::ResolveHostAsync(
        "localhost", nullptr,
        tw::Callback1<addrinfo*>([](void* ctx, addrinfo*) { *static_cast<bool*>(ctx) = true; }, &back), true);
    ASSERT_TRUE(PumpUntil([&] { return back; }));
}

TEST_F(AsyncSocketTest, ClosingOrDestroyingDuringTheLookUpNeverCompletesAndFreesTheOperation) {
    Listener listener;
    ASSERT_TRUE(listener.Listen(AF_INET));
    Outcome closed, destroyed;
    AsyncSocket sock;
    sock.ConnectByName("localhost", listener.port, closed.Callback(), nullptr);
    {
        AsyncSocket shortLived;
        shortLived.ConnectByName("localhost", listener.port, destroyed.Callback(), nullptr);
    }
    // The loop has not been pumped since the connects, so both operations still count, even though
    // one of the sockets is already destroyed. An operation can therefore outlive its socket until
    // its look-up is dealt with.
    EXPECT_EQ(2, AsyncSocket::LiveConnectOps());
    sock.Close();
    // Waits until both look-ups have surely come back, so that the missing callbacks are due to
    // the close and the destruction and not to a slow answer.
    WaitForResolverToDrain();
    HostRunLoop::GetMainLoop()->WaitAndRunPending(100);
    EXPECT_FALSE(closed.done);
    EXPECT_FALSE(destroyed.done);
    EXPECT_EQ(0, AsyncSocket::LiveConnectOps());
    EXPECT_FALSE(sock.IsValid());
}

TEST_F(AsyncSocketTest, CancelledResolutionDoesNotCallBack) {
    bool called = false;
    tw::Ref<tw::IRunLoopScheduled> h = tw::ResolveHostAsync(
        "localhost", nullptr,
        tw::Callback1<addrinfo*>([](void* ctx, addrinfo*) { *static_cast<bool*>(ctx) = true; }, &called),
        true);
    ASSERT_TRUE(h);
    // The loop has not run since the request, so the cancel comes before an answer could be
    // delivered on this thread.
    h->Cancel();
    // A later look-up serves as the marker: once it has answered, the cancelled one would have
    // answered too.
    WaitForResolverToDrain();
    EXPECT_FALSE(called);
}

TEST_F(AsyncSocketTest, ResolutionWithHintsAnswersOnTheRequestersLoop) {
    struct Got {
        bool done = false;
        // Starts true and is cleared by the first address of another family. An empty list would
        // leave it true, which is why the test also requires at least one address through any.
        bool ipv4Only = true;
        bool any = false;
        std::thread::id thread;
    } got;
    // The empty braces zero the remaining fields, as getaddrinfo expects of hints that set only
    // some of them.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    tw::ResolveHostAsync("localhost", &hints,
                         tw::Callback1<addrinfo*>(
                             [](void* ctx, addrinfo* list) {
                                 auto* g = static_cast<Got*>(ctx);
                                 g->done = true;
                                 g->thread = std::this_thread::get_id();
                                 for (addrinfo* ai = list; ai; ai = ai->ai_next) {
                                     g->any = true;
                                     if (ai->ai_family != AF_INET) g->ipv4Only = false;
                                 }
                             },
                             &got),
                         true);
    ASSERT_TRUE(PumpUntil([&] { return got.done; }));
    EXPECT_TRUE(got.any);
    EXPECT_TRUE(got.ipv4Only);
    EXPECT_EQ(std::this_thread::get_id(), got.thread);
}

}  // namespace
