// The TCP client against the loopback peer: framing over real sockets, time-outs on the
// virtual clock, closing and releasing from inside events.

#include "framework/net/NWClientService.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/XorVB1NWPacketSerialization.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using loopback::Bytes;
using loopback::LoopbackPeer;
using tw::INWClient;
using tw::NWClientService;

// Both time-outs are milliseconds of the virtual clock, so a test passes them with Advance() and
// never waits them out in real time.
constexpr int kConnectTimeout = 10000;
constexpr int kDataTimeout = 30000;

// One recorded event. data is filled for EventPacketData only and packetTag for EventPacketSent
// only; for the other types they stay empty and null.
struct Event {
    INWClient::EventType type;
    Bytes data;
    void* packetTag;
};

// Keeps a copy of each event in order of arrival, so that a test can check the exact sequence
// afterwards. A test that must act from inside an event sets onEvent.
class RecordingClient : public INWClient {
  public:
    // The meaning of data depends on the type: raw payload bytes for EventPacketData, the NWPacket
    // itself for EventPacketSent. Only copies are kept, so nothing recorded points into the
    // service's buffers.
    void HandleNWEvent(EventType type, const void* data, unsigned length) override {
        Event e{type, Bytes(), nullptr};
        if (type == EventPacketData) {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            e.data.assign(p, p + length);
        } else if (type == EventPacketSent) {
            e.packetTag = static_cast<const tw::NWPacket*>(data)->tag;
        }
        // Recorded before the hook runs: onEvent may close or release the service, and the event
        // that triggered it must be in the list already.
        events.push_back(e);
        if (onEvent) onEvent(type);
    }

    int Count(EventType type) const {
        int n = 0;
        for (const Event& e : events) n += e.type == type;
        return n;
    }
    std::vector<Bytes> Payloads() const {
        std::vector<Bytes> out;
        for (const Event& e : events)
            if (e.type == EventPacketData) out.push_back(e.data);
        return out;
    }
    std::vector<EventType> Types() const {
        std::vector<EventType> out;
        for (const Event& e : events) out.push_back(e.type);
        return out;
    }

    std::vector<Event> events;
    std::function<void(EventType)> onEvent;
};

// Test data with byte i = i * 13 + salt, modulo 256. Payload(3, 1) is 1, 14, 27. Two salts differ
// in each byte, so frames that are swapped or mixed up do not compare equal.
Bytes Payload(size_t n, uint8_t salt) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 13 + salt);
    return p;
}

// Holds one service wired to a recording client, a virtual clock and a peer that each test starts
// in the way it needs. Tests that need other buffer sizes or a fresh state replace service_
// through MakeService().
class NWClientServiceTest : public testing::Test {
  protected:
    void SetUp() override { service_ = MakeService(4096); }

    void TearDown() override {
        // service_ may be null here, because a test can release it from inside an event.
        if (service_) service_->Close();
        service_.Reset();
        // Let withdrawn or cancelled items drain before the clock goes away.
        Loop()->RunPending();
    }

    // Builds a service with all three buffers of the same size, so bufferSize also limits the
    // longest frame a test can send or receive. The service only borrows serialization_ and
    // client_, which belong to the fixture.
    tw::Ref<NWClientService> MakeService(int bufferSize) {
        tw::Ref<NWClientService> s = tw::CreateNWClientService();
        s->SetPacketSerialization(&serialization_);
        s->SetDecodeBufferSize(bufferSize);
        s->SetReceiveBufferSize(bufferSize);
        s->SetSendBufferSize(bufferSize);
        s->SetTimeout(NWClientService::TimeoutConnect, kConnectTimeout);
        s->SetTimeout(NWClientService::TimeoutData, kDataTimeout);
        s->SetClient(&client_);
        // SetClient() has just raised EventAttach. Dropping it lets tests count from an empty
        // list.
        client_.events.clear();
        return s;
    }

    static tw::HostRunLoop* Loop() { return tw::HostRunLoop::GetMainLoop(); }

