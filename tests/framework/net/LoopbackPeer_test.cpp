// The peer kit against a plain blocking socket and the client's frame codec.

#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/net/XorVB1NWPacketSerialization.h"

namespace {

using loopback::Bytes;
using loopback::LoopbackPeer;

// Opens a TCP connection and returns its descriptor, which the caller must close, or -1. A colon
// in the host text selects IPv6, since a dotted IPv4 address has none.
int ConnectTo(const LoopbackPeer& peer, bool nonBlocking = false) {
    const bool v6 = std::strchr(peer.Host(), ':') != nullptr;
    int fd =
        socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    // Large enough and suitably aligned for either address family, and zeroed so that the fields
    // not set below are 0.
    sockaddr_storage address = {};
    socklen_t length;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(peer.Port());
        inet_pton(AF_INET6, peer.Host(), &a->sin6_addr);
        length = sizeof(*a);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_port = htons(peer.Port());
        inet_pton(AF_INET, peer.Host(), &a->sin_addr);
        length = sizeof(*a);
    }
    // A non-blocking connect normally reports EINPROGRESS while the handshake is still running.
    // That counts as success here, so the caller has to poll before it may treat the connection as
    // made.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 &&
        !(nonBlocking && errno == EINPROGRESS)) {
        close(fd);
        return -1;
    }
    return fd;
}

