/*
 * Builds the event type count and the two type-to-name lookups from the single row list in
 * KroEventTypes.def, including it once for each with different row macros, so a new row reaches
 * all three together.
 */
#include "Classes/protocol/KroNetworkServiceEvent.h"

namespace tw {
namespace Kro {

const int kKroEventTypeCount = 0
#define KRO_EVENT(member, value, eventClass) +1
#define KRO_SHARED_EVENT(member, value, eventClass) +1
#include "Classes/protocol/KroEventTypes.def"
    ;

const char* GetEventTypeName(int32_t type) {
    switch (type) {
// Values must be unique across both kinds of row: a repeated one becomes a duplicate case label
// and stops the build.
#define KRO_EVENT(member, value, eventClass) \
    case value:                              \
        return #member;
#define KRO_SHARED_EVENT KRO_EVENT
#include "Classes/protocol/KroEventTypes.def"
        default:
            return "";
    }
}

const char* GetEventClassName(int32_t type) {
    switch (type) {
#define KRO_EVENT(member, value, eventClass) \
    case value:                              \
        return #eventClass;
#define KRO_SHARED_EVENT KRO_EVENT
#include "Classes/protocol/KroEventTypes.def"
        default:
            return "";
    }
}

}  // namespace Kro
}  // namespace tw
