/*
 * Listens on the update bus for the link's return, from construction until destruction, and turns
 * each one into a transcript line built from the protocol client's in-flight queue.
 */
#include "apps/headless/client/LinkWatch.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroNetworkService.h"
#include "apps/headless/client/HeadlessTranscript.h"

namespace kro {
namespace headless {

namespace {

// Drops the spaces at the end of the command name, so that a comma can follow it directly.
std::string Name(uint16_t code) {
    std::string s = tw::Kro::getCmdName(code);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

LinkWatch::LinkWatch(HeadlessTranscript& out, tw::Kro::KroNetworkService& service)
    : out_(out), service_(service) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    // The handler captures `this`, which is also the key the destructor removes it by.
    bus->addListener(this,
                     [this](void*, UpdateListenerEvent& e) {
                         auto* event = static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
                         if (!event || event->type != tw::Kro::KroNetworkServiceEvent::EventTypeReconnected)
                             return;
                         ++reconnects_;
                         // The reconnect login sent what was kept ahead of this event: those are in
                         // flight now.
                         std::string resent;
                         int n = 0;
                         // n is still 0 for the first request, so it gets ": " and later ones ",
                         // ": two requests A and B give ": A, B", none gives an empty string.
                         for (tw::Kro::KroGameServerCommand* c = service_.GetInFlightHead(); c;
                              c = tw::ListT<tw::Kro::KroGameServerCommand>::Next(c), ++n)
                             resent += (n ? ", " : ": ") + Name(c->GetRequestCode());
                         out_.Line("    reconnected: the game link is back (%d), %d request(s) sent again%s",
                                   reconnects_, n, resent.c_str());
                     },
                     {tw::Kro::KroNetworkServiceEvent::EventTypeReconnected});
}

LinkWatch::~LinkWatch() {
    // Null here means there is no bus left to leave.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

}  // namespace headless
}  // namespace kro
