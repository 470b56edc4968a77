// kro-gameserver: serves a world description on 127.0.0.1 until interrupted (see kHelp).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/gameserver/BattleCheckData.h"
#include "tools/gameserver/WorldServer.h"

namespace {
// The handler only sets this flag and the wait loop in main reads it. A volatile sig_atomic_t is
// what a signal handler may portably write, so stopping the server and printing are left to main.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

const char* const kHelp =
    "usage: kro-gameserver <world.json> [options]\n"
    "Serves a world description (data/server/*.json) on 127.0.0.1 until interrupted: the login\n"
    "server and the game server in one, as kro-headless starts inside itself. Run a client against\n"
    "it with: kro-headless --server 127.0.0.1:PORT\n"
    "\n"
    "  --port N            the port to listen on (default 0: any free one, printed at start)\n"
    "  --accounts FILE     keep the accounts it registers in this file between runs (default: in\n"
    "                      memory only)\n"
    "  --frame-table HEX   the frame scrambler's table, 32 hex digits (default: the built-in one;\n"
    "                      give the client the same with its --frame-table)\n"
    "  --tables DIR        the game tables' JSON the world's items must be rows of (default: the\n"
    "                      sample tables, data/sample); --tables none skips the check\n"
    "  --battle-data DIR   the game's data root (its \"dat/\" tables) battle reports are checked\n"
    "                      against: each report is played again and refused unless it agrees\n"
    "                      (default: the built sample world); --battle-data none takes every report\n"
    "  --package DIR       the application package whose fighter armature the check plays\n"
    "                      (default: data/sample/package)\n"
    "  --help, -h          print this and exit\n";

// Checks the whole command line before it reads any file, then loads the world, sets up the server
// and starts it last. A bad command line returns 2, a failed load or listen 1, and an interrupted
// run or a help request 0.
int main(int argc, char** argv) {
    // Help is looked for in every position first, so it works without a world and even where a
    // value belongs: "--port --help" prints the help.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    // The world comes first and may not begin with a dash; a file named "-w.json" has to be given
    // as "./-w.json".
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(kHelp, stderr);
        return 2;
    }
    std::string accounts, frameTableText, tables = KRO_GAMESERVER_TABLES;
    std::string battleData = KRO_SAMPLE_WORLD_DIR, package = KRO_GAMESERVER_PACKAGE;
    int port = 0;
    // Options are name and value pairs after the world, hence the step of two. With "w.json --port
    // 80 --tables", i reaches 4 while argc is 5, so --tables is reported as lacking its value. A
    // repeated option keeps its last value.
    for (int i = 2; i < argc; i += 2) {
        const char* option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kro-gameserver: %s needs a value (see --help)\n", option);
            return 2;
        }
        const char* value = argv[i + 1];
        if (std::strcmp(option, "--port") == 0) {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            // strtol gives 0 for empty text, so that is tested apart; *end rejects a tail as in
            // "80x", and a number too large for long is clamped and fails the upper bound.
            if (!*value || *end || n < 0 || n > 65535) {
                std::fprintf(stderr, "kro-gameserver: --port needs a number from 0 to 65535\n");
                return 2;
            }
            port = static_cast<int>(n);
        } else if (std::strcmp(option, "--accounts") == 0) {
            accounts = value;
        } else if (std::strcmp(option, "--frame-table") == 0) {
            frameTableText = value;
        } else if (std::strcmp(option, "--tables") == 0) {
            // An empty string stands for "none" from here on, as with the battle data below.
            tables = std::strcmp(value, "none") == 0 ? "" : value;
        } else if (std::strcmp(option, "--battle-data") == 0) {
            battleData = std::strcmp(value, "none") == 0 ? "" : value;
        } else if (std::strcmp(option, "--package") == 0) {
            package = value;
        } else {
            std::fprintf(stderr, "kro-gameserver: unknown option %s (see --help)\n", option);
            return 2;
        }
    }
    gs::FrameCodec::Table frameTable = gs::FrameCodec::DefaultTable();
    // Empty text keeps the default table, so an empty value acts like leaving the option out.
    if (!frameTableText.empty() && !gs::FrameCodec::ParseTable(frameTableText, &frameTable)) {
        std::fprintf(stderr, "kro-gameserver: --frame-table needs 32 hex digits\n");
        return 2;
    }
    gs::World world;
    std::string error;
    if (!world.LoadFile(argv[1], &error, tables)) {
        std::fprintf(stderr, "kro-gameserver: %s\n", error.c_str());
        return 1;
    }
    gs::WorldServer server(world);
    if (!accounts.empty() && !server.SetAccountStore(accounts, &error)) {
        std::fprintf(stderr, "kro-gameserver: the accounts file %s\n", error.c_str());
        return 1;
    }
    server.SetFrameTable(frameTable);
    // With empty battle data neither the load nor CheckOwnBattles runs. Otherwise the load fills
    // in the armature, which the runner's options need.
    if (!battleData.empty()) {
        std::string armature;
        if (!gs::LoadBattleCheckData(battleData, package, &armature, &error)) {
            std::fprintf(stderr, "kro-gameserver: the battle check: %s\n", error.c_str());
            return 1;
        }
        HeadlessBattleRunner::Options check;
        check.armature = armature;
        server.CheckOwnBattles(check);
    }
    // The range holds before the cast, so the port isn't cut to 16 bits.
    if (port < 0 || port > 65535 || !server.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "kro-gameserver: cannot listen\n");
        return 1;
    }
    // The address is asked for after Start, since port 0 gets its real number only then.
    std::printf("kro-gameserver listening on %s\n", server.Address().c_str());
    // Piped output is usually held in a buffer, so without the flush a script waiting for the port
    // might not see it while the server runs.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached about 100 ms after a signal at the latest, as the loop looks at the flag between
    // sleeps.
    server.Stop();
    if (!battleData.empty())
        std::printf("kro-gameserver: played %d battle reports again and refused %d\n",
                    server.CheckedReports(), server.RefusedReports());
    return 0;
}
