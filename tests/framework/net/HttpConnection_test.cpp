// The HTTP client's connection: keep-alive reuse, stale connections and retries, progress and
// time-outs on the virtual clock, cancel, restart and dropping the client mid-exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/Time.h"
#include "tests/framework/net/HttpTestKit.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace httptest;

// The descriptor of the first accepted connection is the probe for reuse: a kept connection shows
// up as the next request arriving on that same fd while the listener has nothing pending, and a
// new one as a fresh Accept on the peer. Each later step changes one condition, first the port,
// then the undrained body, then the server's own wish to close.
TEST(Http, KeepAliveReuseComparesHostAndPortAndNeedsADrainedBody) {
    Peer a, b;
    Client client;
    int fd = Open(a, client, a.Url("/1")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    auto* http = static_cast<tw::http_v1::Http*>(client.http.Get());
    EXPECT_TRUE(http->HasReusableConnection());

    // Same host and port: the same connection.
    client.Start(a.Url("/2"));
    EXPECT_NE(std::string::npos, a.ReadRequest(fd).find("GET /2 "));
    EXPECT_FALSE(a.HasPendingConnection());
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());

    // Same host text, other port: a new connection.
    auto [fdB, requestB] = Open(b, client, b.Url("/3"));
    ASSERT_GE(fdB, 0);
    EXPECT_NE(std::string::npos, requestB.find("GET /3 "));
    // A response whose body is left on the connection (read partially, stream closed early).
    http->SetOption(tw::HttpOptionBodyInMemory, 0);
    // With the body not required in memory and a minimum of 10 bytes, the 100 byte body need not
    // be complete for the exchange to end, so the event expected below is EventCompletedPartially.
    http->SetOption(tw::HttpOptionMinBodyBuffer, 10);
    SendInReads(b, fdB, client, {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", std::string(100, 'p')});
    ASSERT_TRUE(client.WaitEnd());
    ASSERT_EQ(std::vector<int>{tw::EventCompletedPartially}, client.events);
    ASSERT_NE(nullptr, client.http->GetReadStream());
    // Closing the stream early leaves body bytes unread. On a reused connection they would be
    // taken for the start of the next response's header, so the connection has to be given up.
    EXPECT_EQ(0, client.http->GetReadStream()->Close());
    EXPECT_FALSE(http->HasReusableConnection());
    // Back to whole bodies in memory, because the next exchange is expected to complete in full
    // and is checked through Body().
    http->SetOption(tw::HttpOptionBodyInMemory, 1);
    auto [fdB2, requestB2] = Open(b, client, b.Url("/4"));
    ASSERT_GE(fdB2, 0);
    EXPECT_NE(std::string::npos, requestB2.find("GET /4 "));
    Peer::Send(fdB2, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello");
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
    EXPECT_FALSE(http->HasReusableConnection());  // the peer said it closes
}

// The server closes while the client is idle, so the loss only matters when /2 is started. The
// caller must not notice it: the request arrives on a second connection and the event list holds a
// single EventCompleted, with no error before it.
TEST(Http, StaleKeptConnectionIsReplacedOnce) {
    Peer peer;
    Client client;
    int fd = Open(peer, client, peer.Url("/1")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    Peer::Close(fd);  // the server drops the idle connection
    auto [fd2, request2] = Open(peer, client, peer.Url("/2"));
    ASSERT_GE(fd2, 0);
    EXPECT_NE(std::string::npos, request2.find("GET /2 "));
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
}

// The limit counts retries, not attempts: with 1, the first connection and one more are used. Both
// are closed without a response, so the second close is reported as HttpErrorClosed and no third
// connection may be waiting.
TEST(Http, RetriesOnANewConnection) {
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionMaxRetries, 1);
    int fd = Open(peer, client, peer.Url("/r")).fd;
    ASSERT_GE(fd, 0);
    Peer::Close(fd);
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    // The request is read before the close, since closing a TCP socket with unread data resets the
    // connection instead of ending it in order.
    peer.ReadRequest(fd2);
    Peer::Close(fd2);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventError}, client.events);
    EXPECT_EQ(tw::HttpErrorClosed, client.http->GetError());
    EXPECT_FALSE(peer.HasPendingConnection());
}

// The first connection ends after 3 of 9 announced bytes. The retry must start the response over:
// the final body is "hello" alone, without the "abc" already received, and the error of the first
// attempt is gone.
TEST(Http, RetrySucceedsOnTheSecondConnection) {
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionMaxRetries, 3);
    int fd = Open(peer, client, peer.Url("/r")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc");
    Peer::Close(fd);
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    EXPECT_NE(std::string::npos, peer.ReadRequest(fd2).find("GET /r "));
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
    EXPECT_EQ(0, client.http->GetError());
    EXPECT_EQ("hello", client.Body());
}

// Time moves only through clock.Advance, so the counts are exact. The request's event comes at 0;
// "ab" arrives at the same instant and adds none; "cd" arrives at 1000, a full interval later, and
// adds the second; "ef" follows at 1000 and brings only the completion.
TEST(Http, ProgressAtMostOncePerInterval) {
    tw::ManualClock clock;
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionProgressEvents, 1);
    client.http->SetOption(tw::HttpOptionProgressInterval, 1000);
    int fd = Open(peer, client, peer.Url("/p")).fd;  // the request went out: the first progress event
    ASSERT_GE(fd, 0);
    SendInReads(peer, fd, client, {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n", "ab"});
    // Events posted to the main loop are delivered before counting, otherwise a surplus progress
    // event could still be queued and go unseen.
    HostRunLoop::GetMainLoop()->RunPending();
    auto progress = [&] {
        return std::count(client.events.begin(), client.events.end(), tw::EventProgressNotify);
    };
    EXPECT_EQ(1, progress());
    clock.Advance(1000);
    SendInReads(peer, fd, client, {"cd"});
    HostRunLoop::GetMainLoop()->RunPending();
    EXPECT_EQ(2, progress());
    SendInReads(peer, fd, client, {"ef"});
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(2, progress());
    EXPECT_EQ(tw::EventCompleted, client.events.back());
    EXPECT_EQ("abcdef", client.Body());
}

TEST(Http, DataTimeoutOnTheVirtualClock) {
    tw::ManualClock clock;
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionDataTimeout, 5000);
    int fd = Open(peer, client, peer.Url("/slow")).fd;
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(PumpUntil([&] { return client.http->GetState() == tw::HttpStateReceivingHeader; }));
    Peer::Send(fd, "HTTP/1.1 200 OK\r\n");
    // The client must have taken the bytes before the clock moves. Read after the advance, they
    // would count as arriving at 4999 and the time-out would run from there.
    ASSERT_TRUE(PumpUntil([&] { return client.BytesReceived() > 0; }));
    clock.Advance(4999);  // bytes arrived: the time-out counts from them
    HostRunLoop::GetMainLoop()->RunPending();
    EXPECT_TRUE(client.events.empty());
    // The limit is inclusive: nothing has happened at 4999 ms, and at exactly 5000 ms the exchange
    // fails.
    clock.Advance(1);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventError}, client.events);
    EXPECT_EQ(tw::HttpErrorTimeout, client.http->GetError());
}

