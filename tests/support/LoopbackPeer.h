#pragma once

// A server end for tests: a TCP listener on 127.0.0.1 or ::1 on an ephemeral port, run by one
// thread of its own with plain POSIX sockets. It frames and scrambles with the game server's codec,
// which is kept apart from the client's.
// Operations that act on a connection act on the latest one accepted.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/gameserver/GsWire.h"

namespace loopback {

using Bytes = gs::Bytes;

class LoopbackPeer {
  public:
    enum class Family { kIPv4, kIPv6 };

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Listens and accepts connections. receiveBuffer > 0 shrinks the accepted sockets' receive
    // buffer, so that a peer that stops reading pushes back on the sender quickly.
    bool Start(Family family = Family::kIPv4, int receiveBuffer = 0);
    // Listens but never accepts: the accept queue is kept full, so a client's connect stays
    // pending (its handshake is never answered).
    bool StartNeverAccepting(Family family = Family::kIPv4);
    void Stop();
    // Whether this machine can listen on ::1.
    static bool HasIPv6Loopback();

    const char* Host() const { return family_ == Family::kIPv6 ? "::1" : "127.0.0.1"; }
    uint16_t Port() const { return port_; }
    // "127.0.0.1:port" (the host:port form of the client's address setting).
    std::string Address() const;

    // The codec used by the Send* operations and to decode what arrives (guarded by the peer).
    void WithCodec(const std::function<void(gs::FrameCodec&)>& use);

    int ConnectionCount();
    bool WaitForConnections(int count, int timeoutMs = 5000);

    // Writes bytes in chunks of the given size (0: one write); between chunks afterEachChunk runs
    // (e.g. the test pumps the client's loop so every chunk arrives as a read of its own).
    bool Send(const void* data, size_t length, size_t chunk = 0,
              const std::function<void()>& afterEachChunk = nullptr);
    bool Send(const Bytes& bytes, size_t chunk = 0, const std::function<void()>& afterEachChunk = nullptr) {
        return Send(bytes.data(), bytes.size(), chunk, afterEachChunk);
    }
    // One frame for the payload.
    bool SendFrame(const Bytes& payload, size_t chunk = 0,
                   const std::function<void()>& afterEachChunk = nullptr);
    // Several frames in one write.
    bool SendFrames(const std::vector<Bytes>& payloads);
    // A frame with an empty payload, which the client's decoder answers with 0 bytes.
    bool SendEmptyFrame();
    // The first `bytes` bytes of a frame, then nothing (a stalled server).
    bool SendFramePrefix(const Bytes& payload, size_t bytes);

    // Sends FIN (shutdown of the write side); the connection can still be read.
    bool CloseFin();
    // Aborts the connection with RST.
    bool Reset();
    // Stops and resumes reading from the connections (the client's writes then back up).
    void StopReading();
    void ResumeReading();

    // Payloads decoded from what the client sent, over all connections, in arrival order.
    std::vector<Bytes> Frames();
    size_t FrameCount();
    bool WaitForFrames(size_t count, int timeoutMs = 5000);
    size_t BytesReceived();
    bool WaitForBytes(size_t count, int timeoutMs = 5000);
    // Frames that the peer's decoder rejected.
    int BadFrames();
    // The client closed the latest connection (a read answered 0 or an error).
    bool WaitForClientClose(int timeoutMs = 5000);

  private:
    struct Connection {
        int fd = -1;
        Bytes pending;
        bool clientClosed = false;
        bool resetRequested = false;
        bool closed = false;
    };

    bool Listen(Family family, int backlog, int receiveBuffer);
    void Run();
    void Wake();
    std::shared_ptr<Connection> Latest();
    bool WaitFor(int timeoutMs, const std::function<bool()>& done);

    Family family_ = Family::kIPv4;
    uint16_t port_ = 0;
    int listenFd_ = -1;
    int fillerFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int receiveBuffer_ = 0;
    bool accepting_ = true;
    std::thread thread_;
    std::atomic<bool> running_{false};

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Connection>> connections_;
    bool reading_ = true;
    gs::FrameCodec codec_{4, 1};
    std::vector<Bytes> frames_;
    size_t bytesReceived_ = 0;
    int badFrames_ = 0;
};

}  // namespace loopback
