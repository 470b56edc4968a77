// One request/reply round trip through the whole client stack (queue, body, frame, TCP client,
// run loop, dispatch, parser, event) against the in-repo server, beside a bare blocking socket
// ping-pong of the same frame sizes over loopback in the same run. Each runs three times,
// interleaved; the program prints the ratio of the medians (aim: at most 1.5x). Two requests sent in a row,
// then both replies awaited, must cost about two round trips, not Nagle's delay of about 40 ms (aim: at most
// 3x one client round trip). The program exits 1 when an aim is not met.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "bench/Ratios.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

const char* kWorld = R"({"accounts": [{"name": "bench", "password": "pw"}], "firstSequence": 1,
  "player": {"id": 1, "name": "B", "itemListVersion": 1, "charListVersion": 1}})";

// Sizes of the frames the client exchanges (learnt from one request before the benchmarks run).
std::atomic<size_t> g_requestFrame{0};
const size_t kReplyFrame = 15;  // a 5-byte body in its frame

class Counter : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(KroNetworkServiceEvent& e) override {
        if (e.type == KroNetworkServiceEvent::EventTypeLogin) loggedIn = e.result == 0;
        if (e.type == KroNetworkServiceEvent::EventTypeUseItem) ++replies;
    }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}
    bool loggedIn = false;
    int replies = 0;
};

void QuietSink(int, const char*, const char*) {}

// The client logged in to an in-repo server that answers every use-item request.
class ClientLink {
  public:
    ClientLink() : m_previous(tw::SetLogSink(&QuietSink)) {
        std::string error;
        m_world.LoadText(kWorld, &error);
        m_server.reset(new gs::WorldServer(m_world));
        m_server->On(gs::code::kUseItemReq, [](gs::Session& s, const gs::Message& m) {
            g_requestFrame = m.payload.size() + 4 + 10;  // the body and the frame's usual overhead
            s.Reply(gs::code::kUseItemRes, gs::BodyWriter().U8(1).Take());
        });
        m_server->Start();
        m_service.SetProtocolHandler(&m_counter);
        m_service.Init("IWWJ77", "IWWJ77", "bench", 100010028, 18, "xy-tw");
        m_service.SetLoginServer(m_server->Address().c_str());
        m_service.Login(0, "bench", "pw");
        const int64_t end = tw::SystemMonotonicMillis() + 5000;
        while (!m_counter.loggedIn && tw::SystemMonotonicMillis() < end) m_loop->WaitAndRunPending(10);
    }
    ~ClientLink() {
        m_service.disconnect();
        m_loop->RunPending();
        m_server->Stop();
        tw::SetLogSink(m_previous);
    }
    bool LoggedIn() const { return m_counter.loggedIn; }
    // Sends `inARow` requests, then waits for all their replies.
    void RoundTrip(int inARow) {
        const int want = m_counter.replies + inARow;
        for (int i = 0; i < inARow; ++i)
            m_service.SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                new tw::Kro::KroGameServerUseItemCommand(tw::Kro::KroGameServerUseItemCommand::UsageUse, 1,
                                                         tw::Kro::KroPlayerItemTypeItem, 201, 1)));
        while (m_counter.replies < want) m_loop->WaitAndRunPending(100);
    }

  private:
    tw::LogSink m_previous;
    gs::World m_world;
    std::unique_ptr<gs::WorldServer> m_server;
    Counter m_counter;
    tw::Kro::KroNetworkService m_service;
    tw::HostRunLoop* m_loop = tw::HostRunLoop::GetMainLoop();
};

void BM_ClientRoundTrip(benchmark::State& state) {
    ClientLink link;
    if (!link.LoggedIn()) {
        state.SkipWithError("login failed");
        return;
    }
    const int inARow = static_cast<int>(state.range(0));
    for (auto _ : state) link.RoundTrip(inARow);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClientRoundTrip)->Arg(1)->Arg(2)->UseRealTime();

// The reference: one blocking write of the request's size, one blocking read of the reply's size.
void BM_BareSocketPingPong(benchmark::State& state) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const size_t request = g_requestFrame, reply = kReplyFrame;
    std::thread echo([&] {
        int fd = accept(listener, nullptr, nullptr);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string in(request, '\0'), out(reply, 'r');
        for (;;) {
            size_t got = 0;
            while (got < request) {
                ssize_t n = recv(fd, &in[got], request - got, 0);
                if (n <= 0) {
                    close(fd);
                    return;
                }
                got += static_cast<size_t>(n);
            }
            send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        }
    });
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string out(request, 'q'), in(reply, '\0');
    for (auto _ : state) {
        send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        size_t got = 0;
        while (got < reply) {
            ssize_t n = recv(fd, &in[got], reply - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    close(fd);
    echo.join();
    close(listener);
}
BENCHMARK(BM_BareSocketPingPong)->UseRealTime();

}  // namespace

// The reference runs in the same run, interleaved with the client's repetitions at random, so that
// a busy machine slows both alike. One request first tells the reference the request's size.
int main(int argc, char** argv) {
    {
        ClientLink link;
        if (!link.LoggedIn()) {
            std::fprintf(stderr, "the client could not log in to the in-repo server\n");
            return 1;
        }
        link.RoundTrip(1);
    }
    return benchsupport::RunWithRatios(
        argc, argv,
        {{"BM_ClientRoundTrip/1/real_time", "BM_BareSocketPingPong/real_time", 1.5},
         {"BM_ClientRoundTrip/2/real_time", "BM_ClientRoundTrip/1/real_time", 3.0}});
}
