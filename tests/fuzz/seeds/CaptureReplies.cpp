// Seeds of the reply and frame targets from the in-repo game server: the protocol client logs in to
// it on 127.0.0.1 (the login dialogue and the game login) and then sends every request of the
// command table once (with an empty body where the request takes fields); every packet the client
// receives is written out, as the reply target's input and framed by the client's codec as the
// frame target's. Run by tests/fuzz/make_seeds.py.
//   kro_fuzz_capture <world.json> <reply dir> <frame dir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroNetworkService.h"
#include "framework/core/Time.h"
#include "framework/net/HostRunLoop.h"
#include "framework/net/XorVB1NWPacketSerialization.h"
#include "tools/gameserver/WorldServer.h"

namespace {

using tw::Kro::KroNetworkService;
using namespace tw::Kro;

struct Request {
    uint16_t request, reply;
};
const Request kRequests[] = {
#define KRO_COMMAND_ROW(C, REQ, RES, ...) {REQ, RES},
#define KRO_COMMAND0 KRO_COMMAND_ROW
#define KRO_COMMAND1 KRO_COMMAND_ROW
#define KRO_COMMAND2 KRO_COMMAND_ROW
#define KRO_COMMAND3 KRO_COMMAND_ROW
#define KRO_COMMAND4 KRO_COMMAND_ROW
#define KRO_COMMAND5 KRO_COMMAND_ROW
#define KRO_COMMAND6 KRO_COMMAND_ROW
#define KRO_COMMAND7 KRO_COMMAND_ROW
#define KRO_COMMAND8 KRO_COMMAND_ROW
#include "Classes/protocol/KroGameServerCommands.def"
};

class Handler : public tw::Kro::IKroNerworkServiceHandler {
  public:
    void HandleServiceEvent(tw::Kro::KroNetworkServiceEvent& e) override {
        if (e.type == tw::Kro::KroNetworkServiceEvent::EventTypeLogin) loggedIn = e.result == 0 ? 1 : -1;
    }
    void OnAccoundBound(tw::StringT<char>, const void*) override {}
    void OnAccountPasswordChanged(tw::StringT<char>, const void*) override {}
    int loggedIn = 0;
};

// Sits between the TCP client and the protocol client and keeps every packet.
class Tap : public tw::INWClient {
  public:
    explicit Tap(KroNetworkService* service) : m_service(service) {}
    void HandleNWEvent(EventType type, const void* data, unsigned length) override {
        if (type == EventPacketData) {
            packets.emplace_back(static_cast<const char*>(data), length);
            ++received;
        }
        m_service->HandleNWEvent(type, data, length);
    }
    std::vector<std::string> packets;
    int received = 0;

  private:
    KroNetworkService* m_service;
};

bool Pump(const std::function<bool()>& done, int64_t ms) {
    const int64_t end = tw::SystemMonotonicMillis() + ms;
    while (!done()) {
        if (tw::SystemMonotonicMillis() > end) return false;
        tw::HostRunLoop::GetMainLoop()->WaitAndRunPending(5);
    }
    return true;
}

std::string Hex(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04x", v);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <world.json> <reply dir> <frame dir>\n", argv[0]);
        return 2;
    }
    std::ifstream worldFile(argv[1]);
    std::stringstream text;
    text << worldFile.rdbuf();
    gs::World world;
    std::string error;
    if (!world.LoadText(text.str(), &error)) {
        std::fprintf(stderr, "world: %s\n", error.c_str());
        return 1;
    }
    gs::WorldServer server(world);
    if (!server.Start()) return 1;

    Handler handler;
    KroNetworkService service;
    service.SetProtocolHandler(&handler);
    service.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
    service.SetLoginServer(server.Address().c_str());
    Tap tap(&service);
    service.GetClient()->SetClient(&tap);
    // The account of the sample world's description.
    const char* account = "demo";
    const char* password = "demo-pass";
    if (!service.QueryServerList() || !Pump([&] { return service.GetLoginState() == 0; }, 5000)) return 1;
    service.GetClient()->SetClient(&tap);
    if (!service.Login(0, account, password)) return 1;
    service.GetClient()->SetClient(&tap);
    if (!Pump([&] { return handler.loggedIn != 0; }, 10000) || handler.loggedIn < 0) {
        std::fprintf(stderr, "the login failed\n");
        return 1;
    }
    for (const Request& r : kRequests) {
        if (service.GetGameLink() != KroNetworkService::GameLinkReady) break;
        service.GetClient()->SetClient(&tap);
        const int before = tap.received;
        tw::Ref<tw::Kro::KroGameServerCommand> command(new tw::Kro::KroGameServerCommand(r.request, r.reply));
        service.SendCommand(command);
        service.CommitGameCommands();
        Pump([&] { return tap.received > before && !service.isHasCommand(); }, 150);
        service.cleanGameCommand();
    }
    service.GetClient()->SetClient(&service);  // the tap goes first
    service.disconnect();
    tw::HostRunLoop::GetMainLoop()->RunPending();
    server.Stop();

    // The reply target reads code, flags, body; the frame target a piece seed, then frames.
    tw::XorVB1NWPacketSerialization codec;
    std::set<std::string> seen;
    int written = 0;
    for (const std::string& p : tap.packets) {
        if (p.size() < 4 || !seen.insert(p).second) continue;
        const uint16_t code =
            static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
        const bool game = KroNetworkService::IsDispatched(code);
        std::string reply = p.substr(0, 2);
        reply += static_cast<char>(game ? 1 : 2);  // awaited on the game link, or the login dialogue
        reply += p.substr(4);
        std::ofstream(std::string(argv[2]) + "/" + Hex(code) + "-" + std::to_string(written),
                      std::ios::binary)
            << reply;
        std::vector<char> frame(
            static_cast<size_t>(codec.GetEncodeLength(p.data(), static_cast<int>(p.size()))));
        const int n =
            codec.Encode(frame.data(), static_cast<int>(frame.size()), p.data(), static_cast<int>(p.size()));
        if (n > 0)
            std::ofstream(std::string(argv[3]) + "/" + Hex(code) + "-" + std::to_string(written),
                          std::ios::binary)
                << std::string(1, static_cast<char>(written))
                << std::string(frame.data(), static_cast<size_t>(n));
        ++written;
    }
    std::printf("%d packets captured\n", written);
    return written > 0 ? 0 : 1;
}