    // Drains the main loop until the condition holds (real time is only a safety net).
    bool PumpUntil(const std::function<bool()>& done, int64_t realMs = 20000) {
        // Measured in real time, since the virtual clock stands still unless a test moves it. The
        // condition is checked before each wait, so one that already holds returns without running
        // the loop.
        const int64_t end = tw::SystemMonotonicMillis() + realMs;
        while (!done()) {
            if (tw::SystemMonotonicMillis() > end) return false;
            Loop()->WaitAndRunPending(20);
        }
        return true;
    }
    // Runs the loop for a short while (to show that nothing more arrives).
    void PumpFor(int64_t realMs) {
        const int64_t end = tw::SystemMonotonicMillis() + realMs;
        while (tw::SystemMonotonicMillis() < end) Loop()->WaitAndRunPending(10);
    }
    // Advances the virtual clock and runs what came due. Readiness still in flight is drained
    // first: a receive re-arms the data timer from the current virtual time.
    void Advance(int64_t ms) {
        PumpFor(10);
        clock_.Advance(ms);
        Loop()->RunPending();
    }

    // Connects to a started peer and returns once EventConnected is in. It expects exactly one
    // such event in the list, so a test that connects a second time must clear client_.events
    // first. It returns void because the ASSERT macros require that.
    void ConnectTo(LoopbackPeer& peer) {
        service_->SetServerAddress(peer.Host(), peer.Port());
        ASSERT_EQ(1, service_->Connect());
        // Connect() returning 1 means only that the attempt has started; the outcome comes later
        // as an event from the loop.
        EXPECT_EQ(NWClientService::StateConnecting, service_->GetState());
        ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventConnected) == 1; }))
            << "events: " << client_.events.size();
        EXPECT_EQ(NWClientService::StateConnected, service_->GetState());
    }

    // Encodes and sends one payload. A packet passed to SendPacket() is not freed here;
    // FreePacket() is for packets that were encoded but not sent.
    void Send(const Bytes& payload, void* tag = nullptr) {
        tw::NWPacket* p = service_->EncodePacket(payload.data(), static_cast<int>(payload.size()));
        ASSERT_NE(nullptr, p);
        // The tag has to be set before SendPacket(), because EventPacketSent hands the packet back
        // with it.
        p->tag = tag;
        service_->SendPacket(p);
    }

    // The order matters: members are destroyed from last to first, so service_ goes before the
    // client and the serialization it points to, and the clock goes last.
    tw::ManualClock clock_;
    tw::XorVB1NWPacketSerialization serialization_{4, 4242};
    RecordingClient client_;
    tw::Ref<NWClientService> service_;
    LoopbackPeer peer_;
};

class NWClientServiceFamilies : public NWClientServiceTest,
                                public testing::WithParamInterface<LoopbackPeer::Family> {};

// Runs once per address family; IPv6 is skipped on hosts without an IPv6 loopback.
TEST_P(NWClientServiceFamilies, ExchangesFramesBothWays) {
    if (GetParam() == LoopbackPeer::Family::kIPv6 && !LoopbackPeer::HasIPv6Loopback()) GTEST_SKIP();
    ASSERT_TRUE(peer_.Start(GetParam()));
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));

    // Only the addresses of these ints are used, as three distinct tags; their values are not
    // read.
    int tags[3];
    // Payloads of 10, 110 and 210 bytes, so that a frame cut at the wrong length cannot match its
    // neighbour.
    for (int i = 0; i < 3; ++i) Send(Payload(10 + i * 100, static_cast<uint8_t>(i)), &tags[i]);
    ASSERT_TRUE(peer_.WaitForFrames(3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Payload(10 + i * 100, static_cast<uint8_t>(i)), peer_.Frames()[i]);
    ASSERT_EQ(3, client_.Count(INWClient::EventPacketSent));
    std::vector<void*> sentTags;
    for (const Event& e : client_.events)
        if (e.type == INWClient::EventPacketSent) sentTags.push_back(e.packetTag);
    EXPECT_EQ((std::vector<void*>{&tags[0], &tags[1], &tags[2]}), sentTags);

    ASSERT_TRUE(peer_.SendFrame(Payload(77, 9)));
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
    EXPECT_EQ(Payload(77, 9), client_.Payloads()[0]);
    EXPECT_EQ(0, peer_.BadFrames());
}

INSTANTIATE_TEST_SUITE_P(Loopback, NWClientServiceFamilies,
                         testing::Values(LoopbackPeer::Family::kIPv4, LoopbackPeer::Family::kIPv6),
                         [](const testing::TestParamInfo<LoopbackPeer::Family>& info) {
                             // Gives the test instances readable suffixes in place of gtest's
                             // default index.
                             return info.param == LoopbackPeer::Family::kIPv6 ? "IPv6" : "IPv4";
                         });

