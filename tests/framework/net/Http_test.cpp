// The HTTP client's request: its text on the wire, through a proxy, its events, a streamed body and
// the refusals of what would break the request text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/net/HttpTestKit.h"

namespace {

using namespace httptest;

// Compares the whole request byte for byte as the peer received it, so an extra, missing or
// reordered header fails the test.
TEST(Http, RequestTextOnTheWire) {
    Peer peer;
    const std::string hostPort = "127.0.0.1:" + std::to_string(peer.Port());
    struct Case {
        const char* name;
        std::function<void(IHttp*)> setup;
        std::string expected;
    };
    // Six bytes with a NUL and a CRLF inside, so the body gets through only if it is sent by its
    // length; as a C string it would end after "a". Being static, it can be used by the lambdas
    // without a capture.
    static const char kBody[] = "a\0b\r\nc";
    std::vector<Case> cases = {
        {"get by default", [](IHttp*) {},
         "GET /p/q?x=1 HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: keep-alive\r\n\r\n"},
        {"post from memory", [](IHttp* h) { h->SetRequestBody(tw::HttpBodyMemory, kBody, 6); },
         "POST /p/q?x=1 HTTP/1.1\r\nHost: " + hostPort +
             "\r\nConnection: keep-alive\r\nContent-Length: 6\r\nContent-Type: "
             "application/octet-stream\r\n\r\n" +
             std::string(kBody, 6)},
        {"http/1.0 closes", [](IHttp* h) { h->SetOption(tw::HttpOptionVersion, 0); },
         "GET /p/q?x=1 HTTP/1.0\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n"},
        {"keep-alive off", [](IHttp* h) { h->SetOption(tw::HttpOptionKeepAlive, 0); },
         "GET /p/q?x=1 HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n"},
        {"table entry replaces the automatic header",
         [](IHttp* h) {
             // The upper-case name still replaces the automatic Connection header. The four
             // entries come out sorted and not in the order set here.
             h->SetRequestHeader("CONNECTION", "close");
             h->SetRequestHeader("Accept", "*/*");
             h->SetRequestHeaderInt("X-Size", -42);
             h->SetRequestHeaderDate("If-Modified-Since", 784111777000LL);
         },
         "GET /p/q?x=1 HTTP/1.1\r\nAccept: */*\r\nCONNECTION: close\r\n"
         "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\nX-Size: -42\r\nHost: " +
             hostPort + "\r\n\r\n"},
        {"method and no standard headers",
         [](IHttp* h) {
             // With the standard headers off and no table entries, only the request line and the
             // blank line remain.
             h->SetStringOption(tw::HttpOptionMethod, "DELETE");
             h->SetOption(tw::HttpOptionStandardHeaders, 0);
         },
         "DELETE /p/q?x=1 HTTP/1.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Client client;
        // The options have to be in place before Open, which starts the request.
        c.setup(client.http.Get());
        auto [fd, request] = Open(peer, client, peer.Url("/p/q?x=1"));
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(c.expected, request) << c.name;
        // A 204 has no body by the HTTP standard, so the client must finish at the blank line,
        // without a Content-Length and without waiting for the peer to close.
        Peer::Send(fd, "HTTP/1.1 204 No Content\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        // Exactly one event: the header-sent and request-sent events stay silent unless their
        // options are turned on.
        EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << c.name;
        EXPECT_EQ(204, client.Status());
    }
}

// The peer plays the proxy. The name origin.test does not have to resolve, because the client
// connects to the proxy's address instead.
TEST(Http, ThroughAProxy) {
    Peer peer;
    Client client;
    client.http->SetStringOption(tw::HttpOptionProxyHost, "127.0.0.1");
    client.http->SetOption(tw::HttpOptionProxyPort, peer.Port());
    client.http->SetOption(tw::HttpOptionUseProxy, 1);
    auto [fd, request] = Open(peer, client, "http://origin.test/a");
    ASSERT_GE(fd, 0);
    // Through a proxy the request line carries the whole URL.
    EXPECT_EQ("GET http://origin.test/a HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\n",
              request);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

TEST(Http, EventsFollowTheStateAndHeaderEvents) {
    Peer peer;
    Client client;
    // Both events are off by default for a request like this one, so the test asks for them.
    client.http->SetOption(tw::HttpOptionHeaderSentEvent, 1);
    client.http->SetOption(tw::HttpOptionRequestSentEvent, 1);
    static const char kBody[] = "0123456789";
    client.http->SetRequestBody(tw::HttpBodyMemory, kBody, 10);
    int fd = Open(peer, client, peer.Url("/")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\nok");
    ASSERT_TRUE(client.WaitEnd());
    // The order is part of the contract: header sent, then the body and with it the whole request,
    // then completion.
    EXPECT_EQ((std::vector<int>{tw::EventHeaderSent, tw::EventRequestSent, tw::EventCompleted}),
              client.events);
    // The kit records GetState from inside each callback, so this proves that the state has
    // already changed by the time the completion event is delivered.
    EXPECT_EQ(tw::HttpStateCompleted, client.states.back());
    int64_t date = 0;
    EXPECT_TRUE(client.http->GetResponseHeaderDate("date", &date));
    EXPECT_EQ(784111777000LL, date);
    int64_t length = 0;
    EXPECT_TRUE(client.http->GetResponseHeaderInt("content-length", &length));
    EXPECT_EQ(2, length);
    tw::HttpStatistics st;
    client.http->GetStatistics(&st);
    // The statistics here count body bytes alone: 10 sent and 2 received, without the header text.
    EXPECT_EQ(10, st.bodyBytesSent);
    EXPECT_EQ(2, st.bodyBytesReceived);
    const char* body = nullptr;
    client.http->GetResponse(nullptr, nullptr, &body, nullptr);
    EXPECT_EQ('\0', body[2]);  // the body is terminated
}

// The caller writes the body itself, between the header going out and the response coming in.
TEST(Http, StreamedRequestBody) {
    Peer peer;
    Client client;
    // A streamed body gets no automatic length, so the caller announces the 6 bytes of the two
    // writes below. ReadRequest also relies on this number to know where the request ends.
    client.http->SetRequestHeader("Content-Length", "6");
    client.http->SetRequestBody(tw::HttpBodyStreamed, nullptr, 0);
    // Start and Accept are called separately because Open would also read the request and wait for
    // six body bytes that have not been written yet.
    client.Start(peer.Url("/up"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    // The event arrives here without its option being set. It tells the caller that the write
    // stream can be used, so the stream must not be fetched before it.
    ASSERT_TRUE(PumpUntil([&] { return client.Has(tw::EventHeaderSent); }));
    EXPECT_EQ(tw::HttpStateWriteStream, client.http->GetState());
    tw::IAsyncStream* out = client.http->GetWriteStream();
    ASSERT_NE(nullptr, out);
    // The read stream is not available while the request body is still being written.
    EXPECT_EQ(nullptr, client.http->GetReadStream());
    // The empty callback works because the write is taken in full at once and there is nothing to
    // wait for.
    EXPECT_EQ(3, out->Write("abc", 3, tw::AsyncStreamCallback(), nullptr));
    EXPECT_EQ(3, out->Write("def", 3, tw::AsyncStreamCallback(), nullptr));
    EXPECT_EQ(0, out->Close());
    // The first Close ends the body; a second one is reported as a state error.
    EXPECT_EQ(tw::HttpErrorState, out->Close());
    EXPECT_EQ("POST /up HTTP/1.1\r\nContent-Length: 6\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\nabcdef",
              peer.ReadRequest(fd));
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

TEST(Http, RefusesHttpsAndLineBreaks) {
    Peer peer;
    {
        // Plain text to a TLS port would leak the request: refused before any connection.
        Client client;
        client.http->SetOption(tw::HttpOptionMaxRetries, 2);  // a refusal is not retried
        client.Start("https://127.0.0.1:" + std::to_string(peer.Port()) + "/");
        ASSERT_TRUE(client.WaitEnd());
        // Gives a retry three more turns of the loop, up to 10 ms each, to show itself. Without
        // them the single error event and the unused listener would prove little.
        for (int i = 0; i < 3; ++i) HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        EXPECT_EQ(std::vector<int>{tw::EventError}, client.events);
        EXPECT_EQ(tw::HttpErrorConnect, client.http->GetError());
        EXPECT_FALSE(peer.HasPendingConnection());
    }
    {
        Client client;
        IHttp* h = client.http.Get();
        // The setters themselves refuse a CR or LF, before any request is started. A lone LF is
        // enough, and an empty header name is refused too.
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionUrl, "http://h/\r\nX-Injected: 1"));
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionMethod, "GET / HTTP/1.1\r\nX: y\r\n\r\nGET"));
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionRequestLine, "GET /\n"));
        EXPECT_FALSE(h->SetRequestHeader("X-A", "1\r\nX-Injected: 1"));
        EXPECT_FALSE(h->SetRequestHeader("X-A\nX-B", "1"));
        EXPECT_FALSE(h->SetRequestHeader("", "1"));
        const char* v = nullptr;
        // The refused calls above must not have left an entry behind.
        EXPECT_FALSE(h->GetRequestHeader("X-A", &v));
        EXPECT_TRUE(h->SetRequestHeader("X-A", "1"));
        // A null value removes the entry and counts as success, even though an empty name does
        // not.
        EXPECT_TRUE(h->SetRequestHeader("X-A", nullptr));
        EXPECT_FALSE(h->GetRequestHeader("X-A", &v));
    }
    {
        // A bare LF inside a Location value does not reach the next request.
        Client client;
        int fd = Open(peer, client, peer.Url("/l")).fd;
        ASSERT_GE(fd, 0);
        // The header line ends only at CRLF, so the Location value is "/x", an LF and "X-Injected:
        // 1". Following it would put that LF into the next request line, which the request builder
        // refuses.
        Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /x\nX-Injected: 1\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(tw::HttpErrorRequest, client.http->GetError());
        // Open has already taken the first request off the connection, so any byte found here
        // would belong to a second one.
        EXPECT_TRUE(peer.Drain(fd).empty());
    }
}

}  // namespace
