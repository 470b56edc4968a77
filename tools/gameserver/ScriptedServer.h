#pragma once

// A login and game server on 127.0.0.1 for tests and the headless program. It runs on a thread of
// its own; tests script it from theirs:
//   server.Expect(code, handler)   the next request with that code goes to the handler (once)
//   server.On(code, handler)       every request with that code (after the expectations)
//   session.Reply / Send / SendAfter (delay) / Drop / Reset inside a handler
//   server.Push / DropLink / ResetLink / SetRefuse from the test's thread
//   server.Received / Count        what was received, in order (the newest, bounded), and counts
// Handlers run on the server's thread. Sending never blocks it: frames go to the connection's
// outgoing buffer, written as the socket takes them; a connection whose buffer grows past the limit
// (a peer that stopped reading) is reset. A hostile peer costs bounded memory and time: open
// connections are capped, idle ones closed, and a full file table pauses accepting for a moment.

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/gameserver/GsWire.h"

namespace gs {

class ScriptedServer;

// The connection a request came on, as a handler sees it.
class Session {
  public:
    Session(ScriptedServer& server, int connection, uint16_t sequence)
        : server_(server), connection_(connection), sequence_(sequence) {}
    // Answers with the request's sequence number.
    void Reply(uint16_t code, const Bytes& payload);
    void Send(uint16_t code, uint16_t sequence, const Bytes& payload);
    // Sends after a delay of real time (the link must still be up then).
    void SendAfter(int ms, uint16_t code, uint16_t sequence, const Bytes& payload);
    void Drop();   // orderly close (FIN)
    void Reset();  // abortive close (RST)
    int connection() const { return connection_; }
    uint16_t sequence() const { return sequence_; }
    ScriptedServer& server() { return server_; }

  private:
    ScriptedServer& server_;
    int connection_;
    uint16_t sequence_;
};

class ScriptedServer {
  public:
    using Handler = std::function<void(Session&, const Message&)>;

    ScriptedServer();
    virtual ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Listens on 127.0.0.1 (port 0: an ephemeral one) and starts the thread.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

    void Expect(uint16_t code, Handler handler);
    void On(uint16_t code, Handler handler);
    // Requests no rule takes (default: recorded only).
    void SetDefault(Handler handler);

    // Sent on the newest open connection.
    void Push(uint16_t code, const Bytes& payload, uint16_t sequence = 0);
    void DropLink();
    void ResetLink();
    // While set, connections are accepted and reset at once.
    void SetRefuse(bool refuse) { refuse_ = refuse; }
    // The frame scrambler's table of the connections accepted from now on (default: the built-in).
    void SetFrameTable(const FrameCodec::Table& table);

    // The newest messages received, in order: at most kKeptMessages of them and kKeptBytes of
    // payload (older ones drop out; their counts stay).
    static constexpr size_t kKeptMessages = 4096;
    static constexpr size_t kKeptBytes = 4u << 20;
    std::vector<Message> Received() const;
    int Count(uint16_t code) const;
    int ConnectionCount() const { return connections_.load(); }
    int OpenConnectionCount() const;
    // Whether that connection is still open (not closed by either side).
    bool IsOpen(int connection) const;
    // Frames that did not decode.
    int BadFrames() const { return badFrames_.load(); }
    // Bytes a connection may have waiting to be written before it is reset (default 4 MiB).
    void SetOutgoingLimit(size_t bytes) { outgoingLimit_ = bytes; }
    // From now on each frame after the first that a handler sends goes out in a write of its own,
    // this much later than the one before (0, the default: a handler's frames go out in one
    // write), as a network may deliver an answer and the pushes it brings apart.
    void SetWriteGap(int ms) { writeGapMs_ = ms; }
    // Connections reset for letting their outgoing buffer pass the limit.
    int Overflows() const { return overflows_.load(); }
    // Open connections at most (default 256): one more is accepted and reset at once.
    static constexpr int kDefaultConnectionLimit = 256;
    void SetConnectionLimit(int limit) { connectionLimit_ = limit; }
    // Connections turned away at the limit.
    int TurnedAway() const { return turnedAway_.load(); }
    // A connection that sends nothing for this long is closed (default 5 minutes).
    static constexpr int kDefaultIdleMs = 300000;
    void SetIdleTimeout(int ms) { idleMs_ = ms; }
    int IdleClosed() const { return idleClosed_.load(); }
    // With no file left for a new connection, accepting pauses this long rather than spinning.
    static constexpr int kAcceptBackoffMs = 100;
    int AcceptPauses() const { return acceptPauses_.load(); }
    // Turns of the server's loop so far (the cost of what it did, counted rather than timed).
    uint64_t LoopTurns() const { return loopTurns_.load(); }
    // The listen queue's length.
    static constexpr int kListenBacklog = 128;

