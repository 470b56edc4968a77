// Guild adventure state, chapter rankings, auction house, guild ranking and red bonuses.
#include "Classes/protocol/KroGuildAdventureReplies.h"
#include "Classes/protocol/KroNetworkService.h"

namespace tw {
namespace Kro {

// Turns guild adventure, ranking, auction and red bonus messages into events, with the same three
// steps throughout: make the event, let its Read function fill it from the body, raise it. No
// handler here passes in player data or stores anything in the service, so the event is the sole
// carrier of what was read.
void KroNetworkService::OnGuildPveInfoNotify(uint16_t, uint16_t, tw::PacketReader& reader) {
    KroGuildPveInfoNotify event;
    ReadGuildPveInfoNotify(reader, event);
    Raise(event);
}

// The command is unused and no payload is set, so a listener cannot tell from here which request
// the list answers.
void KroNetworkService::OnGuildChapterTopListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                 tw::Ref<KroGameServerCommand>) {
    KroGuildChapterTopListEvent event;
    ReadGuildChapterTopListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildChapterHurtTopListRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                     tw::Ref<KroGameServerCommand>) {
    KroGuildChapterHurtTopListEvent event;
    ReadGuildChapterHurtTopListRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildAuctionInfoRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                              tw::Ref<KroGameServerCommand>) {
    KroGuildAuctionInfoEvent event;
    ReadGuildAuctionInfoRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildAuctionRecordsRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                                 tw::Ref<KroGameServerCommand>) {
    KroGuildAuctionRecordsEvent event;
    ReadGuildAuctionRecordsRes(reader, event);
    Raise(event);
}

void KroNetworkService::OnGuildToplistRes(uint16_t, uint16_t, tw::PacketReader& reader,
                                          tw::Ref<KroGameServerCommand>) {
    KroGuildToplistEvent event;
    ReadGuildToplistRes(reader, event);
    Raise(event);
}

// Nothing branches between reading and raising, so a refused or short reply reaches the listeners
// too, as whatever the reader left in the event.
void KroNetworkService::OnOpenRedBonus(uint16_t, uint16_t, tw::PacketReader& reader,
                                       tw::Ref<KroGameServerCommand>) {
    KroGuildOpenRedBonusEvent event;
    ReadOpenRedBonusRes(reader, event);
    Raise(event);
}

}  // namespace Kro
}  // namespace tw