// One recv may return less than was asked for, so this loops. At end of stream or on an error it
// returns the bytes it has; callers notice by the size.
Bytes ReadExactly(int fd, size_t n) {
    Bytes out(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = recv(fd, out.data() + got, n - got, 0);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

// Reads one frame with the client's codec; empty on failure.
bool ReadClientFrame(int fd, tw::XorVB1NWPacketSerialization& s, Bytes* payload) {
    Bytes head = ReadExactly(fd, 3);
    if (head.size() != 3) return false;
    // The length counts the whole frame including the 3 header bytes already read, so only the
    // remainder is fetched. Reading more would swallow the start of the next frame.
    int length = s.GetPacketLength(head.data(), 3);
    Bytes rest = ReadExactly(fd, static_cast<size_t>(length) - 3);
    head.insert(head.end(), rest.begin(), rest.end());
    // The frame's full size is used as room for decoding, and the payload is then cut down to the
    // count Decode returns.
    payload->resize(head.size());
    int n = s.Decode(payload->data(), static_cast<int>(payload->size()), head.data(),
                     static_cast<int>(head.size()));
    if (n < 0) return false;
    payload->resize(n);
    return true;
}

// Each test runs once per address family, against its own peer and a fresh blocking connection.
class LoopbackPeerTest : public testing::TestWithParam<LoopbackPeer::Family> {
  protected:
    void SetUp() override {
        if (GetParam() == LoopbackPeer::Family::kIPv6 && !LoopbackPeer::HasIPv6Loopback()) {
            // Skipping leaves SetUp at once, and the test body does not run. TearDown still does,
            // which is why fd_ starts at -1.
            GTEST_SKIP() << "no ::1 on this machine";
        }
        ASSERT_TRUE(peer_.Start(GetParam()));
        fd_ = ConnectTo(peer_);
        ASSERT_GE(fd_, 0);
        // A connect can succeed before the peer has accepted, so this waits until the peer knows
        // the connection the tests act on.
        ASSERT_TRUE(peer_.WaitForConnections(1));
    }
    void TearDown() override {
        if (fd_ >= 0) close(fd_);
    }

    LoopbackPeer peer_;
    int fd_ = -1;
};

TEST_P(LoopbackPeerTest, FramesTravelBothWays) {
    tw::XorVB1NWPacketSerialization client(4, 77);
    const std::vector<Bytes> payloads = {{1, 2, 3}, Bytes(200, 0x5A), {9}};
    ASSERT_TRUE(peer_.SendFrames(payloads));
    ASSERT_TRUE(peer_.SendFrame(Bytes(40, 7), 1));
    // All four frames were sent before the first read, so they may lie in the socket back to back.
    // Reading each by its exact length keeps them apart and in order.
    for (const Bytes& expected : payloads) {
        Bytes got;
        ASSERT_TRUE(ReadClientFrame(fd_, client, &got));
        EXPECT_EQ(expected, got);
    }
    Bytes got;
    ASSERT_TRUE(ReadClientFrame(fd_, client, &got));
    EXPECT_EQ(Bytes(40, 7), got);

    for (size_t n : {0u, 5u, 300u}) {
        // The fill byte is the size cut to 8 bits: 300 - 256 = 44, the value expected of the third
        // frame below.
        Bytes payload(n, static_cast<uint8_t>(n));
        Bytes frame(client.GetEncodeLength(payload.data(), static_cast<int>(n)));
        int length =
            client.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(), static_cast<int>(n));
        // Encode returns the actual length of the frame, and only that many bytes are sent, not
        // the whole buffer.
        ASSERT_EQ(length, send(fd_, frame.data(), static_cast<size_t>(length), 0));
    }
    ASSERT_TRUE(peer_.WaitForFrames(3));
    std::vector<Bytes> frames = peer_.Frames();
    EXPECT_EQ(Bytes(), frames[0]);
    EXPECT_EQ(Bytes(5, 5), frames[1]);
    EXPECT_EQ(Bytes(300, 44), frames[2]);
    EXPECT_EQ(0, peer_.BadFrames());
}

TEST_P(LoopbackPeerTest, EmptyFrameAndPrefix) {
    tw::XorVB1NWPacketSerialization client(4);
    ASSERT_TRUE(peer_.SendEmptyFrame());
    // One byte of room gives Decode a real buffer, although the expected payload length is 0.
    Bytes got(1);
    Bytes head = ReadExactly(fd_, 3);
    int length = client.GetPacketLength(head.data(), 3);
    Bytes rest = ReadExactly(fd_, static_cast<size_t>(length) - 3);
    head.insert(head.end(), rest.begin(), rest.end());
    EXPECT_EQ(0, client.Decode(got.data(), 1, head.data(), static_cast<int>(head.size())));

    ASSERT_TRUE(peer_.SendFramePrefix(Bytes(10, 1), 4));
    EXPECT_EQ(4u, ReadExactly(fd_, 4).size());
    pollfd p = {fd_, POLLIN, 0};
    // No more bytes follow the four of the prefix. A closed connection would also make the socket
    // readable, so the timeout shows that it is still open.
    EXPECT_EQ(0, poll(&p, 1, 50));
}

TEST_P(LoopbackPeerTest, FinKeepsReading) {
    ASSERT_TRUE(peer_.CloseFin());
    uint8_t b;
    // A result of 0 means that the peer has ended its sending direction. The other direction stays
    // open, and the frame sent next still has to arrive.
    EXPECT_EQ(0, recv(fd_, &b, 1, 0));
    tw::XorVB1NWPacketSerialization client(4);
    Bytes frame(client.GetEncodeLength(nullptr, 1));
    int length = client.Encode(frame.data(), static_cast<int>(frame.size()), "x", 1);
    // MSG_NOSIGNAL turns a broken connection into an error the assertion can report, instead of a
    // SIGPIPE that would end the test program.
    ASSERT_EQ(length, send(fd_, frame.data(), static_cast<size_t>(length), MSG_NOSIGNAL));
    ASSERT_TRUE(peer_.WaitForFrames(1));
    EXPECT_EQ(Bytes{'x'}, peer_.Frames()[0]);
}

TEST_P(LoopbackPeerTest, ResetAborts) {
    ASSERT_TRUE(peer_.Reset());
    pollfd p = {fd_, POLLIN, 0};
    // Waits for the reset with a limit, so that the recv below cannot block for good if none
    // comes.
    ASSERT_EQ(1, poll(&p, 1, 5000));
    uint8_t b;
    errno = 0;
    // A reset gives -1 with ECONNRESET, unlike the 0 of an orderly close.
    EXPECT_EQ(-1, recv(fd_, &b, 1, 0));
    EXPECT_EQ(ECONNRESET, errno);
}

TEST_P(LoopbackPeerTest, StopReadingBacksUpTheSender) {
    peer_.StopReading();
    // On a blocking socket the send below would hang once the buffers are full; now it fails with
    // EAGAIN, which ends the loop.
    ASSERT_EQ(0, fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK));
    Bytes chunk(65536, 1);
    size_t sent = 0;
    while (true) {
        ssize_t n = send(fd_, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n < 0) {
            ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        // A send may take only part of the chunk, so the sum uses what was accepted. It must equal
        // the peer's count at the end.
        sent += static_cast<size_t>(n);
        // Stops at 256 MiB: if the peer went on reading, the buffers would never fill and the loop
        // would not end.
        ASSERT_LT(sent, 256u << 20);
    }
    peer_.ResumeReading();
    EXPECT_TRUE(peer_.WaitForBytes(sent));
    EXPECT_EQ(sent, peer_.BytesReceived());
}

TEST_P(LoopbackPeerTest, ClientCloseIsSeen) {
    close(fd_);
    // Keeps TearDown from closing the same number again, which by then could belong to another
    // descriptor.
    fd_ = -1;
    EXPECT_TRUE(peer_.WaitForClientClose());
}

INSTANTIATE_TEST_SUITE_P(Families, LoopbackPeerTest,
                         testing::Values(LoopbackPeer::Family::kIPv4, LoopbackPeer::Family::kIPv6),
                         [](const testing::TestParamInfo<LoopbackPeer::Family>& info) {
                             // Gives the two runs readable suffixes in place of the default index.
                             return info.param == LoopbackPeer::Family::kIPv6 ? "IPv6" : "IPv4";
                         });

TEST(LoopbackPeer, NeverAcceptingKeepsConnectsPending) {
    LoopbackPeer peer;
    ASSERT_TRUE(peer.StartNeverAccepting());
    // Has to be non-blocking, since a blocking connect would wait for a handshake that does not
    // finish.
    int fd = ConnectTo(peer, true);
    ASSERT_GE(fd, 0);
    pollfd p = {fd, POLLOUT, 0};
    // Both an established and a failed connection would make poll return 1, so 0 after 200 ms
    // means that the connect is still pending.
    EXPECT_EQ(0, poll(&p, 1, 200));
    EXPECT_EQ(0, peer.ConnectionCount());
    close(fd);
}

}  // namespace
