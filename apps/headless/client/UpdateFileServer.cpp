/*
 * Serves the files of one folder over HTTP on the loopback address, from a thread of its own.
 * Start opens the socket and the thread, and BaseUrl is meaningful only after it, since the port
 * is chosen then. Run accepts one connection at a time and Serve answers a single GET on it, after
 * which the connection is closed. Stop clears running_ and writes to a pipe that the waits for
 * connections, requests and the delay also watch, then joins the thread before closing the
 * descriptors it uses.
 */
#include "apps/headless/client/UpdateFileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace kro {
namespace headless {

namespace {
// A request's head must come within this, and fit in this many bytes.
const int kRequestTimeoutMs = 5000;
const size_t kMaxRequestBytes = 8192;

// Writes all of `data`; false when the peer went or stalled past the time-out.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, kRequestTimeoutMs) <= 0) return false;
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The status must leave room for the 51 fixed bytes in the buffer, because snprintf returns the
// untruncated length; the longest used here, the 431 one, makes 86.
void SendStatus(int fd, const char* status) {
    char head[160];
    const int n = std::snprintf(head, sizeof head,
                                "HTTP/1.1 %s\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", status);
    SendAll(fd, head, static_cast<size_t>(n));
}
}  // namespace

UpdateFileServer::UpdateFileServer(std::string folder) : folder_(std::move(folder)) {}

UpdateFileServer::~UpdateFileServer() { Stop(); }

bool UpdateFileServer::Start() {
    if (running_) return false;
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets the system pick a free one; getsockname reads it back for BaseUrl.
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 8) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        pipe2(wakeFds_, O_CLOEXEC) != 0) {
        // The pipe is made last in the chain, so on any failure there is only the socket to close.
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(a.sin_port);
    // Set before the thread starts, or Run could find it false and return at once.
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void UpdateFileServer::Stop() {
    // The exchange lets one caller through, so a second Stop, or the destructor after one, does
    // nothing.
    if (!running_.exchange(false)) return;
    char b = 1;
    if (write(wakeFds_[1], &b, 1) < 0) {
        // The thread still sees running_ at its next poll time-out.
    }
    thread_.join();
    close(listenFd_);
    close(wakeFds_[0]);
    close(wakeFds_[1]);
    listenFd_ = wakeFds_[0] = wakeFds_[1] = -1;
}

std::string UpdateFileServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

// Gives the bare file name, or "" for a refusal: "/a.zip" gives "a.zip", while "/", "/.a" and
// "/a/b" give "". Escapes are not decoded, so a name with % is refused. The cast keeps bytes from
// 0x80 up from comparing as negative and being refused as control characters.
std::string UpdateFileServer::FileOf(const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return "";
    const std::string name = path.substr(1);
    if (name[0] == '.' || name.find_first_of("/\\%?#") != std::string::npos) return "";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) return "";
    }
    return name;
}

void UpdateFileServer::Run() {
    while (running_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        // The wake byte is never read, so the pipe stays readable and later waits on it return at
        // once too.
        if (poll(fds, 2, 1000) <= 0 || !running_) continue;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Serve(fd);
        close(fd);
    }
}

void UpdateFileServer::Serve(int fd) {
    std::string head;
    char buf[2048];
    while (head.find("\r\n\r\n") == std::string::npos) {
        // Stop wakes this wait too.
        pollfd p[2] = {{fd, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(p, 2, kRequestTimeoutMs) <= 0 || !running_ || !(p[0].revents & (POLLIN | POLLHUP))) return;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
        // Checked after each read, so a head over 8192 bytes is refused even if its end came in
        // the same read.
        if (head.size() > kMaxRequestBytes) return SendStatus(fd, "431 Request Header Fields Too Large");
    }
    // "GET <path> HTTP/1.x"
    const size_t sp1 = head.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : head.find(' ', sp1 + 1);
    const size_t eol = head.find("\r\n");
    // A second space beyond the first line belongs to a header, not to the request. For "GET
    // /a.zip HTTP/1.1" the spaces are at 3 and 10 and the line ends at 19, so the path is the 6
    // characters from 4.
    if (sp2 == std::string::npos || sp2 > eol || head.compare(sp2 + 1, 7, "HTTP/1.") != 0)
        return SendStatus(fd, "400 Bad Request");
    if (head.compare(0, sp1, "GET") != 0) return SendStatus(fd, "405 Method Not Allowed");
    const std::string name = FileOf(head.substr(sp1 + 1, sp2 - sp1 - 1));
    const int file = name.empty() ? -1 : open((folder_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // A folder can be opened for reading as well, so the type is checked too.
    if (file < 0 || fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file >= 0) close(file);
        return SendStatus(fd, "404 Not Found");
    }
    if (delayMs_ > 0) {
        // Stop wakes this wait too.
        pollfd p = {wakeFds_[0], POLLIN, 0};
        poll(&p, 1, delayMs_);
        if (!running_) {
            close(file);
            return;
        }
    }
    char top[160];
    const int n = std::snprintf(top, sizeof top,
                                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                "Content-Length: %lld\r\nConnection: close\r\n\r\n",
                                static_cast<long long>(st.st_size));
    bool ok = SendAll(fd, top, static_cast<size_t>(n));
    long long left = st.st_size;
    while (ok && left > 0) {
        const ssize_t got = read(file, buf, sizeof buf);
        if (got <= 0) break;
        ok = SendAll(fd, buf, static_cast<size_t>(got));
        left -= got;
    }
    close(file);
    // Counts only files sent to the last byte: one that shrank after fstat ends the loop with left
    // above 0. An empty file counts once its head is sent.
    if (ok && left == 0) ++served_;
}

}  // namespace headless
}  // namespace kro
