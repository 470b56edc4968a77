#pragma once
// The HTTP client tests' kit: a loopback server end that the test thread reads and writes itself
// (so every byte and every read boundary is under the test's control), the client with the
// events it reported, and the opening every exchange shares.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "framework/core/ErrorCodes.h"
#include "framework/net/Http.h"
#include "framework/net/HttpText.h"
#include "tests/framework/net/SocketTestKit.h"

namespace httptest {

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

// The opening every exchange shares: the client starts on the URL, the peer accepts the
// connection and reads the request. fd is -1 (and the request empty) when no connection came.
struct Opening {
    int fd;
    std::string request;
};
inline Opening Open(Peer& peer, Client& client, const std::string& url) {
    client.Start(url);
    Opening o{peer.Accept(), std::string()};
    if (o.fd >= 0) o.request = peer.ReadRequest(o.fd);
    return o;
}

inline const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Sends the pieces one at a time, each after the client has taken in the one before.
inline void SendInReads(Peer& peer, int fd, Client& client, const std::vector<std::string>& pieces) {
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

// Reads the rest of a partially completed body through the read stream, waiting as it says.
inline std::string ReadRest(IHttp* http) {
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

}  // namespace httptest
