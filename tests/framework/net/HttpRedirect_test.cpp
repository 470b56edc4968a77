// The HTTP client's redirects: relative, absolute and to another host, the limit, a redirect with a
// body and 303 turning a POST into a GET.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/net/HttpTestKit.h"

namespace {

using namespace httptest;

TEST(Http, RedirectsRelativeAbsoluteAndCrossHost) {
    Peer a, b;
    Client client;
    client.http->SetRequestHeader("Authorization", "Basic dTpw");
    client.http->SetRequestHeader("Cookie", "s=1");
    client.http->SetRequestHeader("Accept", "*/*");
    auto [fd, first] = Open(a, client, a.Url("/start"));
    ASSERT_GE(fd, 0);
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
        auto [fd, request] = Open(peer, client, "127.0.0.1:" + std::to_string(peer.Port()) + "/plain");
        ASSERT_GE(fd, 0);
        EXPECT_NE(std::string::npos, request.find("GET /plain HTTP/1.1\r\n"));
        Peer::Send(fd, "HTTP/1.1 301 Moved\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(client.WaitEnd());
        EXPECT_EQ(tw::HttpErrorRelativeRedirect, client.http->GetError());
    }
    {
        // Redirects not followed: the 302 is the answer, its body read like any other.
        Client client;
        client.http->SetOption(tw::HttpOptionFollowRedirects, 0);
        int fd = Open(peer, client, peer.Url("/nofollow")).fd;
        ASSERT_GE(fd, 0);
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
    int fd = Open(peer, client, peer.Url("/a")).fd;
    ASSERT_GE(fd, 0);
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
    auto [fd, request] = Open(peer, client, peer.Url("/post"));
    ASSERT_GE(fd, 0);
    EXPECT_NE(std::string::npos, request.find("POST /post HTTP/1.1\r\n"));
    Peer::Send(fd, "HTTP/1.1 303 See Other\r\nLocation: /result\r\nContent-Length: 0\r\n\r\n");
    std::string next = peer.ReadRequest(fd);
    EXPECT_EQ("GET /result HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.Port()) +
                  "\r\nConnection: keep-alive\r\n\r\n",
              next);
    Peer::Send(fd, kOk);
    ASSERT_TRUE(client.WaitEnd());
    EXPECT_EQ("hello", client.Body());
}

}  // namespace