    // Actions run on the server thread (internal; Session uses them).
    void Post(std::function<void()> action, int delayMs = 0);
    void SendOn(int connection, uint16_t code, uint16_t sequence, const Bytes& payload);
    void CloseConnection(int connection, bool reset);
    int NewestConnection() const;

  protected:
    // Whether a request is handled at all (default: every one); on the server thread. A refused
    // one is recorded, not handled, and its connection is reset.
    virtual bool Admits(const Message& m) {
        (void)m;
        return true;
    }
    // A frame was queued on a connection (whoever built it); on the server thread.
    virtual void Sent(int connection, uint16_t code, const Bytes& payload) {
        (void)connection;
        (void)code;
        (void)payload;
    }
    // A connection ended (either side); on the server thread.
    virtual void Closed(int connection) { (void)connection; }

  private:
    struct Connection;
    struct Timer {
        int64_t due;
        uint64_t order;
        std::function<void()> action;
    };
    void Run();
    void Accept();
    void Read(Connection& c);
    void Dispatch(Connection& c, const Message& m);
    void Wake();
    // Writes what the socket takes now; false when the link failed. Called with the lock held.
    bool Flush(Connection& c);
    // Flush, then drops a connection whose link failed or whose output passed the limit; answers
    // whether output is still waiting. Called with the lock held.
    bool FlushOrDrop(std::vector<std::unique_ptr<Connection>>::iterator it);
    void Linger(std::unique_ptr<Connection> c);
    // Ends a connection's socket and notes it for Closed. Called with the lock held.
    void Forget(int fd, int id);
    void Record(const Message& m);  // with the lock held
    void CloseIdle(int64_t now);

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> refuse_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> badFrames_{0};
    std::atomic<int> overflows_{0};
    std::atomic<size_t> outgoingLimit_{4u << 20};
    std::atomic<int> connectionLimit_{kDefaultConnectionLimit};
    std::atomic<int> writeGapMs_{0};
    int heldFrames_ = 0;  // frames the running handler sent so far
    std::atomic<int> turnedAway_{0};
    std::atomic<int> idleMs_{kDefaultIdleMs};
    std::atomic<int> idleClosed_{0};
    std::atomic<int> acceptPauses_{0};
    std::atomic<uint64_t> loopTurns_{0};
    int64_t acceptPausedUntil_ = 0;  // server thread only
    // The server thread's working sets, kept between turns so that a request allocates less.
    std::vector<pollfd> pollFds_;
    std::vector<int> pollIds_;
    Bytes frameRead_, bodyRead_;

    mutable std::mutex mutex_;  // rules, records, timers, connection list
    std::map<uint16_t, std::deque<Handler>> expected_;
    std::map<uint16_t, Handler> rules_;
    Handler default_;
    std::deque<Message> received_;
    size_t receivedBytes_ = 0;
    std::map<uint16_t, int> counts_;
    std::vector<int> closedIds_;  // ended, not yet told to Closed
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    std::vector<std::unique_ptr<Connection>> open_;
    int holding_ = 0;  // the connection whose handler runs: its output waits for the handler's end
    // Closed in an orderly way with output still waiting: written out, then closed (or dropped at
    // their deadline).
    std::vector<std::unique_ptr<Connection>> closing_;
    FrameCodec::Table frameTable_ = FrameCodec::DefaultTable();
};

}  // namespace gs