TEST(Http, ConnectTimeoutOnTheVirtualClock) {
    tw::ManualClock clock;
    loopback::LoopbackPeer peer;
    ASSERT_TRUE(peer.StartNeverAccepting());
    Client client;
    client.http->SetOption(tw::HttpOptionConnectTimeout, 3000);
    client.Start("http://127.0.0.1:" + std::to_string(peer.Port()) + "/");
    // This waits in real time so the loop can begin connecting. The virtual clock stands still
    // meanwhile, so the connect time-out cannot expire here.
    HostRunLoop::GetMainLoop()->WaitAndRunPending(50);
    EXPECT_EQ(tw::HttpStateConnecting, client.http->GetState());
    clock.Advance(3000);
    ASSERT_TRUE(client.WaitEnd());
    // Running out of time while connecting is reported as HttpErrorConnect, unlike the data
    // time-out, which gives HttpErrorTimeout.
    EXPECT_EQ(tw::HttpErrorConnect, client.http->GetError());
}

TEST(Http, CancelDropsPendingEventsAndRestartRunsAgain) {
    Peer peer;
    Client client;
    int fd = Open(peer, client, peer.Url("/x")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, kOk);
    // Waiting for the state instead of WaitEnd allows the completion event to be still queued when
    // Cancel is called.
    ASSERT_TRUE(PumpUntil([&] { return client.http->GetState() == tw::HttpStateCompleted; }));
    client.http->Cancel();  // the completion was posted but not delivered yet, or already delivered
    // An event delivered before the cancel is legitimate and is removed here, so anything found
    // after RunPending was delivered after it.
    client.events.clear();
    HostRunLoop::GetMainLoop()->RunPending();
    EXPECT_TRUE(client.events.empty());
    EXPECT_EQ(tw::HttpStateIdle, client.http->GetState());
    client.http->Restart();
    // Restart needs no URL, and after the cancel its request comes over a new connection.
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    peer.ReadRequest(fd2);
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());

    client.http->Reset();
    // The open flag is masked out, so the comparison covers the other flags and holds whether or
    // not Reset leaves that one set.
    EXPECT_EQ(tw::http_v1::Http::kDefaultFlags,
              static_cast<tw::http_v1::Http*>(client.http.Get())->GetFlags() & ~tw::http_v1::Http::kFlagOpen);
    EXPECT_EQ(tw::HttpStateIdle, client.http->GetState());
}

TEST(Http, DroppingTheClientMidExchangeIsSafe) {
    Peer peer;
    for (int stage = 0; stage < 3; ++stage) {
        Client client;
        client.Start(peer.Url("/d"));
        if (stage >= 1) {
            int fd = peer.Accept();
            ASSERT_GE(fd, 0);
            if (stage == 2) {
                peer.ReadRequest(fd);
                Peer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc");
                PumpUntil([&] { return client.BytesReceived() > 0; });
            }
        }
        // Only the reference to the HTTP object is dropped; the Client and its event list stay
        // alive, so a late notification would be recorded and fail the check below.
        client.http = nullptr;
        // Several short rounds give leftover socket, timer or posted work a chance to run after
        // the drop.
        for (int i = 0; i < 5; ++i) HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        EXPECT_TRUE(client.events.empty());
    }
}

}  // namespace
