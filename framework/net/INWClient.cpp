/*
 * Turns an event number into its enumerator's name through a switch generated from the shared
 * event table.
 */
#include "framework/net/INWClient.h"

namespace tw {

const char* INWClient::GetEventName(int type) {
    switch (type) {
#define TW_NW_EVENT_NAME(name, value) \
    case value:                       \
        return #name;
        TW_NW_EVENT_TABLE(TW_NW_EVENT_NAME)
#undef TW_NW_EVENT_NAME
    }
    return "EventUnknown";
}

}  // namespace tw
