// download_server.py on 127.0.0.1 for the download tests: started by the test, stopped with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace downloadtest {

class DownloadServer {
  public:
    bool Start(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(KRO_PYTHON3, KRO_PYTHON3, "-u", KRO_DOWNLOAD_SERVER, folder.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return false;
        }
        fd_ = out[0];
        // Generous: a loaded machine may take long to start the interpreter.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (buffer_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (ReadSome(100) < 0) break;
        }
        if (buffer_.rfind("PORT ", 0) != 0) return false;
        port_ = std::atoi(buffer_.c_str() + 5);
        buffer_.erase(0, buffer_.find('\n') + 1);
        return port_ > 0;
    }
    ~DownloadServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    int Port() const { return port_; }

    // The paths requested since the last call, in order. The server logs a request before it
    // answers, so every request of a finished transfer is here.
    std::vector<std::string> TakeRequests() {
        while (ReadSome(50) > 0) {
        }
        std::vector<std::string> paths;
        size_t at;
        while ((at = buffer_.find('\n')) != std::string::npos) {
            std::string line = buffer_.substr(0, at);
            buffer_.erase(0, at + 1);
            if (line.rfind("GET ", 0) == 0) paths.push_back(line.substr(4));
        }
        return paths;
    }

  private:
    // 1 with bytes read, 0 when none came in time, -1 at the end of the output.
    int ReadSome(int waitMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, waitMs) != 1) return 0;
        char c[512];
        ssize_t n = read(fd_, c, sizeof c);
        if (n <= 0) return -1;
        buffer_.append(c, static_cast<size_t>(n));
        return 1;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    int port_ = 0;
    std::string buffer_;
};

}  // namespace downloadtest
