// The HTTP client's response: chunked bodies over many reads, early closes and oversized answers, a
// body up to the close, and the rest of a large body through the read stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/framework/net/HttpTestKit.h"

namespace {

using namespace httptest;

// Each case lists the pieces in which the response is handed over, so the boundaries fall inside
// the header, between a size and its CRLF, inside the data and between CR and LF. Every case runs
// twice, over a socket and through FeedResponse, and both runs must agree on state and error.
TEST(Http, ChunkedBodiesSplitAcrossReads) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        // 0 means the exchange must succeed with the body below; otherwise this is the expected
        // error and body is null.
        int error;
        const char* body;
    };
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // In the second case the cut at 20 falls after the 17 byte status line and "Tra", in the
    // middle of a header name. The size 5 then arrives without its CRLF, "hello" is divided into
    // "hel" and "lo", and two CRLF pairs are torn apart. The third case has reads that carry
    // framing and no body byte, which must not be mistaken for an end.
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
        int fd = Open(peer, client, peer.Url("/c")).fd;
        ASSERT_GE(fd, 0);
        SendInReads(peer, fd, client, c.pieces);
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(std::vector<int>{tw::EventCompleted}, client.events) << c.name;
            EXPECT_EQ(c.body, client.Body()) << c.name;
            // A start value that no case expects shows that GetResponse really stored a length. A
            // chunked response announces none, so after completion it is the decoded size, 5 for
            // "hello".
            int64_t length = -2;
            client.http->GetResponse(nullptr, &length, nullptr, nullptr);
            EXPECT_EQ((int64_t)std::strlen(c.body), length) << c.name;
        } else {
            EXPECT_EQ(std::vector<int>{tw::EventError}, client.events) << c.name;
            EXPECT_EQ(c.error, client.http->GetError()) << c.name;
            EXPECT_EQ(tw::HttpStateFailed, client.http->GetState());
        }

        // The same reads given to the client's receive loop without a socket (the fuzz target's
        // entry) end the same way.
        tw::Ref<tw::http_v1::Http> fed(new tw::http_v1::Http());
        fed->SetStringOption(tw::HttpOptionUrl, peer.Url("/c").c_str());
        int state = tw::HttpStateIdle;
        // Only the state after the last piece is kept, to be compared with where the socket run
        // ended.
        for (const std::string& piece : c.pieces) state = fed->FeedResponse(piece.data(), (int)piece.size());
        EXPECT_EQ(client.http->GetState(), state) << c.name;
        EXPECT_EQ(client.http->GetError(), fed->GetError()) << c.name;
        const char* body = nullptr;
        int bodyLength = 0;
        fed->GetResponse(nullptr, nullptr, &body, &bodyLength);
        if (c.error == 0) {
            // The body is built from pointer and length, so the check does not rely on a
            // terminating zero.
            EXPECT_EQ(c.body, std::string(body, bodyLength)) << c.name;
        }
    }
}

// Each response must end in one error event with the exact code. The options are applied before
// Open, because Open starts the request.
TEST(Http, EarlyCloseAndOversizedResponses) {
    struct Case {
        const char* name;
        // Empty when the case runs with the default options.
        std::function<void(IHttp*)> setup;
        std::string response;
        // When false, the connection stays open, so the client has to fail on the bytes alone and
        // may not wait for a close to find out.
        bool closeAfter;
        int error;
    };
    // The limits are crossed by known amounts. A header of 17 + 8 + 100 + 4 = 129 bytes meets a 64
    // byte buffer. The length 65537 is refused from the announcement, with no body byte sent. The
    // bodies of 30000 bytes exceed a maximum of 20000 while they arrive, and 7530 is 30000 in
    // hexadecimal. A close inside a chunk, after 2 of 5 bytes, counts as a chunk error, while a
    // close before a Content-Length is reached is HttpErrorClosed.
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
             // The two options above would allow a partial completion; this one turns it into
             // HttpErrorBodyTooLarge.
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
        int fd = Open(peer, client, peer.Url("/e")).fd;
        ASSERT_GE(fd, 0) << c.name;
        Peer::Send(fd, c.response);
        // TCP delivers the bytes sent before the end of the connection, so the client handles the
        // incomplete response first and then the close.
        if (c.closeAfter) Peer::Close(fd);
        ASSERT_TRUE(client.WaitEnd()) << c.name;
        EXPECT_EQ(std::vector<int>{tw::EventError}, client.events) << c.name;
        EXPECT_EQ(c.error, client.http->GetError()) << c.name;
        EXPECT_EQ(tw::HttpStateFailed, client.states.back()) << c.name;
    }
}

// With neither a length nor chunking, the close is the regular end of the body and not an error.
// The length is known only then, and GetResponse reports the 20000 bytes received.
TEST(Http, BodyUntilTheServerCloses) {
    Peer peer;
    Client client;
    int fd = Open(peer, client, peer.Url("/")).fd;
    ASSERT_GE(fd, 0);
    Peer::Send(fd, "HTTP/1.0 200 OK\r\n\r\n" + std::string(20000, 'z'));
    Peer::Close(fd);
    ASSERT_TRUE(client.WaitEnd());
    ASSERT_EQ(std::vector<int>{tw::EventCompleted}, client.events);
    EXPECT_EQ(std::string(20000, 'z'), client.Body());
    int64_t length = 0;
    client.http->GetResponse(nullptr, &length, nullptr, nullptr);
    EXPECT_EQ(20000, length);
}

// Body() holds the part received up to the event and the stream gives what follows, so the two
// joined must equal the original with nothing lost or repeated at the seam. Both framings are
// covered, since for a chunked body the stream must keep removing the chunk framing.
TEST(Http, PartialCompletionReadsTheRestThroughTheStream) {
    Peer peer;
    for (bool chunked : {false, true}) {
        Client client;
        client.http->SetOption(tw::HttpOptionBodyInMemory, 0);
        client.http->SetOption(tw::HttpOptionMinBodyBuffer, 1000);
        int fd = Open(peer, client, peer.Url("/big")).fd;
        ASSERT_GE(fd, 0);
        std::string body;
        // The letters follow the position, so a missing or doubled stretch shifts the pattern
        // unless its length is a multiple of 26.
        for (int i = 0; i < 20000; ++i) body += static_cast<char>('a' + i % 26);
        if (chunked) {
            std::string wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            // 20000 bytes make 25 chunks of 777, written as size 309 in hexadecimal, and a last
            // one of 575, written as 23f.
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
        // A partial completion has to bring at least the configured minimum of 1000 body bytes.
        EXPECT_GE(got.size(), 1000u);
        got += ReadRest(client.http.Get());
        EXPECT_EQ(body, got) << chunked;
        // Once the stream has been read out the state is HttpStateCompleted, although the event
        // was the partial one.
        EXPECT_EQ(tw::HttpStateCompleted, client.http->GetState());
    }
}

}  // namespace
