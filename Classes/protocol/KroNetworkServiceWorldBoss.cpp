// Magnetic-field upgrade, auto-fight and seat purchases, world boss and tips. These events carry no
// request.
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

void KroNetworkService::OnFieldUpgradeInfoRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand>) {
    KroFieldUpgradeInfoEvent event;
    ReadFieldUpgradeInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnFieldUpgradeAttributeRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                   tw::Ref<KroGameServerCommand>) {
    KroFieldUpgradeAttributeEvent event;
    ReadFieldUpgradeAttributeRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnBuyAutoFightRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeBuyAutoFight);
    ReadBuyAutoFightRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnBuyCharPlaceRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroNetworkServiceEvent event(KroNetworkServiceEvent::EventTypeBuyCharPlace);
    ReadBuyCharPlaceRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnWorldBossInfoNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroWorldBossInfoNotify event;
    ReadWorldBossInfoNotify(reader, event, static_cast<uint64_t>(tw::GetCurrentTimeMillis()));
    Raise(event);
}

void KroNetworkService::OnWorldBossInfoRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                           tw::Ref<KroGameServerCommand>) {
    KroWorldBossInfoRes event;
    ReadWorldBossInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnWorldBossTopListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand>) {
    KroWorldBossTopListRes event;
    ReadWorldBossTopListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnWorldBossSingleTopListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                    tw::Ref<KroGameServerCommand>) {
    KroGuildChapterHurtTopListEvent event;
    ReadWorldBossSingleTopListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnShowTipNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroTipShowNotifyEvent event;
    ReadShowTipNotify(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
