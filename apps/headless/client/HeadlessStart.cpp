/*
 * Holds the checks that can stop a run before it plays, together with the help text.
 * CheckExclusiveOptions looks at the options against each other and MissingStartFolder at the
 * folders on disk; both stop at the first mistake, so a user with two of them sees the second on
 * the next try. Neither keeps state or creates a folder; IsFolder answers for both by asking the
 * file system at that moment.
 */
#include "apps/headless/client/HeadlessStart.h"

#include <sys/stat.h>

namespace kro {
namespace headless {

namespace {

// stat follows symbolic links, so a link to a folder counts as one. An empty path, a plain file
// and a path stat cannot reach all give false.
bool IsFolder(const std::string& path) {
    struct stat st = {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The literals join into one constant string, so the caller has nothing to free.
const char* HeadlessHelpText() {
    return "usage: kro-headless [options]\n"
           "Plays the game's screens from a script against the in-repo game server (started inside\n"
           "this program with the sample world) or a server of your own, and prints a transcript.\n"
           "\n"
           "What to play:\n"
           "  --script FILE       the player script (default: scripts/play.txt, the whole sample run)\n"
           "  --new-player        a new player's world and script: the opening story and the guides\n"
           "  --live-rival        the live match's world and script against a second client this\n"
           "                      program starts (real time only; its lines follow, after \"rival: \")\n"
           "  --world FILE        the world the embedded server serves (default: data/server/world.json)\n"
           "\n"
           "Clock:\n"
           "  --fast              virtual clock: frames run as fast as they can, waiting only for\n"
           "                      the network (the tests' way)\n"
           "  --paced             frames follow real time, as on a phone (the default)\n"
           "\n"
           "Server:\n"
           "  --server HOST:PORT  use this game server instead of the embedded one\n"
           "  --frame-table HEX   the frame scrambler's table (32 hex digits) of the client and the\n"
           "                      embedded server (default: the built-in one)\n"
           "  --update-dir DIR    the resource update's files, served over HTTP on 127.0.0.1 to the\n"
           "                      embedded server's clients (not with --server)\n"
           "  --channel-password DIGITS  the channel accounts' game password (default: the\n"
           "                      built-in one)\n"
           "  --write-gap MS      the embedded server writes each frame of an answer this many ms\n"
           "                      apart (0 to 1000), as a real network may split them\n"
           "\n"
           "Folders (defaults inside the build tree):\n"
           "  --data-dir DIR      where the client keeps its account between runs (its saves, the\n"
           "                      update's files)\n"
           "  --key-dir DIR       where the key that seals the stored account lives, apart from it\n"
           "  --server-dir DIR    where the embedded server keeps the accounts it registered\n"
           "\n"
           "Output:\n"
           "  --pictures DIR      save a picture of the screen into DIR whenever it settles on\n"
           "                      another scene or set of open popups (the script's pictures too)\n"
           "  --verbose           also print the framework's and the engine's log lines and the\n"
           "                      waiting layer\n"
           "  --help, -h          print this and exit\n"
           "\n"
           "Exit status: 0 when every step of the script held, 1 when the run failed (the transcript\n"
           "says why), 2 for a wrong command line.\n";
}

// `error` is written only when the result is false, and must then point to a string.
bool CheckExclusiveOptions(const HeadlessOptions& options, bool newPlayer, bool updateDirGiven,
                           std::string* error) {
    if (newPlayer && options.liveRival) {
        *error = "--new-player and --live-rival exclude each other: each plays its own world and script";
        return false;
    }
    // This comes ahead of the look at the disk, so --update-dir together with --server gets this
    // reason even when the folder is missing too.
    if (updateDirGiven && !options.serverAddress.empty()) {
        *error = "--update-dir is served by the embedded server: not with --server";
        return false;
    }
    // An --update-dir given with an empty value ends here as well, because IsFolder refuses an
    // empty path.
    if (updateDirGiven && !IsFolder(options.updateDir)) {
        *error = "--update-dir " + options.updateDir + ": no such folder";
        return false;
    }
    return true;
}

// A folder left empty in the options is passed over, not reported. The tables come before the
// package.
std::string MissingStartFolder(const HeadlessOptions& options) {
    // The check goes one level down: with assetDir "build/game" it looks for "build/game/dat", so
    // an asset folder without its tables is caught.
    if (!options.assetDir.empty() && !IsFolder(options.assetDir + "/dat"))
        return "the game's tables are missing: no folder " + options.assetDir +
               "/dat (the build makes it from data/sample: build the kro_sample_world target)";
    if (!options.packageDir.empty() && !IsFolder(options.packageDir))
        return "the application package is missing: no folder " + options.packageDir;
    return "";
}

}  // namespace headless
}  // namespace kro
