// kro-headless: the game's headless client. Starts the in-repo game server with the sample world
// and a file server for its resource update (or uses --server host:port), then plays a script of
// player steps through the game's screens (by default the login scene with the update, then the main city,
// the social screens, the shops, the heroes, the smithy, the bag and the campaign with a battle; with
// --new-player the opening story and the first guides; with --live-rival a live match against a
// second client it starts) and prints a transcript.
#include <cstdio>
#include <string>

#include "apps/headless/client/HeadlessClient.h"
#include "apps/headless/client/HeadlessStart.h"

int main(int argc, char** argv) {
    kro::headless::HeadlessOptions options;
    options.scriptFile = KRO_HEADLESS_SCRIPT;
    options.worldFile = KRO_HEADLESS_WORLD_FILE;
    options.newPlayerWorldFile = KRO_HEADLESS_NEW_PLAYER_WORLD_FILE;
    options.newPlayerScriptFile = KRO_HEADLESS_NEW_PLAYER_SCRIPT;
    options.liveWorldFile = KRO_HEADLESS_LIVE_WORLD_FILE;
    options.liveScriptFile = KRO_HEADLESS_LIVE_SCRIPT;
    options.liveRivalScriptFile = KRO_HEADLESS_LIVE_RIVAL_SCRIPT;
    options.dataDir = KRO_HEADLESS_DATA_DIR;
    options.keyDir = KRO_HEADLESS_KEY_DIR;
    options.serverDir = KRO_HEADLESS_SERVER_DIR;
    options.packageDir = KRO_HEADLESS_PACKAGE_DIR;
    options.assetDir = KRO_SAMPLE_WORLD_DIR;
    options.tablesDir = KRO_SAMPLE_SOURCE_DIR;
#ifdef KRO_HEADLESS_UPDATE
    // The update delivers the sample world's tables: read from the writable folder once it is in.
    options.updateDir = KRO_SAMPLE_WORLD_DIR "/dat";
#endif
    std::string error;
    if (!kro::headless::ParseHeadlessArgs(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kro-headless: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kro::headless::HeadlessHelpText(), stdout);
        return 0;
    }
    return kro::headless::RunHeadless(options);
}
