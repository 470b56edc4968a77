// One request/reply round trip through the whole client stack (queue, body, frame, TCP client,
// run loop, dispatch, parser, event) against the in-repo server, beside a bare blocking socket
// ping-pong of the same frame sizes over loopback in the same run. Each runs three times; the
// program prints the ratio of the medians (aim: at most 1.5x). Two requests sent in a row, then
// both replies awaited, must cost about two round trips, not Nagle's delay of about 40 ms (aim: at
// most 3x one client round trip). The program exits 1 when an aim is not met.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "bench/ConsoleOptions.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "tools/gameserver/GsCodes.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using tw::Kro::KroNetworkServiceEvent;

const char* kWorld = R"({"accounts": [{"name": "bench", "password": "pw"}], "firstSequence": 1,
  "player": {"id": 1, "name": "B", "itemListVersion": 1, "charListVersion": 1}})";

// Sizes of the frames the client run exchanges (filled in by the client benchmark).
std::atomic<size_t> g_requestFrame{40};
std::atomic<size_t> g_replyFrame{15};  // a 5-byte body in its frame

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

void BM_ClientRoundTrip(benchmark::State& state) {
    tw::LogSink previous = tw::SetLogSink(&QuietSink);
    gs::World world;
    std::string error;
    world.LoadText(kWorld, &error);
    gs::WorldServer server(world);
    server.On(gs::code::kUseItemReq, [](gs::Session& s, const gs::Message& m) {
        g_requestFrame = m.payload.size() + 4 + 10;  // the body and the frame's usual overhead
        s.Reply(gs::code::kUseItemRes, gs::BodyWriter().U8(1).Take());
    });
    server.Start();
    Counter counter;
    tw::Kro::KroNetworkService service;
    service.SetProtocolHandler(&counter);
    service.Init("IWWJ77", "IWWJ77", "bench", 100010028, 18, "xy-tw");
    service.SetLoginServer(server.Address().c_str());
    service.Login(0, "bench", "pw");
    tw::HostRunLoop* loop = tw::HostRunLoop::GetMainLoop();
    const int64_t end = tw::SystemMonotonicMillis() + 5000;
    while (!counter.loggedIn && tw::SystemMonotonicMillis() < end) loop->WaitAndRunPending(10);
    if (!counter.loggedIn) {
        state.SkipWithError("login failed");
        tw::SetLogSink(previous);
        return;
    }
    const int inARow = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const int want = counter.replies + inARow;
        for (int i = 0; i < inARow; ++i)
            service.SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                new tw::Kro::KroGameServerUseItemCommand(tw::Kro::KroGameServerUseItemCommand::UsageUse, 1,
                                                         tw::Kro::KroPlayerItemTypeItem, 201, 1)));
        while (counter.replies < want) loop->WaitAndRunPending(100);
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    service.disconnect();
    loop->RunPending();
    server.Stop();
    tw::SetLogSink(previous);
}
BENCHMARK(BM_ClientRoundTrip)->Arg(1)->Arg(2)->UseRealTime()->Repetitions(3);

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
    const size_t request = g_requestFrame, reply = g_replyFrame;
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
BENCHMARK(BM_BareSocketPingPong)->UseRealTime()->Repetitions(3);

// Keeps the real time per iteration of every repetition, by benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    MedianReporter() : ConsoleReporter(benchsupport::ConsoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                times[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)]
                    .push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    double Median(const std::string& name) {
        std::vector<double>& v = times[name];
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.Median("BM_ClientRoundTrip/1");
    const double twice = reporter.Median("BM_ClientRoundTrip/2");
    const double bare = reporter.Median("BM_BareSocketPingPong");
    int missed = 0;
    if (client > 0 && bare > 0) {
        std::printf(
            "client round trip / bare socket ping-pong: %.2fx (medians of three: %.1f us / %.1f us; aim at "
            "most 1.5x)\n",
            client / bare, client * 1e6, bare * 1e6);
        missed += client / bare > 1.5;
    }
    if (client > 0 && twice > 0) {
        std::printf("two requests in a row / one round trip: %.2fx (%.1f us / %.1f us; aim at most 3x)\n",
                    twice / client, twice * 1e6, client * 1e6);
        missed += twice / client > 3.0;
    }
    benchmark::Shutdown();
    return missed ? 1 : 0;
}
