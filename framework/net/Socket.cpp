/*
 * Wraps the POSIX socket calls around one descriptor held in an atomic. Create and Accept obtain
 * the new descriptor before closing the old one, so a failure leaves the socket as it was. Closing
 * goes through CloseDescriptor, which takes the descriptor out of the atomic first. Calls
 * answering bool or ssize_t leave the reason in errno for GetLastError, while Send and Recv
 * translate it themselves.
 */
#include "framework/net/Socket.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/ErrorCodes.h"

namespace tw {

void IgnoreSigPipe() {
    static std::atomic<bool> ignored{false};
    // Later calls stop here, so a SIGPIPE handler installed after the first one is not replaced.
    if (ignored.exchange(true)) return;
    signal(SIGPIPE, SIG_IGN);
}

// Calls the non-virtual function because an override of Close can no longer be reached once the
// derived part is destroyed.
Socket::~Socket() { CloseDescriptor(); }

bool Socket::CloseDescriptor() {
    // When two threads close at once, one gets the descriptor and the other gets -1. A second
    // close() on the same number could hit a descriptor the system has since handed out again.
    int fd = m_fd.exchange(-1, std::memory_order_acq_rel);
    if (fd < 0) return false;
    // m_fd is already -1 here, so a failed close() is reported but cannot be retried.
    return close(fd) == 0;
}

bool Socket::Create(int family, int type, int protocol) {
    IgnoreSigPipe();
    int fd = socket(family, type, protocol);
    if (fd < 0) return false;
    CloseDescriptor();
    SetDescriptor(fd);
    return true;
}

bool Socket::Close() { return CloseDescriptor(); }

bool Socket::Accept(Socket& target, sockaddr* address, socklen_t* length) {
    int fd = accept(GetDescriptor(), address, length);
    if (fd < 0) return false;
    // Bypasses the virtual Close, so an override in target's class does not run when its old
    // descriptor is replaced.
    target.CloseDescriptor();
    target.SetDescriptor(fd);
    return true;
}

bool Socket::Bind(const sockaddr* address, socklen_t length) {
    return bind(GetDescriptor(), address, length) == 0;
}

bool Socket::Connect(const sockaddr* address, socklen_t length) {
    // On a non-blocking socket false can also mean that the connect is under way: errno is then
    // EINPROGRESS.
    return connect(GetDescriptor(), address, length) == 0;
}

bool Socket::Listen(int backlog) { return listen(GetDescriptor(), backlog) == 0; }

bool Socket::Shutdown(int how) { return shutdown(GetDescriptor(), how) == 0; }

bool Socket::GetPeerName(sockaddr* address, socklen_t* length) {
    return getpeername(GetDescriptor(), address, length) == 0;
}

bool Socket::GetSockName(sockaddr* address, socklen_t* length) {
    return getsockname(GetDescriptor(), address, length) == 0;
}

bool Socket::GetSockOpt(int level, int name, void* value, socklen_t* length) {
    return getsockopt(GetDescriptor(), level, name, value, length) == 0;
}

bool Socket::SetSockOpt(int level, int name, const void* value, socklen_t length) {
    return setsockopt(GetDescriptor(), level, name, value, length) == 0;
}

ssize_t Socket::SendRaw(const void* data, size_t length, int flags) {
    return send(GetDescriptor(), data, length, flags);
}

ssize_t Socket::RecvRaw(void* buffer, size_t size, int flags) {
    return recv(GetDescriptor(), buffer, size, flags);
}

ssize_t Socket::SendTo(const void* data, size_t length, int flags, const sockaddr* to, socklen_t toLength) {
    return sendto(GetDescriptor(), data, length, flags, to, toLength);
}

ssize_t Socket::RecvFrom(void* buffer, size_t size, int flags, sockaddr* from, socklen_t* fromLength) {
    return recvfrom(GetDescriptor(), buffer, size, flags, from, fromLength);
}

int Socket::Send(const void* data, int length, int flags) {
    // Converted to size_t, a length of -1 would become the largest possible size.
    if (length < 0) return ErrorInvalidArgument;
    ssize_t n = send(GetDescriptor(), data, static_cast<size_t>(length), flags);
    // The count can be less than length, in which case the caller has to send the rest.
    return n < 0 ? GetLastError() : static_cast<int>(n);
}

int Socket::Recv(void* buffer, int size, int flags) {
    if (size < 0) return ErrorInvalidArgument;
    ssize_t n = recv(GetDescriptor(), buffer, static_cast<size_t>(size), flags);
    return n < 0 ? GetLastError() : static_cast<int>(n);
}

// Ask right after the failed call, before another one overwrites errno.
int Socket::GetLastError() { return ErrnoToErrorCode(errno); }

bool Socket::SetNonBlocking() {
    int fd = GetDescriptor();
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    // Adds O_NONBLOCK to the flags just read, because F_SETFL replaces the whole set and would
    // clear the others.
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace tw