// The process's TCP sockets connected to the given port, as the kernel reports them.
std::vector<int> SocketsConnectedTo(uint16_t port) {
    std::vector<int> out;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        // Skips the standard streams and the descriptor of this directory listing. The entries "."
        // and ".." turn into 0 in atoi() and drop out here too.
        if (fd <= 2 || fd == dirfd(dir)) continue;
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        // Fails for files, pipes and listening sockets, which leaves connected sockets only.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) continue;
        // The port sits in a different structure for each family and in network byte order, while
        // the port to compare with is in host order.
        const uint16_t p = peer.ss_family == AF_INET6
                               ? ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port)
                               : ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
        if (p == port) out.push_back(fd);
    }
    closedir(dir);
    return out;
}

TEST_F(NWClientServiceTest, TheConnectedSocketSendsSmallFramesAtOnce) {
    // Small requests must not wait for the server's delayed acknowledgement (Nagle's algorithm).
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    const std::vector<int> fds = SocketsConnectedTo(peer_.Port());
    // Exactly one match is expected: an accepted socket on the peer's side has the client's own
    // ephemeral port as its remote port, so it would not be counted.
    ASSERT_EQ(1u, fds.size());
    int value = 0;
    socklen_t len = sizeof value;
    // Asks the kernel for the option itself, which does not depend on timing as a measured delay
    // would.
    ASSERT_EQ(0, getsockopt(fds[0], IPPROTO_TCP, TCP_NODELAY, &value, &len));
    EXPECT_NE(0, value);
}

TEST_F(NWClientServiceTest, SeveralFramesInOneWriteGiveOneEventEachInOrder) {
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    // A tiny, a long and a middling frame: the receive loop has to find each boundary from the
    // frame itself, as one read may return all three.
    const std::vector<Bytes> payloads = {Payload(1, 1), Payload(300, 2), Payload(40, 3)};
    ASSERT_TRUE(peer_.SendFrames(payloads));
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 3; }));
    EXPECT_EQ(payloads, client_.Payloads());
    EXPECT_EQ(NWClientService::StateConnected, service_->GetState());
}

// The opposite of several frames in one read: here one frame is spread over many reads, and the
// service must hold the part it has until the rest is in.
TEST_F(NWClientServiceTest, FrameSentByteByByteGivesOneEvent) {
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    bool early = false;
    // The callback runs the loop between the single bytes, so the client really reads partial
    // frames. early records a data event raised before the frame was complete.
    ASSERT_TRUE(peer_.SendFrame(Payload(20, 5), 1, [&] {
        Loop()->WaitAndRunPending(20);
        early = early || client_.Count(INWClient::EventPacketData) != 0;
    }));
    EXPECT_FALSE(early);
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
    EXPECT_EQ(Payload(20, 5), client_.Payloads()[0]);
    // Shows that the finished frame was taken out of the buffer and is not delivered again.
    PumpFor(30);
    EXPECT_EQ(1, client_.Count(INWClient::EventPacketData));
}

TEST_F(NWClientServiceTest, FramesTheClientCannotTakeAreBadPackets) {
    struct Case {
        const char* name;
        std::function<void(LoopbackPeer&)> send;
    };
    const Case cases[] = {
        {"empty payload", [](LoopbackPeer& p) { ASSERT_TRUE(p.SendEmptyFrame()); }},
        // Longer than the 4096-byte receive buffer: it could never complete.
        {"frame longer than the receive buffer",
         [](LoopbackPeer& p) { ASSERT_TRUE(p.SendFrame(Payload(5000, 1))); }},
        {"body shorter than its header part",
         [](LoopbackPeer& p) {
             ASSERT_TRUE(p.Send(Bytes{0xFE, 0x00, 0x02, 0x00, 0x01, 0xFD}));
         }},
    };
    // The same service goes through all cases with a new peer each time, which also shows that it
    // can connect again after a bad packet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ConnectTo() and the counts below expect one event of each kind per round.
        client_.events.clear();
        LoopbackPeer peer;
        ASSERT_TRUE(peer.Start());
        ConnectTo(peer);
        ASSERT_TRUE(peer.WaitForConnections(1));
        // A good frame ahead of the bad one in the same write is still delivered.
        Bytes good = Bytes{1, 2, 3};
        ASSERT_TRUE(peer.SendFrame(good));
        ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
        c.send(peer);
        ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventErrorBadPacket) == 1; }));
        // The bad packet must be the last event: the service closes the link itself, and that
        // close must not be reported as a remote close on top.
        EXPECT_EQ(INWClient::EventErrorBadPacket, client_.events.back().type);
        EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
        // A data timer left armed would raise a time-out on a service that is already idle.
        EXPECT_FALSE(service_->HasDataTimer());
        EXPECT_TRUE(peer.WaitForClientClose());
        PumpFor(20);
        EXPECT_EQ(INWClient::EventErrorBadPacket, client_.events.back().type);
    }
}

