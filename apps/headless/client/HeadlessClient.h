#pragma once

#include <cstdio>
#include <string>

namespace kro {
namespace headless {

struct HeadlessOptions {
    // host:port of a server to use; empty: start the in-repo server with `worldFile`.
    std::string serverAddress;
    std::string worldFile;
    // Where the account is kept between runs, and where the key that seals it lives (kept apart).
    std::string dataDir;
    std::string keyDir;
    // Where the embedded server keeps the accounts it registered (it must know their login bytes,
    // so this is not the client's data folder).
    std::string serverDir;
    // Real-time limit of the whole run.
    int timeoutMs = 20000;
    bool verbose = false;  // echo the framework log
    // The frame scrambler's table (32 hex digits) of the embedded server and the client; empty:
    // the built-in one.
    std::string frameTable;
    FILE* out = stdout;
};

// Plays the login scene through the game's network handler: the server list, an account registered
// on the first run (the stored one on later runs), the token login on the first server; prints the
// player, heroes and items and reports the role to the channel as the login does (the channel
// SDK's calls are printed too); then sends a few game requests (mail, sign-in, shop, missions,
// world chat, arena, replays) and prints what each reply brought. What the game would show
// (toasts, tips, popups; the waiting layer with `verbose`) goes into the transcript. 0 when every
// step succeeded, 1 otherwise.
int RunHeadless(const HeadlessOptions& options);

// Parses the command line into options; false (with a message in `error`) for an unknown option.
bool ParseHeadlessArgs(int argc, char** argv, HeadlessOptions* options, std::string* error);

}  // namespace headless
}  // namespace kro
