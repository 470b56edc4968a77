#pragma once

#include <cstdint>

#include "framework/core/Object.h"
#include "framework/net/INWClient.h"
#include "framework/net/INWPacketSerialization.h"
#include "framework/net/PacketWriter.h"

namespace tw {

// One outgoing frame: this header and the frame bytes in a single allocation.
struct NWPacket {
    NWPacket* next;
    NWPacket* prev;
    void* tag;      // free for the caller (zero when allocated); handed back with EventPacketSent
    int length;     // frame length
    uint8_t* data;  // the frame bytes, right after this header
};

// The TCP client for one connection carrying framed packets (made by CreateNWClientService).
class INWClientService : public IRefCounted {
  public:
    enum State { StateIdle = 0, StateConnecting = 2, StateConnected = 3, StateClosing = 4 };
    enum TimeoutKind { TimeoutConnect = 1, TimeoutData = 2 };

    virtual int GetState() = 0;
    // Kind 1 sets the connect time-out, kind 2 the data time-out (ms); other kinds are ignored.
    virtual void SetTimeout(int kind, int ms) = 0;
    // Buffers are set while idle (ignored otherwise); the decode buffer is answered.
    virtual void* SetDecodeBufferSize(int size) = 0;
    virtual void SetReceiveBufferSize(int size) = 0;
    virtual void SetSendBufferSize(int size) = 0;
    // EventDetach to the previous client, EventAttach to the new one.
    virtual void SetClient(INWClient* client) = 0;
    // Not owned; the owner keeps it alive while the service lives.
    virtual void SetPacketSerialization(INWPacketSerialization* serialization) = 0;
    virtual void SetServerAddress(const char* host, int port) = 0;
    virtual void SetSecondServerAddress(const char* host, int port) = 0;
    // "host:port"; a text without ':' or without a number after it changes nothing.
    virtual void SetServerAddress(const char* address) = 0;
    virtual void SetSecondServerAddress(const char* address) = 0;
    // 1 when the connect is under way (the outcome comes as an event), 0 when it could not start.
    virtual int Connect() = 0;
    // Closes without an event; nothing when idle.
    virtual void Close() = 0;
    // The writer over the send buffer, reset to an empty body.
    virtual PacketWriter* BeginPacket() = 0;
    virtual NWPacket* AllocPacket(int length) = 0;
    virtual void FreePacket(NWPacket* packet) = 0;
    // Frames a body; null when it cannot go out (an overflowed or over-long body, no serialization).
    virtual NWPacket* EncodePacket(PacketWriter* writer) = 0;
    virtual NWPacket* EncodePacket(const void* payload, int length) = 0;
    // Queues the frame (the service takes it) and writes what the socket accepts.
    virtual void SendPacket(NWPacket* packet) = 0;

  protected:
    ~INWClientService() override {}
};

}  // namespace tw
