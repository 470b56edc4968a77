#pragma once

#include <cerrno>

namespace tw {

// The framework's error codes: 0 for success, -1 for a generic failure, and one negative code
// per platform error that sockets, files and the network client report.
// One table: X(name, code, platform error number).
#define TW_ERROR_CODE_TABLE(X)                           \
    X(ErrorWouldBlock, -2, EAGAIN)                       \
    X(ErrorInProgress, -3, EINPROGRESS)                  \
    X(ErrorAlready, -4, EALREADY)                        \
    X(ErrorNotSocket, -5, ENOTSOCK)                      \
    X(ErrorDestAddrRequired, -6, EDESTADDRREQ)           \
    X(ErrorMessageSize, -7, EMSGSIZE)                    \
    X(ErrorProtocolType, -8, EPROTOTYPE)                 \
    X(ErrorNoProtocolOption, -9, ENOPROTOOPT)            \
    X(ErrorProtocolNotSupported, -10, EPROTONOSUPPORT)   \
    X(ErrorSocketNotSupported, -11, ESOCKTNOSUPPORT)     \
    X(ErrorOperationNotSupported, -12, EOPNOTSUPP)       \
    X(ErrorAddressFamilyNotSupported, -13, EAFNOSUPPORT) \
    X(ErrorAddressInUse, -14, EADDRINUSE)                \
    X(ErrorAddressNotAvailable, -15, EADDRNOTAVAIL)      \
    X(ErrorNetworkDown, -16, ENETDOWN)                   \
    X(ErrorNetworkUnreachable, -17, ENETUNREACH)         \
    X(ErrorNetworkReset, -18, ENETRESET)                 \
    X(ErrorConnectionAborted, -19, ECONNABORTED)         \
    X(ErrorConnectionReset, -20, ECONNRESET)             \
    X(ErrorNoBuffers, -21, ENOBUFS)                      \
    X(ErrorIsConnected, -22, EISCONN)                    \
    X(ErrorNotConnected, -23, ENOTCONN)                  \
    X(ErrorShutdown, -24, ESHUTDOWN)                     \
    X(ErrorTimedOut, -25, ETIMEDOUT)                     \
    X(ErrorConnectionRefused, -26, ECONNREFUSED)         \
    X(ErrorHostDown, -27, EHOSTDOWN)                     \
    X(ErrorHostUnreachable, -28, EHOSTUNREACH)           \
    X(ErrorBadDescriptor, -29, EBADF)                    \
    X(ErrorFault, -30, EFAULT)                           \
    X(ErrorInterrupted, -31, EINTR)                      \
    X(ErrorInvalidArgument, -32, EINVAL)                 \
    X(ErrorNoMemory, -33, ENOMEM)                        \
    X(ErrorNoStreamResources, -34, ENOSR)                \
    X(ErrorIO, -35, EIO)                                 \
    X(ErrorAccessDenied, -36, EACCES)                    \
    X(ErrorTooManySymlinks, -37, ELOOP)                  \
    X(ErrorNotFound, -38, ENOENT)                        \
    X(ErrorNotDirectory, -39, ENOTDIR)                   \
    X(ErrorReadOnlyFileSystem, -40, EROFS)               \
    X(ErrorNameTooLong, -41, ENAMETOOLONG)

enum ErrorCode : int {
    ErrorNone = 0,
    ErrorFailed = -1,  // generic failure, also every platform error without a code of its own
#define TW_ERROR_CODE_ENUM(name, code, errnum) name = code,
    TW_ERROR_CODE_TABLE(TW_ERROR_CODE_ENUM)
#undef TW_ERROR_CODE_ENUM
};

// The framework code for a platform error number (errno); 0 for 0, -1 for any unknown number.
int ErrnoToErrorCode(int platformError);

// Name of a framework code, e.g. "ErrorConnectionReset"; "ErrorFailed" for unknown codes.
const char* ErrorCodeName(int code);

}  // namespace tw
