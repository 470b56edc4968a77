// kro-gameserver: serves a world description on 127.0.0.1 until interrupted.
//   kro-gameserver <world.json> [--port N] [--accounts <file>] [--frame-table <32 hex digits>]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/gameserver/WorldServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kro-gameserver <world.json> [--port N] [--accounts <file>] [--frame-table <32 hex digits>]\n");
        return 2;
    }
    std::string accounts, frameTableText;
    int port = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--accounts") == 0) accounts = argv[i + 1];
        if (std::strcmp(argv[i], "--frame-table") == 0) frameTableText = argv[i + 1];
    }
    gs::FrameCodec::Table frameTable = gs::FrameCodec::DefaultTable();
    if (!frameTableText.empty() && !gs::FrameCodec::ParseTable(frameTableText, &frameTable)) {
        std::fprintf(stderr, "kro-gameserver: --frame-table needs 32 hex digits\n");
        return 2;
    }
    gs::World world;
    std::string error;
    if (!world.LoadFile(argv[1], &error)) {
        std::fprintf(stderr, "kro-gameserver: %s\n", error.c_str());
        return 1;
    }
    gs::WorldServer server(world);
    if (!accounts.empty() && !server.SetAccountStore(accounts, &error)) {
        std::fprintf(stderr, "kro-gameserver: the accounts file %s\n", error.c_str());
        return 1;
    }
    server.SetFrameTable(frameTable);
    if (port < 0 || port > 65535 || !server.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "kro-gameserver: cannot listen\n");
        return 1;
    }
    std::printf("kro-gameserver listening on %s\n", server.Address().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
