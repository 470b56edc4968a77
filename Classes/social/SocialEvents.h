// The service event a bus event carries, as its own class when its type matches (null otherwise):
// service events have no virtual table, so the type field decides.
#pragma once

#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"

template <class E>
E* serviceEventAs(UpdateListenerEvent& event) {
    if (event.type != static_cast<int32_t>(E::kOwnType) || !event.data) return nullptr;
    auto* service = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    return service->type == E::kOwnType ? static_cast<E*>(service) : nullptr;
}
