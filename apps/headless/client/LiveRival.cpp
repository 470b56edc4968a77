/*
 * Runs the client program a second time as a child process and reads its output back from files.
 * Start makes the folder, the arguments and the environment, then forks; Finish polls for the end
 * and falls back on Reap, which kills and collects. pid_ is positive just while a child is still
 * to be collected, and status_ keeps the result after that. Transcript and Log read the files in
 * folder_, so they work during the run and after it, until the destructor deletes the folder.
 * LiveEndWatch stands apart and listens on the update bus for the end of a match.
 */
#include "apps/headless/client/LiveRival.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "apps/headless/client/HeadlessTranscript.h"

namespace kro {
namespace headless {

namespace {
const char* const kTranscriptFile = "/transcript.txt";
// Its log (standard error) apart: written as it comes, it would cut into the transcript's lines.
const char* const kLogFile = "/log.txt";

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
// Descriptors the child closes before it runs the program (the server's sockets are not its own).
const int kMaxInheritedFd = 4096;
}  // namespace

std::vector<std::string> LiveRival::Arguments(const Launch& launch, const std::string& folder) {
    // Each option and its value are separate entries, so a path with spaces needs no quoting.
    std::vector<std::string> args = {launch.program,   "--server",    launch.server,
                                     "--script",       launch.script, "--data-dir",
                                     folder + "/data", "--key-dir",   folder + "/keys"};
    if (!launch.frameTable.empty()) {
        args.push_back("--frame-table");
        args.push_back(launch.frameTable);
    }
    return args;
}

LiveRival::~LiveRival() {
    // The child is collected before the folder goes, so it cannot write there while it is being
    // deleted.
    if (pid_ > 0) Reap(true);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool LiveRival::Start(const Launch& launch, std::string* error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kro-rival-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-ended copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        *error = "cannot make a folder for the rival";
        return false;
    }
    // Set this early, so a failure further down still leaves the folder to the destructor.
    folder_ = name.data();
    // Everything the child needs is made before the fork: after it only plain system calls run.
    const std::vector<std::string> args = Arguments(launch, folder_);
    std::vector<char*> argv;
    // These pointers reach into args, which must stay unchanged until execve.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Its temporary files go below its folder too, so that nothing of it outlives the folder (not
    // even when it had to be ended).
    const std::string ownTmp = folder_ + "/tmp";
    if (mkdir(ownTmp.c_str(), 0700) != 0) {
        *error = "cannot make a folder for the rival";
        return false;
    }
    std::vector<std::string> env;
    // The inherited TMPDIR is left out, so the child sees only the one added below.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.push_back(*e);
    env.push_back("TMPDIR=" + ownTmp);
    std::vector<char*> envp;
    // Taken once env is complete: a later push_back could move the strings and leave these
    // pointers dangling.
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string transcript = folder_ + kTranscriptFile;
    const std::string logFile = folder_ + kLogFile;
    const int out = open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int log = out < 0 ? -1 : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || log < 0) {
        if (out >= 0) close(out);
        *error = "cannot write the rival's transcript";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        for (int fd = STDERR_FILENO + 1; fd < kMaxInheritedFd; ++fd) close(fd);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 is what Finish then returns.
        _exit(127);
    }
    close(out);
    close(log);
    if (pid < 0) {
        *error = "cannot start the rival";
        return false;
    }
    pid_ = pid;
    return true;
}

void LiveRival::Reap(bool kill) {
    if (kill) ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from staying a zombie.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed child counts as -1 even if it had just ended by itself.
    status_ = !kill && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
}

int LiveRival::Finish(int ms) {
    // A second call returns the stored result without waiting.
    if (pid_ <= 0) return status_;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // WNOHANG returns 0 while the child runs, so the loop looks about every 20 ms; with ms at 0 it
    // is skipped and the child is killed at once.
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
            return status_;
        }
        if (done < 0 && errno != EINTR) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Reap(true);
    return status_;
}

std::vector<std::string> LiveRival::Transcript() const {
    return folder_.empty() ? std::vector<std::string>() : LinesOf(folder_ + kTranscriptFile);
}

std::vector<std::string> LiveRival::Log() const {
    return folder_.empty() ? std::vector<std::string>() : LinesOf(folder_ + kLogFile);
}

LiveEndWatch::LiveEndWatch(HeadlessTranscript& out) : out_(out) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    bus->addListener(this,
                     [this](void*, UpdateListenerEvent& e) {
                         auto* event = static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
                         if (!event || event->type != tw::Kro::KroNetworkServiceEvent::EventTypePvpEnd)
                             return;
                         // The type test above is what makes this cast valid.
                         auto* end = static_cast<const tw::Kro::KroPvpEndNotifyEvent*>(event);
                         if (!end || !end->info) return;
                         out_.Line("    live end: battle %llu, outcome %u, points %u",
                                   static_cast<unsigned long long>(end->info->battleId), end->info->outcome,
                                   end->info->newScore);
                     },
                     {tw::Kro::KroNetworkServiceEvent::EventTypePvpEnd});
}

LiveEndWatch::~LiveEndWatch() {
    // The handler captured `this`, so it has to leave the bus before the object goes.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

}  // namespace headless
}  // namespace kro
