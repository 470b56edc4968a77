/*
 * Maps event codes to string literals spelled like their enumerators; the result is never null,
 * stays valid for the whole run and must not be freed.
 */
#include "framework/net/IHttp.h"

namespace tw {

const char* HttpEventName(int event) {
    switch (event) {
        case EventHeaderSent:
            return "EventHeaderSent";
        case EventRequestSent:
            return "EventRequestSent";
        case EventCompleted:
            return "EventCompleted";
        case EventCompletedPartially:
            return "EventCompletedPartially";
        case EventError:
            return "EventError";
        case EventProgressNotify:
            return "EventProgressNotify";
        default:
            return "EventUnknown";
    }
}

}  // namespace tw
