// A live match against a second client: this same program, started with fixed arguments (no
// shell) against the running server, with its own data folders under a temporary folder and its
// transcript kept there; and the line each client's transcript gets when the server ends a match.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kro {
namespace headless {

class HeadlessTranscript;

class LiveRival {
  public:
    struct Launch {
        std::string program;     // the executable to start (this program's own file)
        std::string server;      // host:port of the server both play through
        std::string script;      // the rival's player script
        std::string frameTable;  // the server's frame table, when not the built-in one
    };
    // What the rival's arguments are, in order: the program, then fixed options only.
    static std::vector<std::string> Arguments(const Launch& launch, const std::string& folder);

    LiveRival() = default;
    // A rival still running is ended and reaped; its folder goes.
    ~LiveRival();
    LiveRival(const LiveRival&) = delete;
    LiveRival& operator=(const LiveRival&) = delete;

    // Makes the folder (below TMPDIR) and starts the rival, with the folder's "tmp" as its TMPDIR;
    // false with why not in `error`.
    bool Start(const Launch& launch, std::string* error);
    bool Running() const { return pid_ > 0; }
    // Waits up to `ms` of real time for the rival to end, ends it past that; its exit code, or -1
    // when it had to be ended, died of a signal or never ran.
    int Finish(int ms);
    // The rival's transcript so far, a line each (its standard output).
    std::vector<std::string> Transcript() const;
    // What it wrote to standard error (its log, a sanitizer's report), kept apart, a line each.
    std::vector<std::string> Log() const;

  private:
    void Reap(bool kill);
    pid_t pid_ = -1;
    int status_ = -1;
    std::string folder_;
};

// Tells the transcript how the server ended a live match, as this client heard it: the battle, the
// outcome byte (0 a win, 1 a loss for this side) and the new points.
class LiveEndWatch {
  public:
    explicit LiveEndWatch(HeadlessTranscript& out);
    ~LiveEndWatch();
    LiveEndWatch(const LiveEndWatch&) = delete;
    LiveEndWatch& operator=(const LiveEndWatch&) = delete;

  private:
    HeadlessTranscript& out_;
};

}  // namespace headless
}  // namespace kro