// The receive loop over given bytes (the fuzz target's entry) cuts frames as reads off the socket
// do: the same payloads whatever the split, and a bad frame closes the link.
TEST_F(NWClientServiceTest, GivenBytesGoThroughTheSameReceiveLoop) {
    const std::vector<Bytes> payloads = {Payload(1, 1), Payload(300, 2), Payload(40, 3)};
    Bytes wire;
    for (const Bytes& p : payloads) {
        // Frames encoded by this service can be decoded by the ones created below, since
        // MakeService() gives them all the same serialization_.
        tw::NWPacket* frame = service_->EncodePacket(p.data(), static_cast<int>(p.size()));
        ASSERT_NE(nullptr, frame);
        wire.insert(wire.end(), frame->data, frame->data + frame->length);
        // The packet was never sent, so it is freed here, after its bytes have been copied.
        service_->FreePacket(frame);
    }
    // Tries each cut, including 0 and wire.size(), where one of the two calls gets no bytes at
    // all. Cuts inside a frame's header are covered this way as well as cuts inside a body.
    for (size_t split = 0; split <= wire.size(); ++split) {
        SCOPED_TRACE(split);
        // A new service per round, so that no bytes buffered in the last round can complete a
        // frame in this one. MakeService() also clears the events.
        service_ = MakeService(4096);
        EXPECT_TRUE(service_->ReceiveBytes(wire.data(), static_cast<int>(split)));
        EXPECT_TRUE(service_->ReceiveBytes(wire.data() + split, static_cast<int>(wire.size() - split)));
        EXPECT_EQ(payloads, client_.Payloads());
        // No Connect() was called: feeding bytes alone is expected to leave the service in the
        // connected state, and in the idle state after a bad frame.
        EXPECT_EQ(NWClientService::StateConnected, service_->GetState());
    }

    // A frame longer than the receive buffer, then a body shorter than its header part.
    const Bytes full(5000, 0x41);
    const Bytes bad = {0xFE, 0x00, 0x02, 0x00, 0x01, 0xFD};
    for (const Bytes* input : {&full, &bad}) {
        service_ = MakeService(4096);
        EXPECT_FALSE(service_->ReceiveBytes(input->data(), static_cast<int>(input->size())));
        EXPECT_EQ(INWClient::EventErrorBadPacket, client_.events.back().type);
        EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
    }
}

// On the socket the two endings look different, since a FIN reads as end of stream and an RST as
// an error, but the client must get the same event for both.
TEST_F(NWClientServiceTest, PeerCloseAndResetAreRemoteClose) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "RST" : "FIN");
        client_.events.clear();
        LoopbackPeer peer;
        ASSERT_TRUE(peer.Start());
        ConnectTo(peer);
        ASSERT_TRUE(peer.WaitForConnections(1));
        ASSERT_TRUE(reset ? peer.Reset() : peer.CloseFin());
        ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventErrorRemoteClose) == 1; }));
        EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
        // An exact total, so a reset that raised a socket error beside the remote close would fail
        // here.
        EXPECT_EQ(2u, client_.events.size());  // connected, remote close
    }
}

TEST_F(NWClientServiceTest, RefusedConnectIsSocketError) {
    // A port that was just listening and is now closed.
    uint16_t port;
    {
        // The peer lives only in this block. Its destructor gives the port up, while the number
        // stays in port.
        LoopbackPeer gone;
        ASSERT_TRUE(gone.Start());
        port = gone.Port();
    }
    service_->SetServerAddress("127.0.0.1", port);
    // The attempt still counts as started; the refusal reaches the client as an event, and the
    // connect timer has to be gone by then.
    ASSERT_EQ(1, service_->Connect());
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventErrorSocketError) == 1; }));
    EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
    EXPECT_FALSE(service_->HasConnectTimer());
    EXPECT_EQ(0, client_.Count(INWClient::EventPacketData));
}

