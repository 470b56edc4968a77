// A raw client of the in-repo server for its tests: framed bodies out, frames back.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tools/gameserver/GsWire.h"
#include "tools/gameserver/World.h"

namespace gstest {

// A raw client: sends one framed body and reads one frame back.
class RawClient {
  public:
    explicit RawClient(uint16_t port, int readTimeoutSeconds = 5) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        timeval tv{readTimeoutSeconds, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient() { close(fd_); }
    void Send(uint16_t code, uint16_t seq, const gs::Bytes& payload = {}) {
        ASSERT_TRUE(TrySend(code, seq, payload));
    }
    // For a send the server may already have answered by resetting the link.
    bool TrySend(uint16_t code, uint16_t seq, const gs::Bytes& payload = {}) {
        gs::Message m;
        m.code = code;
        m.sequence = seq;
        m.payload = payload;
        gs::Bytes f = codec_.Encode(m.ToBody());
        return static_cast<ssize_t>(f.size()) == send(fd_, f.data(), f.size(), MSG_NOSIGNAL);
    }
    bool Read(gs::Message* m) {
        gs::Bytes frame, body;
        for (;;) {
            if (gs::FrameCodec::TakeFrame(&stream_, &frame, 70000) == 1)
                return codec_.Decode(frame.data(), frame.size(), &body) && gs::Message::FromBody(body, m);
            uint8_t b[4096];
            ssize_t n = recv(fd_, b, sizeof b, 0);
            if (n <= 0) {
                timedOut_ = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                return false;
            }
            stream_.insert(stream_.end(), b, b + n);
        }
    }
    // What the login answer carried: the token the game login takes.
    gs::Bytes token;
    bool connected_ = false;
    bool timedOut_ = false;  // the last failed read ran out of time (rather than the link ending)

  private:
    int fd_;
    gs::FrameCodec codec_{4, 5};
    gs::Bytes stream_;
};

// Waits (bounded, generously for a loaded machine) until the condition holds.
inline bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The challenge login of the demo account, as a client writes it.
inline void LogIn(RawClient& c) {
    gs::Message m;
    c.Send(0x001, 1);
    ASSERT_TRUE(c.Read(&m));
    ASSERT_EQ(0x002, m.code);
    gs::BodyReader r(m.payload);
    ASSERT_EQ(0u, r.U8());
    gs::Bytes challenge = r.Block();
    ASSERT_EQ(16u, challenge.size());
    const std::string password = "demo-pass";
    auto digest = gs::Md5Of(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    uint8_t both[32];
    std::copy(digest.begin(), digest.end(), both);
    std::copy(challenge.begin(), challenge.end(), both + 16);
    auto proof = gs::Md5Of(both, sizeof both);
    gs::BodyWriter w;
    w.U32(1).U32(2).U32(3).Str("dev").Str("os").Str("ch").Str("v");
    w.Str("").U32(0).Str("demo").Block(proof.data(), proof.size());
    c.Send(0x003, 2, w.Take());
    ASSERT_TRUE(c.Read(&m));
    ASSERT_EQ(0x004, m.code);
    gs::BodyReader answer(m.payload);
    ASSERT_EQ(0u, answer.U8());
    c.token = answer.Block();
}

// The game login with the token of the login before it (LogIn); the answer's result.
inline int LogInToGame(RawClient& c) {
    gs::BodyWriter w;
    w.U32(1).U32(2).U32(0).Str("dev").Str("os").Str("ch").Str("v").Block(c.token.data(), c.token.size());
    w.U64(0).U8(0);
    c.Send(0x412, 3, w.Take());
    gs::Message m;
    if (!c.Read(&m) || m.code != 0x413) return -1;
    gs::BodyReader r(m.payload);
    return static_cast<int>(r.U8());
}

}  // namespace gstest
