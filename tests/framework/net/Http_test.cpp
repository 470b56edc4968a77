// The HTTP client against loopback peers driven from the test thread (so every byte and every
// read boundary is under the test's control) and against Python's http.server.
#include "framework/net/Http.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/ErrorCodes.h"
#include "framework/core/Time.h"
#include "framework/net/HttpText.h"
#include "tests/framework/net/SocketTestKit.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/TempDir.h"

namespace {

using nettest::PumpUntil;
using tw::HostRunLoop;
using tw::IHttp;
using tw::Ref;

// A server end on 127.0.0.1 whose connections the test reads and writes itself, between pumps
// of the main loop.
class Peer {
  public:
    Peer() { EXPECT_TRUE(listener.Listen(AF_INET)); }
    ~Peer() {
        for (int fd : conns) close(fd);
    }
    int Port() const { return listener.port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(Port()) + path;
    }

    // Waits (pumping the client's loop) for the next connection; -1 when none came.
    int Accept(int timeoutMs = 5000) {
        bool ready = PumpUntil(
            [&] {
                pollfd p{listener.fd, POLLIN, 0};
                return poll(&p, 1, 0) == 1;
            },
            timeoutMs);
        if (!ready) return -1;
        int fd = accept(listener.fd, nullptr, nullptr);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            conns.push_back(fd);
        }
        return fd;
    }
    bool HasPendingConnection() {
        pollfd p{listener.fd, POLLIN, 0};
        return poll(&p, 1, 0) == 1;
    }

    // One request: the header and as many body bytes as its Content-Length says.
    std::string ReadRequest(int fd, int timeoutMs = 5000) {
        std::string& in = pending[fd];
        std::string out;
        PumpUntil(
            [&] {
                char buf[4096];
                ssize_t n;
                while ((n = recv(fd, buf, sizeof buf, 0)) > 0) in.append(buf, static_cast<size_t>(n));
                size_t end = in.find("\r\n\r\n");
                if (end == std::string::npos) return n == 0;
                size_t total = end + 4;
                const char* v = nullptr;
                int vn = 0;
                int64_t length = 0;
                if (tw::http_v1::FindResponseHeader(in.data(), static_cast<int>(end + 2), "Content-Length",
                                                    &v, &vn)) {
                    tw::http_v1::ParseHeaderInt(v, vn, &length);
                }
                total += static_cast<size_t>(length);
                if (in.size() < total) return n == 0;
                out = in.substr(0, total);
                in.erase(0, total);
                return true;
            },
            timeoutMs);
        return out;
    }
    // Whatever arrived so far, without waiting.
    std::string Drain(int fd) {
        std::string& in = pending[fd];
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) in.append(buf, static_cast<size_t>(n));
        std::string out = in;
        in.clear();
        return out;
    }
    static void Send(int fd, const std::string& data) {
        size_t at = 0;
        while (at < data.size()) {
            ssize_t n = send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n > 0) {
                at += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 100);
            } else {
                return;
            }
        }
    }
    static void Close(int fd) { shutdown(fd, SHUT_RDWR); }

    nettest::Listener listener;
    std::vector<int> conns;
    std::map<int, std::string> pending;
};

