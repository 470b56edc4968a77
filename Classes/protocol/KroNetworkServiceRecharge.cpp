// Energy, skill points, feedback, wares and recharge; activities.
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroRechargeReplies.h"

namespace tw {
namespace Kro {

// The event is filled completely before Raise, so listeners get the finished reply rather than the
// packet.
void KroNetworkService::onBuyEnergyRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroBuyEnergyEvent event;
    ReadBuyEnergyRes(reader, Draft(), event);
    Raise(event);
}

void KroNetworkService::onBuySkillPointRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroBuySkillPointEvent event;
    ReadBuySkillPointRes(reader, Draft(), event);
    Raise(event);
}

void KroNetworkService::OnWaresListNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroWaresListNotifyEvent event;
    ReadWaresListNotify(reader, KroCurrentChannelId(), event);
    Raise(event);
}

void KroNetworkService::OnBuyWareRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                     tw::Ref<KroGameServerCommand>) {
    KroWaresBuySuccessNotifyEvent event;
    // The same record layout and event class serve three packets; the type passed here is what
    // lets a listener tell a purchase reply from the notify and the app store finish below.
    ReadWaresBuySuccess(reader, KroNetworkServiceEvent::EventTypeBuyWare, event);
    Raise(event);
}

void KroNetworkService::OnWaresBuySuccessNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroWaresBuySuccessNotifyEvent event;
    ReadWaresBuySuccess(reader, KroNetworkServiceEvent::EventTypeWaresBuySuccess, event);
    Raise(event);
}

void KroNetworkService::OnAppstoreRechargeFinishRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                    tw::Ref<KroGameServerCommand> command) {
    KroWaresBuySuccessNotifyEvent event;
    // The request travels with the event, so a listener can tell which recharge was answered;
    // OnBuyWareRes raises its event without one.
    event.payload = command;
    ReadWaresBuySuccess(reader, KroNetworkServiceEvent::EventTypeAppstoreRechargeFinish, event);
    Raise(event);
}

void KroNetworkService::OnActivityListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroActivityListEvent event;
    // Only a 0 from ReadActivityList rebuilds the two derived lists; after any other value they
    // keep their former content. The event is raised either way, and after the rebuild, so a
    // listener that looks at the lists finds them up to date.
    if (ReadActivityList(reader, m_activityList, event) == 0) doActivityData();
    Raise(event);
}

// The leading :: selects the free function of the same name. An unqualified call would find this
// member first, which takes no arguments.
void KroNetworkService::doActivityData() {
    ::tw::Kro::doActivityData(m_activityList, m_normalActivityList, m_takeActivityList);
}

}  // namespace Kro
}  // namespace tw