// Back-pressure: 64 frames of 60,000 bytes are 3,840,000 bytes, more than the socket takes while
// the peer is not reading. What is left has to stay queued and go out in order, including a frame
// that was written only in part.
TEST_F(NWClientServiceTest, PeerThatStopsReadingGetsEveryFrameInOrder) {
    ASSERT_TRUE(peer_.Start(LoopbackPeer::Family::kIPv4, 4096));
    // The fixture's 4096-byte buffers cannot hold a 60,000-byte payload.
    service_ = MakeService(65536);
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    peer_.StopReading();
    const int kFrames = 64;
    // Sized once before any address is taken, because growing the vector would move the tags.
    std::vector<int> tags(kFrames);
    for (int i = 0; i < kFrames; ++i) Send(Payload(60000, static_cast<uint8_t>(i)), &tags[i]);
    // The socket refused part of it: the rest waits for the write handler.
    EXPECT_LT(client_.Count(INWClient::EventPacketSent), kFrames);
    EXPECT_TRUE(service_->HasDataTimer());
    peer_.ResumeReading();
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketSent) == kFrames; }, 20000));
    // A separate wait: EventPacketSent tells that the frame has left the service, not that the
    // peer has read it.
    ASSERT_TRUE(peer_.WaitForFrames(kFrames, 20000));
    std::vector<Bytes> frames = peer_.Frames();
    for (int i = 0; i < kFrames; ++i) ASSERT_EQ(Payload(60000, static_cast<uint8_t>(i)), frames[i]) << i;
    int next = 0;
    for (const Event& e : client_.events) {
        if (e.type == INWClient::EventPacketSent) {
            // Sent events must come in the order of the SendPacket() calls; next moves on with
            // each one.
            EXPECT_EQ(&tags[next++], e.packetTag);
        }
    }
    EXPECT_EQ(0, service_->GetQueuedCount());
    EXPECT_EQ(NWClientService::StateConnected, service_->GetState());
}

TEST_F(NWClientServiceTest, FramesQueuedWhileConnectingLeaveAfterTheConnect) {
    ASSERT_TRUE(peer_.Start());
    service_->SetServerAddress(peer_.Host(), peer_.Port());
    ASSERT_EQ(1, service_->Connect());
    Send(Payload(5, 1));
    Send(Payload(6, 2));
    // The loop has not run since Connect(), so neither frame can have left yet.
    EXPECT_EQ(2, service_->GetQueuedCount());
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketSent) == 2; }));
    ASSERT_TRUE(peer_.WaitForFrames(2));
    EXPECT_EQ((std::vector<Bytes>{Payload(5, 1), Payload(6, 2)}), peer_.Frames());
    // No sent event may come before EventConnected, even though the frames were queued first.
    EXPECT_EQ(INWClient::EventConnected, client_.events[0].type);
}

TEST_F(NWClientServiceTest, PeerThatNeverAcceptsGivesTheConnectTimeout) {
    ASSERT_TRUE(peer_.StartNeverAccepting());
    service_->SetServerAddress(peer_.Host(), peer_.Port());
    ASSERT_EQ(1, service_->Connect());
    PumpFor(50);
    // One millisecond short of the limit: at 9,999 nothing may fire, and the single step to 10,000
    // below must fire the timer.
    Advance(kConnectTimeout - 1);
    PumpFor(20);
    EXPECT_TRUE(client_.events.empty());
    EXPECT_EQ(NWClientService::StateConnecting, service_->GetState());
    Advance(1);
    ASSERT_EQ(1u, client_.events.size());
    EXPECT_EQ(INWClient::EventErrorConnectTimeout, client_.events[0].type);
    EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
    EXPECT_FALSE(service_->HasConnectTimer());
    // Closing the half-open socket must not add a second event, such as a socket error.
    PumpFor(20);
    EXPECT_EQ(1u, client_.events.size());
}

TEST_F(NWClientServiceTest, SilentPeerGivesTheDataTimeoutAndInboundDataResetsIt) {
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    // Virtual times: the link opens at 0 and the frame arrives at 25,000, which moves the due time
    // from 30,000 to 55,000. The next step goes to 54,000, past the old due time, and the last one
    // reaches 55,000 exactly.
    Advance(kDataTimeout - 5000);
    ASSERT_TRUE(peer_.SendFrame(Payload(3, 3)));
    // The frame has to be handled before the clock moves again, or the timer would be re-armed
    // from a later time.
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
    // Counted again from the frame: the first due time has passed without firing.
    Advance(kDataTimeout - 1000);
    EXPECT_EQ(0, client_.Count(INWClient::EventErrorDataTimeout));
    EXPECT_EQ(NWClientService::StateConnected, service_->GetState());
    Advance(1000);
    EXPECT_EQ(1, client_.Count(INWClient::EventErrorDataTimeout));
    EXPECT_EQ(INWClient::EventErrorDataTimeout, client_.events.back().type);
    EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
    EXPECT_TRUE(peer_.WaitForClientClose());
}

