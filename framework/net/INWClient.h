#pragma once

namespace tw {

// One table of the TCP client's events: X(name, value).
#define TW_NW_EVENT_TABLE(X)        \
    X(EventErrorBadPacket, -5)      \
    X(EventErrorDataTimeout, -4)    \
    X(EventErrorConnectTimeout, -3) \
    X(EventErrorRemoteClose, -2)    \
    X(EventErrorSocketError, -1)    \
    X(EventPacketData, 0)           \
    X(EventConnected, 1)            \
    X(EventDisconnected, 2)         \
    X(EventAttach, 3)               \
    X(EventDetach, 4)               \
    X(EventPacketSent, 5)

// Receiver of everything a TCP client (NWClientService) reports.
class INWClient {
  public:
    enum EventType : int {
#define TW_NW_EVENT_ENUM(name, value) name = value,
        TW_NW_EVENT_TABLE(TW_NW_EVENT_ENUM)
#undef TW_NW_EVENT_ENUM
    };

    // EventPacketData: data is the decoded payload, valid only during the call, and length its
    // size. EventPacketSent: data is the sent NWPacket (released after the call). Error events
    // (below 0) come after the service has closed itself. Others carry null and 0.
    virtual void HandleNWEvent(EventType type, const void* data, unsigned length) = 0;

    // The enumerator's name, "EventUnknown" outside -5..5.
    static const char* GetEventName(int type);

  protected:
    ~INWClient() = default;
};

}  // namespace tw
