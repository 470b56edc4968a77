// The files of the resource update over HTTP on 127.0.0.1: "GET /<name>" answers the file of that
// base name in one folder, with its Content-Length, one request a connection. A name with a
// folder part, a leading dot, a backslash or an escape, or a file that is not there, gets a 404.
// Its own thread serves the requests one at a time; Stop (or the destructor) ends it and joins it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace kro {
namespace headless {

class UpdateFileServer {
  public:
    explicit UpdateFileServer(std::string folder);
    ~UpdateFileServer();
    UpdateFileServer(const UpdateFileServer&) = delete;
    UpdateFileServer& operator=(const UpdateFileServer&) = delete;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start();
    void Stop();
    // "http://127.0.0.1:<port>/": the address of the folder, for the game server's update list.
    std::string BaseUrl() const;
    // Each answer waits this long before it starts (a slow server; default none).
    void SetDelay(int ms) { delayMs_ = ms; }
    // Files sent whole so far.
    int Served() const { return served_; }

    // The file a request path names ("/<base name>"), or "" when it names none.
    static std::string FileOf(const std::string& path);

  private:
    void Run();
    void Serve(int fd);

    std::string folder_;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> served_{0};
    std::atomic<int> delayMs_{0};
};

}  // namespace headless
}  // namespace kro