TEST_F(NWClientServiceTest, CloseCancelsBothTimersSoALaterConnectSurvives) {
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    EXPECT_TRUE(service_->HasDataTimer());
    service_->Close();
    EXPECT_FALSE(service_->HasDataTimer());
    EXPECT_FALSE(service_->HasConnectTimer());
    EXPECT_EQ(NWClientService::StateIdle, service_->GetState());

    LoopbackPeer pending;
    ASSERT_TRUE(pending.StartNeverAccepting());
    // 90,000 ms, so that the connect timer is still running at 60,000, when a data timer left over
    // from the first connection would long have fired. The last step of 30,000 then brings the
    // connect time-out itself.
    service_->SetTimeout(NWClientService::TimeoutConnect, 3 * kDataTimeout);
    service_->SetServerAddress(pending.Host(), pending.Port());
    ASSERT_EQ(1, service_->Connect());
    // Past the due time of the data timer of the first connection.
    Advance(2 * kDataTimeout);
    PumpFor(20);
    EXPECT_EQ(NWClientService::StateConnecting, service_->GetState());
    // This also shows that a Close() by the caller raises no event.
    EXPECT_EQ(1u, client_.events.size());  // only the first EventConnected
    Advance(kDataTimeout);
    EXPECT_EQ(INWClient::EventErrorConnectTimeout, client_.events.back().type);
}

TEST_F(NWClientServiceTest, CloseInsideAnEventEndsThatReadOrWrite) {
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    // Closes on the first frame while two more from the same write may already be in the receive
    // buffer. The receive loop has to notice this after the event and stop.
    client_.onEvent = [&](INWClient::EventType type) {
        if (type == INWClient::EventPacketData) service_->Close();
    };
    ASSERT_TRUE(peer_.SendFrames({Payload(4, 1), Payload(5, 2), Payload(6, 3)}));
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
    EXPECT_EQ(NWClientService::StateIdle, service_->GetState());
    EXPECT_TRUE(peer_.WaitForClientClose());
    PumpFor(30);
    // The full list: no second payload, and no remote close for a link that the client closed
    // itself.
    EXPECT_EQ((std::vector<INWClient::EventType>{INWClient::EventConnected, INWClient::EventPacketData}),
              client_.Types());

    // The same from inside EventPacketSent: the frames queued behind it are dropped unsent.
    client_.events.clear();
    LoopbackPeer second;
    ASSERT_TRUE(second.Start());
    service_->SetServerAddress(second.Host(), second.Port());
    ASSERT_EQ(1, service_->Connect());
    // Sent while still connecting, so all three wait in the queue and go out in one pass after the
    // connect. The hook then closes in the middle of that pass.
    for (int i = 0; i < 3; ++i) Send(Payload(8, static_cast<uint8_t>(i)));
    client_.onEvent = [&](INWClient::EventType type) {
        if (type == INWClient::EventPacketSent) service_->Close();
    };
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketSent) == 1; }));
    EXPECT_EQ(0, service_->GetQueuedCount());
    PumpFor(30);
    EXPECT_EQ((std::vector<INWClient::EventType>{INWClient::EventConnected, INWClient::EventPacketSent}),
              client_.Types());
    ASSERT_TRUE(second.WaitForFrames(1));
    EXPECT_TRUE(second.WaitForClientClose());
    // Checked after the peer has seen the close, when no further frame can arrive.
    EXPECT_EQ(1u, second.FrameCount());
}

