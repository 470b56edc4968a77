// kro-headless: the game's headless client. Starts the in-repo game server with the sample world
// (or uses --server host:port), then plays a script of player steps (by default today's login and
// a few game requests through the game's network handler) and prints a transcript.
#include <cstdio>
#include <string>

#include "apps/headless/client/HeadlessClient.h"

int main(int argc, char** argv) {
    kro::headless::HeadlessOptions options;
    options.scriptFile = KRO_HEADLESS_SCRIPT;
    options.worldFile = KRO_HEADLESS_WORLD_FILE;
    options.dataDir = KRO_HEADLESS_DATA_DIR;
    options.keyDir = KRO_HEADLESS_KEY_DIR;
    options.serverDir = KRO_HEADLESS_SERVER_DIR;
    options.packageDir = KRO_HEADLESS_PACKAGE_DIR;
    options.assetDir = KRO_SAMPLE_WORLD_DIR;
    std::string error;
    if (!kro::headless::ParseHeadlessArgs(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kro-headless: %s\n", error.c_str());
        return 2;
    }
    return kro::headless::RunHeadless(options);
}
