// Energy, skill points, feedback, wares and recharge; activities.
#include "Classes/protocol/KroActivityReplies.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroRechargeReplies.h"

namespace tw {
namespace Kro {

void KroNetworkService::onFeedbackRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroFeedbackEvent event;
    ReadFeedbackNotify(reader, event);
    Raise(event);
}

void KroNetworkService::onGetFeedbackListRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroGetFeedbackList event;
    ReadFeedbackListNotify(reader, event);
    Raise(event);
}

void KroNetworkService::onBuyEnergyRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroBuyEnergyEvent event;
    ReadBuyEnergyRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::onBuySkillPointRes(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroBuySkillPointEvent event;
    ReadBuySkillPointRes(reader, m_playerInfo, event);
    Raise(event);
}

void KroNetworkService::OnGetEnergyRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroGetEnergyEvent event;
    ReadGetEnergyRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnWaresListNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroWaresListNotifyEvent event;
    ReadWaresListNotify(reader, KroCurrentChannelId(), event);
    Raise(event);
}

void KroNetworkService::OnBuyWareRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroWaresBuySuccessNotifyEvent event;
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
    event.payload = command;
    ReadWaresBuySuccess(reader, KroNetworkServiceEvent::EventTypeAppstoreRechargeFinish, event);
    Raise(event);
}

void KroNetworkService::OnGetRechargeOrderIDRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                tw::Ref<KroGameServerCommand>) {
    KroGetRechargeOrderIDEvent event;
    ReadRechargeOrderIdRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnActivityListRes(uint16_t, uint16_t, tw::PacketReader& reader, tw::Ref<KroGameServerCommand>) {
    KroActivityListEvent event;
    if (ReadActivityList(reader, m_activityList, event) == 0) doActivityData();
    Raise(event);
}

void KroNetworkService::doActivityData() {
    ::tw::Kro::doActivityData(m_activityList, m_normalActivityList, m_takeActivityList);
}

void KroNetworkService::OnActivityForLimitTimeHeroRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                      tw::Ref<KroGameServerCommand>) {
    KroActivityForLimitTimeHerosResEvent event;
    ReadActivityForLimitTimeHeroRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnActivityForLimitTimeHeroNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroActivityForLimitTimeHerosNotify event;
    ReadActivityForLimitTimeHeroNotify(reader, event);
    Raise(event);
}

void KroNetworkService::OnActivityRouletteRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand>) {
    KroActivityRouletteEvent event;
    ReadActivityRouletteRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
