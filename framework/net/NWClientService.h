#pragma once

#include <cstdint>
#include <mutex>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/AsyncSocket.h"
#include "framework/net/INWClientService.h"
#include "framework/net/NetworkAwaiter.h"
#include "framework/net/RunLoop.h"

namespace tw {

// The TCP client: resolves and connects, cuts the received stream into frames through the
// serialization, queues outgoing frames, guards the link with a connect and a data time-out and
// reports everything to one INWClient. Used from one thread: its socket callbacks and timers run
// on the current loop of the thread that called Connect. Its time-outs are network deadlines that
// a virtual clock does not run past without first waiting on the network (tw::InputDeadlines).
class NWClientService : public RefCountedImpl<INWClientService> {
  public:
    static constexpr int kDefaultConnectTimeout = 30000;
    static constexpr int kDefaultDataTimeout = 120000;

    NWClientService();
    ~NWClientService() override;

    int GetState() override { return m_state; }
    void SetTimeout(int kind, int ms) override;
    void* SetDecodeBufferSize(int size) override;
    void SetReceiveBufferSize(int size) override;
    void SetSendBufferSize(int size) override;
    void SetClient(INWClient* client) override;
    void SetPacketSerialization(INWPacketSerialization* serialization) override {
        m_serialization = serialization;
    }
    void SetServerAddress(const char* host, int port) override;
    void SetSecondServerAddress(const char* host, int port) override;
    void SetServerAddress(const char* address) override;
    void SetSecondServerAddress(const char* address) override;
    int Connect() override;
    void Close() override;
    PacketWriter* BeginPacket() override;
    NWPacket* AllocPacket(int length) override;
    void FreePacket(NWPacket* packet) override;
    NWPacket* EncodePacket(PacketWriter* writer) override;
    NWPacket* EncodePacket(const void* payload, int length) override;
    void SendPacket(NWPacket* packet) override;

    const String& GetServerHost() const { return m_host; }
    uint16_t GetServerPort() const { return m_port; }
    const String& GetSecondServerHost() const { return m_secondHost; }
    uint16_t GetSecondServerPort() const { return m_secondPort; }
    int GetQueuedCount() const { return m_queueCount; }
    // Bytes read from the link so far (grows with every delivery), and whether the start of a
    // frame is held whose rest has not come yet.
    uint64_t GetBytesReceived() const { return m_bytesReceived; }
    bool HoldsPartialFrame() const { return m_received > 0; }
    bool HasConnectTimer() const { return static_cast<bool>(m_connectTimer); }
    bool HasDataTimer() const { return static_cast<bool>(m_dataTimer); }
    // The earlier of the armed connect and data time-outs (steady milliseconds), -1 for none.
    int64_t GetInputDeadline() const { return m_deadlines.GetInputDeadline(); }

    // "host:port" into host and port; false (outputs untouched) without ':' or a number after it.
    static bool ParseAddress(const char* address, String* host, uint16_t* port);

    // The receive path over given bytes instead of the socket's, for the fuzz target: an idle
    // service takes the link as up (as a connect leaves it), then the bytes arrive as reads of
    // them would, cut to the receive buffer's room (frames delivered to the client, a bad frame or
    // a full buffer closing the link). False once the link is closed.
    bool ReceiveBytes(const void* data, int length);

  private:
    // One read into `into` of at most `room` bytes: a count, 0 at the end, or an error code.
    using ReadFn = int (*)(void* source, void* into, int room);
    static int ReadSocket(void* self, void* into, int room);

    void OnConnectTimeout(void* arg);
    void OnDataTimeout(void* arg);
    void OnConnectDone(AsyncSocket* socket, int result);
    void OnReadable(void* arg);
    void OnWritable(void* arg);

    void Receive(ReadFn read, void* source);
    // Delivers the complete frames held; false when the service closed meanwhile.
    bool DeliverFrames();
    void TrySend();
    void ArmTimer(Ref<IRunLoopScheduled>* timer, void (NWClientService::*callback)(void*), int ms);
    void CancelTimer(Ref<IRunLoopScheduled>* timer);
    // The data time-out counted afresh from now.
    void RestartDataTimer();
    void CancelTimers();
    InputDeadlines::Kind KindOf(const Ref<IRunLoopScheduled>* timer) const {
        return timer == &m_dataTimer ? InputDeadlines::Data : InputDeadlines::Connect;
    }
    void DropQueue();
    void CloseWithEvent(INWClient::EventType event);
    void RaiseEvent(INWClient::EventType event, const void* data, unsigned length);

    AsyncSocket m_socket;
    String m_host;
    uint16_t m_port;
    String m_secondHost;
    uint16_t m_secondPort;
    int m_state;
    INWClient* m_client;
    INWPacketSerialization* m_serialization;
    uint8_t* m_decodeBuffer;
    int m_decodeBufferSize;
    uint8_t* m_receiveBuffer;
    int m_received;
    uint64_t m_bytesReceived = 0;
    int m_receiveBufferSize;
    uint8_t* m_sendBuffer;
    int m_sendBufferSize;
    NWPacket* m_queueHead;
    NWPacket* m_queueTail;
    int m_queueCount;
    PacketWriter m_writer;
    std::mutex m_packetMutex;
    NWPacket* m_sending;
    int m_sentBytes;
    int m_connectTimeout;
    int m_dataTimeout;
    Ref<IRunLoopScheduled> m_connectTimer;
    Ref<IRunLoopScheduled> m_dataTimer;
    InputDeadlines m_deadlines;  // when the armed time-outs fall due
    int64_t m_dataScheduled;     // when the data timer's run-loop item is due (its deadline may be later)
    bool m_writeInterest;        // a write callback is set on the socket
    // The loop of the thread that called Connect: socket callbacks and completions run there.
    RunLoop* m_loop;
};

// A new TCP client; the answered reference holds its one count.
Ref<NWClientService> CreateNWClientService();

}  // namespace tw