// The service must stay alive until the event call into the client has returned, even if that
// client has just released the last reference. The two types cover a release inside the receive
// loop and one inside the closing path.
TEST_F(NWClientServiceTest, ClientMayDropTheLastReferenceInsideAnEvent) {
    for (INWClient::EventType when : {INWClient::EventPacketData, INWClient::EventErrorRemoteClose}) {
        SCOPED_TRACE(INWClient::GetEventName(when));
        client_.events.clear();
        // The last round ended with service_ released, so each round needs a new one.
        service_ = MakeService(4096);
        LoopbackPeer peer;
        ASSERT_TRUE(peer.Start());
        ConnectTo(peer);
        ASSERT_TRUE(peer.WaitForConnections(1));
        client_.onEvent = [&](INWClient::EventType type) {
            if (type == when) service_.Reset();
        };
        ASSERT_TRUE(peer.SendFrames({Payload(4, 1), Payload(5, 2)}));
        if (when == INWClient::EventErrorRemoteClose) {
            ASSERT_TRUE(peer.CloseFin());
        }
        // Waits on the reference itself, since there is no service left to ask for its state.
        ASSERT_TRUE(PumpUntil([&] { return !service_; }));
        // Releasing the service must close its socket too, without a call to Close().
        EXPECT_TRUE(peer.WaitForClientClose());
        PumpFor(20);
        // Nothing may reach the client after the release, not even EventDetach.
        EXPECT_EQ(when, client_.events.back().type);
        // The hook refers to the loop variable when, so it must not outlive this round.
        client_.onEvent = nullptr;
    }
}

TEST_F(NWClientServiceTest, RefusesBodiesThatMustNotGoOut) {
    // Larger than the body below, so that the length limit and not a full buffer causes the
    // refusal.
    service_ = MakeService(70000);
    tw::PacketWriter* w = service_->BeginPacket();
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0u, w->GetPosition());
    // 65,536 bytes, one more than a 16-bit length can express.
    for (int i = 0; i < 65536; ++i) w->WriteU8(1);
    EXPECT_EQ(nullptr, service_->EncodePacket(w));  // longer than the length field allows

    service_ = MakeService(16);
    w = service_->BeginPacket();
    w->WriteU32(1);
    w->WriteU32(2);
    tw::NWPacket* ok = service_->EncodePacket(w);
    ASSERT_NE(nullptr, ok);
    // Decoded with a separate codec and not with serialization_, so a mistake made alike in
    // encoding and decoding would still show.
    gs::FrameCodec peerCodec(4);
    Bytes decoded;
    ASSERT_TRUE(peerCodec.Decode(ok->data, static_cast<size_t>(ok->length), &decoded));
    EXPECT_EQ((Bytes{0, 0, 0, 1, 0, 0, 0, 2}), decoded);
    EXPECT_EQ(nullptr, ok->tag);
    service_->FreePacket(ok);
    // EncodePacket() does not rewind the writer: these 12 bytes follow the 8 written before. Two
    // values fill the buffer to 16 and the third does not fit.
    for (int i = 0; i < 3; ++i) w->WriteU32(3);  // 20 bytes into 16
    EXPECT_TRUE(w->HasOverflowed());
    EXPECT_EQ(nullptr, service_->EncodePacket(w));
    // BeginPacket() starts over and clears the overflow flag, so one oversized body does not block
    // the next packet.
    w = service_->BeginPacket();
    EXPECT_FALSE(w->HasOverflowed());
}

TEST_F(NWClientServiceTest, ClientAttachAndDetach) {
    service_->SetClient(&client_);
    // Setting the same client again is not a no-op: it is detached first and then attached.
    EXPECT_EQ((std::vector<INWClient::EventType>{INWClient::EventDetach, INWClient::EventAttach}),
              client_.Types());
    RecordingClient other;
    service_->SetClient(&other);
    EXPECT_EQ(INWClient::EventDetach, client_.events.back().type);
    EXPECT_EQ((std::vector<INWClient::EventType>{INWClient::EventAttach}), other.Types());
    // Detaches the local client before it goes out of scope, so the service does not keep a
    // pointer to it.
    service_->SetClient(nullptr);
    EXPECT_EQ(INWClient::EventDetach, other.events.back().type);
    // Close when idle raises nothing.
    service_->Close();
    EXPECT_EQ(2u, other.events.size());
}

TEST_F(NWClientServiceTest, BusyServiceKeepsItsBuffersAndRefusesASecondConnect) {
    ASSERT_TRUE(peer_.StartNeverAccepting());
    // The size is the one already set; the call serves to get the address of the current buffer.
    void* decode = service_->SetDecodeBufferSize(4096);
    service_->SetServerAddress(peer_.Host(), peer_.Port());
    ASSERT_EQ(1, service_->Connect());
    EXPECT_EQ(0, service_->Connect());
    // While a connect is running, the size request is ignored and the old buffer returned, since
    // the service may be using it.
    EXPECT_EQ(decode, service_->SetDecodeBufferSize(16));
    service_->Close();
    EXPECT_TRUE(client_.events.empty());
    // Idle again, so the buffer may be replaced.
    EXPECT_NE(nullptr, service_->SetDecodeBufferSize(16));
}

