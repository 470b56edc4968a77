// 100,000 frames of 100 bytes through the TCP client over loopback, each way, against a bare
// blocking socket writing the same frames; heap allocations counted per frame (all threads).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/AllocationCounter.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/NWClientService.h"
#include "framework/net/XorVB1NWPacketSerialization.h"
#include "bench/Ratios.h"

namespace {

// One benchmark iteration moves this many frames, so per-frame figures divide by iterations times
// this number.
constexpr int kFrames = 100000;
constexpr int kPayload = 100;

// A server end on 127.0.0.1 that either reads and discards `expect` bytes or writes `source`.
class Endpoint {
  public:
    // Listening starts here, before any thread exists, so a client may connect as soon as it knows
    // the port, even if the server thread has not reached accept yet.
    Endpoint() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), len);
        listen(m_listen, 4);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    // The thread uses this object and its listening descriptor, so it has to end before the
    // descriptor is closed.
    ~Endpoint() {
        if (m_thread.joinable()) m_thread.join();
        close(m_listen);
    }
    uint16_t Port() const { return m_port; }

    // Accepts one connection and reads until the expected count is reached or the peer closes. The
    // count must match what the client writes: if it is too high, the thread waits for more until
    // the connection ends.
    void Sink(size_t expect) {
        m_thread = std::thread([this, expect] {
            int fd = accept(m_listen, nullptr, nullptr);
            // Static, so 64 KiB do not sit on the thread's stack. The contents are never looked
            // at.
            static uint8_t buffer[1 << 16];
            size_t got = 0;
            while (got < expect) {
                ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            m_done.store(got);
            close(fd);
        });
    }
    // Only the pointer is kept, so the vector must stay alive and unchanged until the thread has
    // been joined.
    void Source(const std::vector<uint8_t>* bytes) {
        m_thread = std::thread([this, bytes] {
            int fd = accept(m_listen, nullptr, nullptr);
            size_t sent = 0;
            while (sent < bytes->size()) {
                // A send may take only part of the rest, hence the running offset. MSG_NOSIGNAL
                // turns a closed peer into an error return, which ends the loop, where a SIGPIPE
                // would end the process.
                ssize_t n = send(fd, bytes->data() + sent, bytes->size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            // Hold the connection until the client has read everything.
            uint8_t b;
            recv(fd, &b, 1, 0);
            close(fd);
        });
    }
    // The joinable check lets a benchmark join early, inside its timed part, and the destructor
    // pass over the finished thread later.
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

  private:
    int m_listen;
    uint16_t m_port;
    std::thread m_thread;
    std::atomic<size_t> m_done{0};
};

// Turns the service's events into counts and flags that the benchmark loops poll. They are plain
// fields without a lock, so the events must arrive on the thread that runs the main loop.
class CountingClient : public tw::INWClient {
  public:
    void HandleNWEvent(EventType type, const void*, unsigned) override {
        if (type == EventPacketSent) ++sent;
        if (type == EventPacketData) ++received;
        if (type == EventConnected) connected = true;
        // Event types below zero count as failure. The wait loops test this flag too, so a broken
        // connection ends them instead of leaving them waiting for frames.
        if (type < 0) failed = true;
    }
    int sent = 0, received = 0;
    bool connected = false, failed = false;
};

// Configures the service fully before connecting, then runs the main loop until an event reports
// success or failure. It returns in both cases, so callers look at client->failed themselves. The
// codec and the client are passed as plain pointers and must outlive the service's use of them.
tw::Ref<tw::NWClientService> Connect(tw::XorVB1NWPacketSerialization* s, CountingClient* client,
                                     uint16_t port) {
    tw::Ref<tw::NWClientService> service = tw::CreateNWClientService();
    service->SetPacketSerialization(s);
    service->SetDecodeBufferSize(65536);
    service->SetReceiveBufferSize(65536);
    service->SetSendBufferSize(65536);
    service->SetClient(client);
    service->SetServerAddress("127.0.0.1", port);
    service->Connect();
    while (!client->connected && !client->failed) tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
    return service;
}

void Report(benchmark::State& state, long allocations) {
    // Three iterations, for example, make 300,000 frames.
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
}

std::vector<uint8_t> Payload() {
    std::vector<uint8_t> p(kPayload);
    for (int i = 0; i < kPayload; ++i) p[i] = static_cast<uint8_t>(i);
    return p;
}

void BM_BareSocketSend100B(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 1);
    std::vector<uint8_t> payload = Payload(), frame(s.GetEncodeLength(payload.data(), kPayload));
    // Encoded once outside the loop, so the reference pays for socket writes but not for the
    // codec. All frames then have one length, and the sink's total is a simple product.
    const int length = s.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(), kPayload);
    long allocations = 0;
    for (auto _ : state) {
        Endpoint sink;
        sink.Sink(static_cast<size_t>(length) * kFrames);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(sink.Port());
        connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        const long before = benchsupport::Allocations();
        for (int i = 0; i < kFrames; ++i) send(fd, frame.data(), static_cast<size_t>(length), MSG_NOSIGNAL);
        // Waiting for the sink makes the time cover arrival of all bytes, not just handing them to
        // the kernel.
        sink.Join();
        allocations += benchsupport::Allocations() - before;
        close(fd);
    }
    Report(state, allocations);
}
// Wall-clock time is used because part of the work happens on the server thread, which the main
// thread's CPU time would leave out.
BENCHMARK(BM_BareSocketSend100B)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientSend100B(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 1);
    std::vector<uint8_t> payload = Payload();
    std::vector<uint8_t> probe(s.GetEncodeLength(payload.data(), kPayload));
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Frame lengths vary with the junk and key drawn; count them from a copy of the generator.
        tw::XorVB1NWPacketSerialization counter(4, 1);
        counter.GetRand().SetSeed(0);
        // With both generators on the same seed, the counter draws the values that s will draw
        // later, so the total matches the real stream byte for byte. Nothing may draw from s
        // between here and the first packet, or the sink would expect the wrong number of bytes.
        s.GetRand().SetSeed(0);
        size_t total = 0;
        for (int i = 0; i < kFrames; ++i) {
            total += static_cast<size_t>(
                counter.Encode(probe.data(), static_cast<int>(probe.size()), payload.data(), kPayload));
        }
        Endpoint sink;
        sink.Sink(total);
        // Declared after the sink and before the service, so the service reference goes first at
        // the end of the pass, then the client, then the sink.
        CountingClient client;
        tw::Ref<tw::NWClientService> service = Connect(&s, &client, sink.Port());
        state.ResumeTiming();
        const long before = benchsupport::Allocations();
        for (int i = 0; i < kFrames; ++i) {
            tw::PacketWriter* w = service->BeginPacket();
            w->WriteBytes(payload.data(), kPayload, 0);
            service->SendPacket(service->EncodePacket(w));
            // Lets the loop handle waiting work without blocking, at i = 0, 256, 512 and so on,
            // which is 391 times in 100,000 frames.
            if ((i & 255) == 0) tw::HostRunLoop::GetMainLoop()->RunPending();
        }
        while (client.sent < kFrames && !client.failed) tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        // The client has counted its frames as sent by now; the join adds the time until the
        // server has read them.
        sink.Join();
        allocations += benchsupport::Allocations() - before;
        if (client.failed) state.SkipWithError("connection failed");
        service->Close();
    }
    Report(state, allocations);
}
BENCHMARK(BM_ClientSend100B)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientReceive100B(benchmark::State& state) {
    tw::XorVB1NWPacketSerialization s(4, 1);
    std::vector<uint8_t> payload = Payload(), stream;
    {
        tw::XorVB1NWPacketSerialization server(4, 2);
        std::vector<uint8_t> frame(server.GetEncodeLength(payload.data(), kPayload));
        for (int i = 0; i < kFrames; ++i) {
            int n = server.Encode(frame.data(), static_cast<int>(frame.size()), payload.data(), kPayload);
            // Only the n bytes written are appended. Spare bytes at the end of the buffer would
            // otherwise land between two frames and break the stream.
            stream.insert(stream.end(), frame.begin(), frame.begin() + n);
        }
    }
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Endpoint source;
        source.Source(&stream);
        CountingClient client;
        tw::Ref<tw::NWClientService> service = Connect(&s, &client, source.Port());
        state.ResumeTiming();
        const long before = benchsupport::Allocations();
        while (client.received < kFrames && !client.failed)
            tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(10);
        allocations += benchsupport::Allocations() - before;
        if (client.failed) state.SkipWithError("connection failed");
        // Has to come before the join: after its last byte the server thread blocks in recv until
        // the client closes.
        service->Close();
        source.Join();
    }
    Report(state, allocations);
}
BENCHMARK(BM_ClientReceive100B)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

KRO_BENCHMARK_MAIN_WITH_RATIOS()