// The client and the events it reported.
struct Client {
    Client() : http(tw::CreateHttp()) {
        http->SetEventCallback(tw::HttpEventCallback(&OnEvent, this), nullptr);
    }
    static void OnEvent(void* ctx, IHttp* h, int event) {
        Client* c = static_cast<Client*>(ctx);
        c->events.push_back(event);
        c->states.push_back(h->GetState());
    }
    bool Has(int event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    bool Ended() const {
        return Has(tw::EventCompleted) || Has(tw::EventError) || Has(tw::EventCompletedPartially);
    }
    bool WaitEnd(int timeoutMs = 5000) {
        return PumpUntil([&] { return Ended(); }, timeoutMs);
    }
    std::string Body() const {
        const char* body = nullptr;
        int n = 0;
        http->GetResponse(nullptr, nullptr, &body, &n);
        return body ? std::string(body, static_cast<size_t>(n)) : std::string();
    }
    int Status() const {
        int s = 0;
        http->GetResponse(&s, nullptr, nullptr, nullptr);
        return s;
    }
    int64_t BytesReceived() const {
        tw::HttpStatistics st;
        http->GetStatistics(&st);
        return st.bytesReceived;
    }
    void Start(const std::string& url) {
        events.clear();
        states.clear();
        ASSERT_TRUE(http->SetStringOption(tw::HttpOptionUrl, url.c_str()));
        ASSERT_EQ(0, http->Start());
    }

    Ref<IHttp> http;
    std::vector<int> events;
    std::vector<int> states;
};

const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

TEST(Http, RequestTextOnTheWire) {
    Peer peer;
    const std::string hostPort = "127.0.0.1:" + std::to_string(peer.Port());
    struct Case {
        const char* name;
        std::function<void(IHttp*)> setup;
        std::string expected;
    };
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
             h->SetStringOption(tw::HttpOptionMethod, "DELETE");
             h->SetOption(tw::HttpOptionStandardHeaders, 0);
         },
         "DELETE /p/q?x=1 HTTP/1.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Client client;
        c.setup(client.http.Get());
        client.Start(peer.Url("/p/q?x=1"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0) << c.name;
        EXPECT_EQ(c.expected, peer.ReadRequest(fd)) << c.name;
        Peer::Send(fd, "HTTP/1.1 204 No Content\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << c.name;
        EXPECT_EQ(204, client.Status());
    }
}

TEST(Http, ThroughAProxy) {
    Peer peer;
    Client client;
    client.http->SetStringOption(tw::HttpOptionProxyHost, "127.0.0.1");
    client.http->SetOption(tw::HttpOptionProxyPort, peer.Port());
    client.http->SetOption(tw::HttpOptionUseProxy, 1);
    client.Start("http://origin.test/a");
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    // Through a proxy the request line carries the whole URL.
    EXPECT_EQ("GET http://origin.test/a HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\n",
              peer.ReadRequest(fd));
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

TEST(Http, EventsFollowTheStateAndHeaderEvents) {
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionHeaderSentEvent, 1);
    client.http->SetOption(tw::HttpOptionRequestSentEvent, 1);
    static const char kBody[] = "0123456789";
    client.http->SetRequestBody(tw::HttpBodyMemory, kBody, 10);
    client.Start(peer.Url("/"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\nok");
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ((std::vector<int>{tw::EventHeaderSent, tw::EventRequestSent, tw::EventCompleted}),
              client.events);
    EXPECT_EQ(tw::HttpStateCompleted, client.states.back());
    int64_t date = 0;
    EXPECT_TRUE(client.http->GetResponseHeaderDate("date", &date));
    EXPECT_EQ(784111777000LL, date);
    int64_t length = 0;
    EXPECT_TRUE(client.http->GetResponseHeaderInt("content-length", &length));
    EXPECT_EQ(2, length);
    tw::HttpStatistics st;
    client.http->GetStatistics(&st);
    EXPECT_EQ(10, st.bodyBytesSent);
    EXPECT_EQ(2, st.bodyBytesReceived);
    const char* body = nullptr;
    client.http->GetResponse(nullptr, nullptr, &body, nullptr);
    EXPECT_EQ('\0', body[2]);  // the body is terminated
}

// Sends the pieces one at a time, each after the client has taken in the one before.
void SendInReads(Peer& peer, int fd, Client& client, const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        const int64_t before = client.BytesReceived();
        Peer::Send(fd, piece);
        if (!PumpUntil(
                [&] { return client.Ended() || client.BytesReceived() >= before + (int64_t)piece.size(); })) {
            ADD_FAILURE() << "the client did not read " << piece;
        }
    }
    (void)peer;
}

TEST(Http, ChunkedBodiesSplitAcrossReads) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        int error;
        const char* body;
    };
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    std::vector<Case> cases = {
        {"terminating chunk alone", {head + "5\r\nhello\r\n", "0\r\n\r\n"}, 0, "hello"},
        {"header and size split",
         {head.substr(0, 20), head.substr(20) + "5", "\r\nhel", "lo\r", "\n0\r\n\r", "\n"},
         0,
         "hello"},
        {"framing only reads",
         {head, "3;ext=1\r\n", "abc", "\r\n", "0\r\n", "Trailer: t\r\n", "\r\n"},
         0,
         "abc"},
        {"malformed size", {head + "5\r\nhello\r\nzz\r\n"}, tw::HttpErrorChunked, nullptr},
        {"overflowing size", {head + "FFFFFFFFFFFFFFFFFFFF\r\n"}, tw::HttpErrorChunked, nullptr},
        {"missing CRLF after data", {head + "5\r\nhelloXX"}, tw::HttpErrorChunked, nullptr},
    };
    Peer peer;
    for (const Case& c : cases) {
        Client client;
        client.Start(peer.Url("/c"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        peer.ReadRequest(fd);
        SendInReads(peer, fd, client, c.pieces);
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << c.name;
            EXPECT_EQ(c.body, client.Body()) << c.name;
            int64_t length = -2;
            client.http->GetResponse(nullptr, &length, nullptr, nullptr);
            EXPECT_EQ((int64_t)std::strlen(c.body), length) << c.name;
        } else {
            EXPECT_EQ(std::vector<int>{tw::EventError}, client.events) << c.name;
            EXPECT_EQ(c.error, client.http->GetError()) << c.name;
            EXPECT_EQ(tw::HttpStateFailed, client.http->GetState());
        }
    }
}

TEST(Http, EarlyCloseAndOversizedResponses) {
    struct Case {
        const char* name;
        std::function<void(IHttp*)> setup;
        std::string response;
        bool closeAfter;
        int error;
    };
    std::vector<Case> cases = {
        {"closed inside the header", nullptr, "HTTP/1.1 200 OK\r\nContent-Le", true, tw::HttpErrorClosed},
        {"closed before the announced length", nullptr, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
         true, tw::HttpErrorClosed},
        {"closed inside a chunked body", nullptr,
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true, tw::HttpErrorChunked},
        {"more than announced", nullptr, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabc", false,
         tw::HttpErrorClosed},
        {"header larger than the buffer", [](IHttp* h) { h->SetOption(tw::HttpOptionInitialBuffer, 64); },
         "HTTP/1.1 200 OK\r\nX-Long: " + std::string(100, 'x') + "\r\n\r\n", false,
         tw::HttpErrorHeaderTooLarge},
        {"announced body over the maximum", nullptr, "HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n",
         false, tw::HttpErrorTooLarge},
        {"unannounced body over the maximum", [](IHttp* h) { h->SetOption(tw::HttpOptionMaxBuffer, 20000); },
         "HTTP/1.1 200 OK\r\n\r\n" + std::string(30000, 'b'), false, tw::HttpErrorTooLarge},
        {"chunked body over the maximum", [](IHttp* h) { h->SetOption(tw::HttpOptionMaxBuffer, 20000); },
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7530\r\n" + std::string(30000, 'c'), false,
         tw::HttpErrorTooLarge},
        {"body too large with partial completion off",
         [](IHttp* h) {
             h->SetOption(tw::HttpOptionBodyInMemory, 0);
             h->SetOption(tw::HttpOptionMinBodyBuffer, 100);
             h->SetOption(tw::HttpOptionFailOnPartial, 1);
         },
         "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + std::string(10000, 'd'), false,
         tw::HttpErrorBodyTooLarge},
        {"negative content length", nullptr, "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", false,
         tw::HttpErrorBadHeader},
        {"not HTTP", nullptr, "SSH-2.0-OpenSSH\r\n\r\n", false, tw::HttpErrorBadHeader},
    };
    Peer peer;
    for (const Case& c : cases) {
        Client client;
        if (c.setup) c.setup(client.http.Get());
        client.Start(peer.Url("/e"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0) << c.name;
        peer.ReadRequest(fd);
        Peer::Send(fd, c.response);
        if (c.closeAfter) Peer::Close(fd);
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        EXPECT_EQ(std::vector<int>{tw::EventError}, client.events) << c.name;
        EXPECT_EQ(c.error, client.http->GetError()) << c.name;
        EXPECT_EQ(tw::HttpStateFailed, client.states.back()) << c.name;
    }
}

TEST(Http, BodyUntilTheServerCloses) {
    Peer peer;
    Client client;
    client.Start(peer.Url("/"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n" + std::string(20000, 'z'));
    Peer::Close(fd);
    ASSERT_TRUE(client.WaitEnd());
    ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
    EXPECT_EQ(std::string(20000, 'z'), client.Body());
    int64_t length = 0;
    client.http->GetResponse(nullptr, &length, nullptr, nullptr);
    EXPECT_EQ(20000, length);
}

TEST(Http, RedirectsRelativeAbsoluteAndCrossHost) {
    Peer a, b;
    Client client;
    client.http->SetRequestHeader("Authorization", "Basic dTpw");
    client.http->SetRequestHeader("Cookie", "s=1");
    client.http->SetRequestHeader("Accept", "*/*");
    client.Start(a.Url("/start"));
    int fd = a.Accept();
    ASSERT_GE(fd, 0);
    std::string first = a.ReadRequest(fd);
    EXPECT_NE(std::string::npos, first.find("GET /start HTTP/1.1\r\n"));
    Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");
    // Same host and port, response drained: the connection carries the next request,
    // credentials included.
    std::string second = a.ReadRequest(fd);
    EXPECT_NE(std::string::npos, second.find("GET /next HTTP/1.1\r\n")) << second;
    EXPECT_NE(std::string::npos, second.find("Authorization: Basic dTpw\r\n"));
    EXPECT_NE(std::string::npos, second.find("Cookie: s=1\r\n"));
    EXPECT_FALSE(a.HasPendingConnection());
    Peer::Send(fd, "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + b.Url("/there") +
                       "\r\nContent-Length: 0\r\n\r\n");
    // Another port is another host: a new connection, without Authorization and Cookie.
    int fdB = b.Accept();
    ASSERT_GE(fdB, 0);
    EXPECT_EQ("GET /there HTTP/1.1\r\nAccept: */*\r\nHost: 127.0.0.1:" + std::to_string(b.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\n",
              b.ReadRequest(fdB));
    Peer::Send(fdB, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
    EXPECT_EQ("hello", client.Body());
    EXPECT_EQ(tw::String(b.Url("/there").c_str()),
              static_cast<tw::http_v1::Http*>(client.http.Get())->GetCurrentUrl());

    // A new exchange starts from the requested URL with the credentials again.
    client.Start(a.Url("/again"));
    std::string third = a.ReadRequest(fd);
    if (third.empty()) {
        int fd2 = a.Accept();
        ASSERT_GE(fd2, 0);
        third = a.ReadRequest(fd2);
    }
    EXPECT_NE(std::string::npos, third.find("Authorization: Basic dTpw\r\n")) << third;
}

TEST(Http, RedirectLimitAndRelativeWithoutBase) {
    Peer peer;
    {
        Client client;
        client.Start(peer.Url("/r0"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        int requests = 0;
        while (!client.Ended()) {
            std::string req = peer.ReadRequest(fd, 2000);
            if (req.empty()) break;
            ++requests;
            Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /r" + std::to_string(requests) +
                               "\r\nContent-Length: 0\r\n\r\n");
        }
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(17, requests);  // the first request and 16 redirects; the 17th redirect fails
        EXPECT_EQ(tw::HttpErrorTooManyRedirects, client.http->GetError());
        EXPECT_FALSE(peer.HasPendingConnection());
    }
    {
        Client client;
        client.Start("127.0.0.1:" + std::to_string(peer.Port()) + "/plain");
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        EXPECT_NE(std::string::npos, peer.ReadRequest(fd).find("GET /plain HTTP/1.1\r\n"));
        Peer::Send(fd, "HTTP/1.1 301 Moved\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(tw::HttpErrorRelativeRedirect, client.http->GetError());
    }
    {
        // Redirects not followed: the 302 is the answer, its body read like any other.
        Client client;
        client.http->SetOption(tw::HttpOptionFollowRedirects, 0);
        client.Start(peer.Url("/nofollow"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        peer.ReadRequest(fd);
        Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 5\r\n\r\nmoved");
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(302, client.Status());
        EXPECT_EQ("moved", client.Body());
    }
}

TEST(Http, RedirectWithABodyOpensANewConnection) {
    // The body of a followed redirect is not read; reusing the connection would read it as the
    // next response's header.
    Peer peer;
    Client client;
    client.Start(peer.Url("/a"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 5\r\n\r\nmoved");
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    EXPECT_NE(std::string::npos, peer.ReadRequest(fd2).find("GET /b HTTP/1.1\r\n"));
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
    EXPECT_TRUE(peer.Drain(fd).empty());  // nothing more went over the first connection
}

TEST(Http, SeeOtherTurnsAPostIntoAGet) {
    Peer peer;
    Client client;
    static const char kBody[] = "form";
    client.http->SetRequestBody(tw::HttpBodyMemory, kBody, 4);
    client.Start(peer.Url("/post"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    EXPECT_NE(std::string::npos, peer.ReadRequest(fd).find("POST /post HTTP/1.1\r\n"));
    Peer::Send(fd, "HTTP/1.1 303 See Other\r\nLocation: /result\r\nContent-Length: 0\r\n\r\n");
    std::string next = peer.ReadRequest(fd);
    EXPECT_EQ("GET /result HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\n",
              next);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

TEST(Http, KeepAliveReuseComparesHostAndPortAndNeedsADrainedBody) {
    Peer a, b;
    Client client;
    client.Start(a.Url("/1"));
    int fd = a.Accept();
    ASSERT_GE(fd, 0);
    a.ReadRequest(fd);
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
    client.Start(b.Url("/3"));
    int fdB = b.Accept();
    ASSERT_GE(fdB, 0);
    EXPECT_NE(std::string::npos, b.ReadRequest(fdB).find("GET /3 "));
    // A response whose body is left on the connection (read partially, stream closed early).
    http->SetOption(tw::HttpOptionBodyInMemory, 0);
    http->SetOption(tw::HttpOptionMinBodyBuffer, 10);
    SendInReads(b, fdB, client, {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", std::string(100, 'p')});
    ASSERT_TRUE(client.WaitEnd());
    ASSERT_EQ(std::vector<int>{tw::EventCompletedPartially}, client.events);
    ASSERT_NE(nullptr, client.http->GetReadStream());
    EXPECT_EQ(0, client.http->GetReadStream()->Close());
    EXPECT_FALSE(http->HasReusableConnection());
    http->SetOption(tw::HttpOptionBodyInMemory, 1);
    client.Start(b.Url("/4"));
    int fdB2 = b.Accept();
    ASSERT_GE(fdB2, 0);
    EXPECT_NE(std::string::npos, b.ReadRequest(fdB2).find("GET /4 "));
    Peer::Send(fdB2, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello");
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
    EXPECT_FALSE(http->HasReusableConnection());  // the peer said it closes
}

TEST(Http, StaleKeptConnectionIsReplacedOnce) {
    Peer peer;
    Client client;
    client.Start(peer.Url("/1"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    Peer::Close(fd);  // the server drops the idle connection
    client.Start(peer.Url("/2"));
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    EXPECT_NE(std::string::npos, peer.ReadRequest(fd2).find("GET /2 "));
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
}

TEST(Http, RetriesOnANewConnection) {
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionMaxRetries, 1);
    client.Start(peer.Url("/r"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Close(fd);
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    peer.ReadRequest(fd2);
    Peer::Close(fd2);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(std::vector<int>{tw::EventError}, client.events);
    EXPECT_EQ(tw::HttpErrorClosed, client.http->GetError());
    EXPECT_FALSE(peer.HasPendingConnection());
}

TEST(Http, RetrySucceedsOnTheSecondConnection) {
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionMaxRetries, 3);
    client.Start(peer.Url("/r"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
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

TEST(Http, ProgressAtMostOncePerInterval) {
    tw::ManualClock clock;
    Peer peer;
    Client client;
    client.http->SetOption(tw::HttpOptionProgressEvents, 1);
    client.http->SetOption(tw::HttpOptionProgressInterval, 1000);
    client.Start(peer.Url("/p"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);  // the request went out: the first progress event
    SendInReads(peer, fd, client, {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n", "ab"});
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
    client.Start(peer.Url("/slow"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    ASSERT_TRUE(PumpUntil([&] { return client.http->GetState() == tw::HttpStateReceivingHeader; }));
    Peer::Send(fd, "HTTP/1.1 200 OK\r\n");
    ASSERT_TRUE(PumpUntil([&] { return client.BytesReceived() > 0; }));
    clock.Advance(4999);  // bytes arrived: the time-out counts from them
    HostRunLoop::GetMainLoop()->RunPending();
    EXPECT_TRUE(client.events.empty());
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
    HostRunLoop::GetMainLoop()->WaitAndRunPending(50);
    EXPECT_EQ(tw::HttpStateConnecting, client.http->GetState());
    clock.Advance(3000);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ(tw::HttpErrorConnect, client.http->GetError());
}

TEST(Http, RefusesHttpsAndLineBreaks) {
    Peer peer;
    {
        // Plain text to a TLS port would leak the request: refused before any connection.
        Client client;
        client.http->SetOption(tw::HttpOptionMaxRetries, 2);  // a refusal is not retried
        client.Start("https://127.0.0.1:" + std::to_string(peer.Port()) + "/");
        ASSERT_TRUE(client.WaitEnd());
        for (int i = 0; i < 3; ++i) HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        EXPECT_EQ(std::vector<int>{tw::EventError}, client.events);
        EXPECT_EQ(tw::HttpErrorConnect, client.http->GetError());
        EXPECT_FALSE(peer.HasPendingConnection());
    }
    {
        Client client;
        IHttp* h = client.http.Get();
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionUrl, "http://h/\r\nX-Injected: 1"));
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionMethod, "GET / HTTP/1.1\r\nX: y\r\n\r\nGET"));
        EXPECT_FALSE(h->SetStringOption(tw::HttpOptionRequestLine, "GET /\n"));
        EXPECT_FALSE(h->SetRequestHeader("X-A", "1\r\nX-Injected: 1"));
        EXPECT_FALSE(h->SetRequestHeader("X-A\nX-B", "1"));
        EXPECT_FALSE(h->SetRequestHeader("", "1"));
        const char* v = nullptr;
        EXPECT_FALSE(h->GetRequestHeader("X-A", &v));
        EXPECT_TRUE(h->SetRequestHeader("X-A", "1"));
        EXPECT_TRUE(h->SetRequestHeader("X-A", nullptr));
        EXPECT_FALSE(h->GetRequestHeader("X-A", &v));
    }
    {
        // A bare LF inside a Location value does not reach the next request.
        Client client;
        client.Start(peer.Url("/l"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        peer.ReadRequest(fd);
        Peer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: /x\nX-Injected: 1\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(tw::HttpErrorRequest, client.http->GetError());
        EXPECT_TRUE(peer.Drain(fd).empty());
    }
}

TEST(Http, StreamedRequestBody) {
    Peer peer;
    Client client;
    client.http->SetRequestHeader("Content-Length", "6");
    client.http->SetRequestBody(tw::HttpBodyStreamed, nullptr, 0);
    client.Start(peer.Url("/up"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(PumpUntil([&] { return client.Has(tw::EventHeaderSent); }));
    EXPECT_EQ(tw::HttpStateWriteStream, client.http->GetState());
    tw::IAsyncStream* out = client.http->GetWriteStream();
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(nullptr, client.http->GetReadStream());
    EXPECT_EQ(3, out->Write("abc", 3, tw::AsyncStreamCallback(), nullptr));
    EXPECT_EQ(3, out->Write("def", 3, tw::AsyncStreamCallback(), nullptr));
    EXPECT_EQ(0, out->Close());
    EXPECT_EQ(tw::HttpErrorState, out->Close());
    EXPECT_EQ("POST /up HTTP/1.1\r\nContent-Length: 6\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\nabcdef",
              peer.ReadRequest(fd));
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

// Reads the rest of a partially completed body through the read stream, waiting as it says.
std::string ReadRest(IHttp* http) {
    struct Reader {
        bool wake = false;
        static void OnReady(void* ctx, tw::IAsyncStream*) { static_cast<Reader*>(ctx)->wake = true; }
    } reader;
    std::string out;
    tw::IAsyncStream* in = http->GetReadStream();
    if (!in) return out;
    char buf[3000];
    for (;;) {
        int n = in->Read(buf, sizeof buf, tw::AsyncStreamCallback(&Reader::OnReady, &reader), nullptr);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == tw::ErrorWouldBlock) {
            reader.wake = false;
            if (!PumpUntil([&] { return reader.wake; })) break;
        } else {
            break;
        }
    }
    in->Close();
    return out;
}

TEST(Http, PartialCompletionReadsTheRestThroughTheStream) {
    Peer peer;
    for (bool chunked : {false, true}) {
        Client client;
        client.http->SetOption(tw::HttpOptionBodyInMemory, 0);
        client.http->SetOption(tw::HttpOptionMinBodyBuffer, 1000);
        client.Start(peer.Url("/big"));
        int fd = peer.Accept();
        ASSERT_GE(fd, 0);
        peer.ReadRequest(fd);
        std::string body;
        for (int i = 0; i < 20000; ++i) body += static_cast<char>('a' + i % 26);
        if (chunked) {
            std::string wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            for (size_t at = 0; at < body.size(); at += 777) {
                std::string part = body.substr(at, 777);
                char size[16];
                std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                wire += size + part + "\r\n";
            }
            Peer::Send(fd, wire + "0\r\n\r\n");
        } else {
            Peer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + body);
        }
        ASSERT_TRUE(client.WaitEnd());
        ASSERT_EQ(std::vector<int>{tw::EventCompletedPartially}, client.events) << chunked;
        std::string got = client.Body();
        EXPECT_GE(got.size(), 1000u);
        got += ReadRest(client.http.Get());
        EXPECT_EQ(body, got) << chunked;
        EXPECT_EQ(tw::HttpStateCompleted, client.http->GetState());
    }
}

TEST(Http, CancelDropsPendingEventsAndRestartRunsAgain) {
    Peer peer;
    Client client;
    client.Start(peer.Url("/x"));
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    peer.ReadRequest(fd);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(PumpUntil([&] { return client.http->GetState() == tw::HttpStateCompleted; }));
    client.http->Cancel();  // the completion was posted but not delivered yet, or already delivered
    client.events.clear();
    HostRunLoop::GetMainLoop()->RunPending();
    EXPECT_TRUE(client.events.empty());
    EXPECT_EQ(tw::HttpStateIdle, client.http->GetState());
    client.http->Restart();
    int fd2 = peer.Accept();
    ASSERT_GE(fd2, 0);
    peer.ReadRequest(fd2);
    Peer::Send(fd2, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());

    client.http->Reset();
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
        client.http = nullptr;
        for (int i = 0; i < 5; ++i) HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        EXPECT_TRUE(client.events.empty());
    }
}

// Python's http.server on 127.0.0.1, serving one folder; stopped when the test ends.
class PythonServer {
  public:
    bool Start(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            close(out[0]);
            close(out[1]);
            execl(KRO_PYTHON3, KRO_PYTHON3, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                  "--directory", folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return false;
        }
        // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..." once it listens.
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) != 1) continue;
            char c[256];
            ssize_t n = read(out[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<size_t>(n));
        }
        close(out[0]);
        size_t at = line.find(" port ");
        if (at == std::string::npos) return false;
        port_ = std::atoi(line.c_str() + at + 6);
        return port_ > 0;
    }
    ~PythonServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(Http, FetchesAFileFromPythonHttpServer) {
    tw::test::TempDir dir;
    std::string content;
    uint32_t x = 12345;
    for (int i = 0; i < 300000; ++i) {
        x = x * 1103515245u + 12345u;
        content += static_cast<char>(x >> 24);
    }
    tw::test::TempDir::WriteFile(dir / "fixture.bin", content);
    PythonServer server;
    ASSERT_TRUE(server.Start(dir.Path()));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/fixture.bin";

    {  // the whole body in memory
        Client client;
        client.http->SetOption(tw::HttpOptionMaxBuffer, 1 << 20);
        client.Start(url);
        ASSERT_TRUE(client.WaitEnd(20000));
        ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << client.http->GetError();
        EXPECT_EQ(200, client.Status());
        EXPECT_TRUE(client.Body() == content);
        int64_t modified = 0;
        EXPECT_TRUE(client.http->GetResponseHeaderDate("Last-Modified", &modified));
        EXPECT_GT(modified, 1600000000000LL);
    }
    {  // the default maximum is too small: read the rest through the stream
        Client client;
        client.http->SetOption(tw::HttpOptionBodyInMemory, 0);
        client.Start(url);
        ASSERT_TRUE(client.WaitEnd(20000));
        ASSERT_EQ(std::vector<int>{tw::EventCompletedPartially}, client.events);
        std::string got = client.Body() + ReadRest(client.http.Get());
        EXPECT_TRUE(got == content) << got.size();
    }
    {  // a missing file
        Client client;
        client.Start("http://127.0.0.1:" + std::to_string(server.Port()) + "/missing.bin");
        ASSERT_TRUE(client.WaitEnd(20000));
        ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
        EXPECT_EQ(404, client.Status());
    }
}

}  // namespace