TEST(NWClientServiceAddress, HostColonPort) {
    struct Case {
        const char* text;
        bool changes;
        const char* host;
        uint16_t port;
    };
    // After the colon come optional blanks, one optional sign and at least one digit. The number
    // is cut to 16 bits: -5 gives 65531 and 70000 gives 4464. "+-5" has a second sign where a
    // digit is needed, so it is rejected.
    const Case cases[] = {
        {"game.example:8001", true, "game.example", 8001},
        {"h: \t+77x", true, "h", 77},
        {"h: -5", true, "h", static_cast<uint16_t>(-5)},
        {"h:70000", true, "h", static_cast<uint16_t>(70000)},
        {":9", true, "", 9},
        {"nocolon", false, "", 0},
        {"h:", false, "", 0},
        {"h:+-5", false, "", 0},
        {"h:x1", false, "", 0},
    };
    for (const Case& c : cases) {
        tw::Ref<NWClientService> s = tw::CreateNWClientService();
        // A known address to start from: text that is rejected must leave both host and port as
        // they were.
        s->SetServerAddress("before", 1);
        s->SetServerAddress(c.text);
        EXPECT_STREQ(c.changes ? c.host : "before", s->GetServerHost().c_str()) << c.text;
        EXPECT_EQ(c.changes ? c.port : 1, s->GetServerPort()) << c.text;
        s->SetSecondServerAddress(c.text);
        if (c.changes) {
            EXPECT_EQ(c.port, s->GetSecondServerPort()) << c.text;
        }
    }
}

TEST(NWClientServiceEvents, Names) {
    // Names exist from -5 to 5. The values on both sides of that range give the fallback name and
    // not a null pointer.
    EXPECT_STREQ("EventErrorBadPacket", INWClient::GetEventName(-5));
    EXPECT_STREQ("EventPacketData", INWClient::GetEventName(0));
    EXPECT_STREQ("EventPacketSent", INWClient::GetEventName(5));
    EXPECT_STREQ("EventUnknown", INWClient::GetEventName(6));
    EXPECT_STREQ("EventUnknown", INWClient::GetEventName(-6));
}

// Globals, because the sink is a plain function with no argument for a test's own state. The mutex
// allows for lines logged from another thread.
std::mutex gLogMutex;
std::vector<std::string> gLogLines;
void CaptureLog(int, const char*, const char* text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogLines.push_back(text);
}

TEST_F(NWClientServiceTest, LogsEventNamesNeverWireBytes) {
    tw::LogSink previous = tw::SetLogSink(&CaptureLog);
    // Sent in both directions below, so the logging of outgoing and of incoming frames is covered.
    const std::string secret = "hunter2-token-Zq";
    ASSERT_TRUE(peer_.Start());
    ConnectTo(peer_);
    ASSERT_TRUE(peer_.WaitForConnections(1));
    Send(Bytes(secret.begin(), secret.end()));
    ASSERT_TRUE(peer_.SendFrame(Bytes(secret.begin(), secret.end())));
    ASSERT_TRUE(PumpUntil([&] { return client_.Count(INWClient::EventPacketData) == 1; }));
    ASSERT_TRUE(peer_.WaitForFrames(1));
    // Ends the link by time-out, which puts an error path in the log as well and gives a known
    // last line.
    Advance(kDataTimeout);
    ASSERT_EQ(INWClient::EventErrorDataTimeout, client_.events.back().type);
    // Restored before the lock is taken below: a line logged during the checks would otherwise
    // enter CaptureLog() and wait for the same mutex.
    tw::SetLogSink(previous);

    // The first four characters as lower-case hex, 68756e74, to catch a hex dump of the bytes as
    // well as the plain text.
    std::string hex;
    for (unsigned char ch : secret.substr(0, 4)) {
        char b[3];
        std::snprintf(b, sizeof(b), "%02x", ch);
        hex += b;
    }
    std::lock_guard<std::mutex> lock(gLogMutex);
    // With no captured lines the loop below would pass without checking anything.
    ASSERT_FALSE(gLogLines.empty());
    for (const std::string& line : gLogLines) {
        EXPECT_EQ(std::string::npos, line.find("hunter2")) << line;
        EXPECT_EQ(std::string::npos, line.find(hex)) << line;
    }
    EXPECT_EQ("~~ OnDataTimeout", gLogLines.back());
}

}  // namespace
