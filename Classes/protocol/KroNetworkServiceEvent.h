#pragma once

#include <cstdint>

#include "Classes/protocol/KroGameServerCommand.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"

namespace tw {
namespace Kro {

// The outcome of a request or a server push, handed by reference to the receiver and valid only
// during that call. A plain record: built by the producer (as a rule on its stack), no virtual
// operations. Subclasses (KroEventT below) add the parsed data.
class KroNetworkServiceEvent {
  public:
    // From KroEventTypes.def; values without a row are never raised.
    enum EventType : int32_t {
#define KRO_EVENT(member, value, eventClass) member = value,
#define KRO_SHARED_EVENT(member, value, eventClass) member = value,
#include "Classes/protocol/KroEventTypes.def"
    };

    explicit KroNetworkServiceEvent(EventType eventType = EventTypeConnection) : type(eventType) {}

    int32_t rawResult = 0;  // the reply's result byte in the two PVE battle-end replies, else 0
    EventType type;
    int32_t result = 0;  // 0 success; see KroResultCodes.h
    int32_t spare1 = 0;  // no producer gives these a value
    int32_t spare2 = 0;
    tw::String message;                     // the server's text of a refusal, kick-off or notice
    tw::Ref<KroGameServerCommand> payload;  // the request the reply answers, or null
};

// Base of the data-carrying event classes, fixing their own type:
//   class KroRecvChatNotify : public KroEventT<KroNetworkServiceEvent::EventTypeRecvChat> { ... };
// A class also raised with another type (the shared rows of KroEventTypes.def) gets its type
// overwritten by the producer after construction.
template <KroNetworkServiceEvent::EventType T>
class KroEventT : public KroNetworkServiceEvent {
  public:
    static constexpr EventType kOwnType = T;
    KroEventT() : KroNetworkServiceEvent(T) {}
};

// Number of raised event types.
extern const int kKroEventTypeCount;

// The member name of an event type ("EventTypeMissionComplete"), or "" for a value without one.
const char* GetEventTypeName(int32_t type);
// The class delivered with an event type ("KroNetworkServiceEvent" for the plain record), or "".
const char* GetEventClassName(int32_t type);

}  // namespace Kro
}  // namespace tw
