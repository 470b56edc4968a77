#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Classes/protocol/KroNetworkService.h"
#include "platform/host/HostFrameDriver.h"

namespace kro {
namespace headless {

struct HeadlessOptions {
    // The player script to run (README.md, "The headless player").
    std::string scriptFile;
    // Paced (frames follow real time) or Virtual (--fast: the engine's clock drives the run loops
    // and protocol time-outs, frames run as fast as they can, waiting only for the network).
    tw::platform::host::HostClockMode clockMode = tw::platform::host::HostClockMode::Paced;
    // host:port of a server to use; empty: start the in-repo server with `worldFile`.
    std::string serverAddress;
    std::string worldFile;
    // What --new-player plays: a world whose player is past no newbie guide, and its script.
    std::string newPlayerWorldFile;
    std::string newPlayerScriptFile;
    // What --live-rival plays: a world whose player may queue for a live match, the script that
    // plays the match from the login on, and the script of the rival the run starts for it.
    std::string liveWorldFile;
    std::string liveScriptFile;
    std::string liveRivalScriptFile;
    // Start a second client of this program (its own data folders under TMPDIR) playing
    // `liveRivalScriptFile` through the same server, which pairs the two into one live match; its
    // transcript follows this one's, each line after "rival: ".
    bool liveRival = false;
    // The real time the rival may take to end after this run's script has ended.
    static constexpr int kRivalEndMs = 120000;
    // The resource update's files, served over HTTP on 127.0.0.1 to the embedded server's clients
    // below the world's data version; empty: no update. Not used with `serverAddress`.
    std::string updateDir;
    // Where the account is kept between runs, and where the key that seals it lives (kept apart).
    std::string dataDir;
    std::string keyDir;
    // Where the embedded server keeps the accounts it registered (it must know their login bytes,
    // so this is not the client's data folder).
    std::string serverDir;
    // The application package the screens read (layouts, armatures, the resource manifest);
    // empty: none.
    std::string packageDir;
    // The application's assets ("res://": the game-data tables under dat/); empty: none.
    std::string assetDir;
    // Real-time limit of the whole run: past the client's own connect and data time-outs, so that
    // a silent server ends the run with the client's time-out and its tip, not with this limit, and
    // room for the whole default script (about a minute under the sanitizers on a busy machine).
    static constexpr int kRunLimitMs =
        tw::Kro::KroNetworkService::kConnectTimeoutMs + tw::Kro::KroNetworkService::kDataTimeoutMs + 180000;
    int timeoutMs = kRunLimitMs;
    // The limit of a paced run, which takes the game's own time: the new player's road alone is
    // more than twelve minutes of it (and a loaded machine runs frames late).
    static constexpr int kPacedRunLimitMs = 40 * 60000;
    int pacedTimeoutMs = kPacedRunLimitMs;
    // Real time a fast frame waits at most for an awaited reply (a paced one at most a quarter of a
    // second; past it the server counts as stalled and the client's own time-outs run), and the
    // frames the connection-lost tip may stand with the game link down before the run fails
    // naming it.
    int networkWaitMs = 10000;
    int lostLinkFrames = 120;
    // Real time the link must be quiet after input before a frame moves the clock on.
    int settleMs = 30;
    // With a folder: a picture of the screen at every change of scene or popup goes there (the
    // script's "picture" steps too). Without one those steps save below `dataDir`, in "pictures".
    std::string picturesDir;
    bool verbose = false;  // echo the framework log
    // The embedded server writes each frame of an answer on its own, this many milliseconds apart
    // (0: together), as a real network may split them.
    int serverWriteGapMs = 0;
    // The channel accounts' game password (digits); empty: the built-in one.
    std::string channelPassword;
    // The frame scrambler's table (32 hex digits) of the embedded server and the client; empty:
    // the built-in one.
    std::string frameTable;
    FILE* out = stdout;
    // The game tables' JSON the embedded server's world items must be rows of; empty: unchecked.
    std::string tablesDir;
    // The game's random draws start from this seed, so that a run plays the same every time.
    int64_t randomSeed = 20261228;
    // --help: print the options and do nothing else.
    bool help = false;
};

// Runs the game on the engine stand-in and plays the script with the headless player, frame by
// frame. Today's default script plays the login scene through the game's network handler (the
// server list, an account registered on the first run or the stored one, the token login on the
// first server; the player, heroes and items; the role report to the channel, whose SDK calls are
// printed) and then a few game requests (mail, sign-in, shop, missions, world chat, arena,
// replays), printing what each reply brought. What the game would show (toasts, tips, popups; the
// waiting layer with `verbose`) goes into the transcript. 0 when every step held, 1 otherwise.
int RunHeadless(const HeadlessOptions& options);

// Parses the command line into options; false (with a message in `error`) for an unknown option.
bool ParseHeadlessArgs(int argc, char** argv, HeadlessOptions* options, std::string* error);

}  // namespace headless
}  // namespace kro
