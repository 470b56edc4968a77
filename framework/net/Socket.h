#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>

namespace tw {

// Sets SIGPIPE to ignored the first time; later calls do nothing. A write to a closed
// peer then fails with EPIPE instead of ending the process.
void IgnoreSigPipe();

// Thin wrapper over one POSIX socket descriptor (-1 when there is none).
// Boolean operations answer true when the system call answered 0; Send and Recv answer
// the byte count or the framework code of errno.
class Socket {
  public:
    Socket() : m_fd(-1) {}
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Create(int family, int type, int protocol);
    virtual bool Close();

    // Accepts a connection into `target` (its old descriptor, if any, is closed).
    bool Accept(Socket& target, sockaddr* address, socklen_t* length);
    bool Bind(const sockaddr* address, socklen_t length);
    bool Connect(const sockaddr* address, socklen_t length);
    bool Listen(int backlog);
    bool Shutdown(int how);
    bool GetPeerName(sockaddr* address, socklen_t* length);
    bool GetSockName(sockaddr* address, socklen_t* length);
    bool GetSockOpt(int level, int name, void* value, socklen_t* length);
    bool SetSockOpt(int level, int name, const void* value, socklen_t length);

    ssize_t SendRaw(const void* data, size_t length, int flags);
    ssize_t RecvRaw(void* buffer, size_t size, int flags);
    ssize_t SendTo(const void* data, size_t length, int flags, const sockaddr* to, socklen_t toLength);
    ssize_t RecvFrom(void* buffer, size_t size, int flags, sockaddr* from, socklen_t* fromLength);

    // Bytes sent, or the framework code of errno.
    int Send(const void* data, int length, int flags);
    // Bytes received (0: the peer closed), or the framework code of errno.
    int Recv(void* buffer, int size, int flags);

    // The framework code of the calling thread's errno.
    static int GetLastError();

    bool SetNonBlocking();

    int GetDescriptor() const { return m_fd.load(std::memory_order_acquire); }
    bool IsValid() const { return GetDescriptor() >= 0; }

  protected:
    void SetDescriptor(int fd) { m_fd.store(fd, std::memory_order_release); }
    // Closes the descriptor without the virtual Close; true when close() succeeded.
    bool CloseDescriptor();

  private:
    // Written by the owner and, while a connect runs, by the poller thread.
    std::atomic<int> m_fd;
};

}  // namespace tw
