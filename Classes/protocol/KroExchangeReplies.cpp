/*
 * Decodes the replies to exchange, hero-upgrade and player-update commands. What a reply does not
 * carry itself, such as the hero id or the edited field, is copied from the matched command before
 * the result is read, so a refusal can be tied to its subject as well. KroReadReplyResult then
 * decides whether a body follows; of these readers, only the gold exchange one writes to the
 * player cache.
 */
#include "Classes/protocol/KroExchangeReplies.h"

#include "Classes/protocol/KroAttachmentReader.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroReplyResult.h"

namespace tw {
namespace Kro {

void ReadSimpleRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnSimpleRes, reader, event);
}

void ReadGoldExchangeRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event) {
    // Set ahead of the result check, because a refusal returns early and must still carry this
    // type.
    event.type = KroNetworkServiceEvent::EventTypeGoldExchange;
    if (KroReadReplyResult(KroReplyParser::onGoldExchangeRes, reader, event) != 0) return;
    cache.goldBuyTotal = reader.ReadU8();
    cache.goldBuyLeft = reader.ReadU8();
    cache.goldBuyValueA = reader.ReadU16();
    cache.goldBuyValueB = reader.ReadU16();
}

void ReadCodeExchangeRes(tw::PacketReader& reader, KroCodeExchangeEvent& event) {
    if (KroReadReplyResult(KroReplyParser::onCodeExchangeRes, reader, event) != 0) return;
    event.rewards.clear();
    ReadRewardList(reader, event.rewards);
}

void ReadCharacterAddExpRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    event.type = KroNetworkServiceEvent::EventTypeCharacterAddExp;
    KroReadReplyResult(KroReplyParser::onCharacterAddExpRes, reader, event);
}

void ReadCharacterUpgradeGradeRes(tw::PacketReader& reader,
                                  const KroGameServerCharacterUpgradeGradeCommand* command,
                                  KroCharacterUpgradeGradeEvent& event) {
    event.characterId = command ? command->heroId : 0;
    if (KroReadReplyResult(KroReplyParser::onCharacterUpgradeGradeRes, reader, event) != 0) return;
    uint32_t count = reader.ReadU16();
    // One item takes 9 bytes on the wire (1 + 4 + 4). Bounded weighs the count against that size,
    // so a large count in a short body does not reserve memory by itself.
    event.items.reserve(reader.Bounded(count, 1 + 4 + 4));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<KroPlayerItem> item(new KroPlayerItem());
        item->kind = reader.ReadU8();
        item->id = reader.ReadU32();
        item->count = reader.ReadU32();
        // The error flag is tested after the three reads: an item cut off midway is dropped, while
        // the complete ones before it stay in the event.
        if (reader.HasError()) break;
        event.items.push_back(item);
    }
}

void ReadCharacterUpgradeStarRes(tw::PacketReader& reader,
                                 const KroGameServerCharacterUpgradeStarCommand* command,
                                 KroCharacterUpgradeStarEvent& event) {
    event.characterId = command ? command->heroId : 0;
    KroReadReplyResult(KroReplyParser::onCharacterUpgradeStarRes, reader, event);
}

void ReadCharacterUpgradeSkillRes(tw::PacketReader& reader, KroCharacterUpgradeSkillEvent& event) {
    KroReadReplyResult(KroReplyParser::onCharacterUpgradeSkillRes, reader, event);
}

void ReadPlayerUpdateDataRes(tw::PacketReader& reader, const KroGameServerUpdatePlayerDataCommand* command,
                             KroPlayerUpdateDataEvent& event) {
    // Without a matched command the event keeps its defaults, kind 0 and an empty text.
    if (command) {
        event.dataKind = command->fieldKind;
        event.dataText = command->text;
    }
    KroReadReplyResult(KroReplyParser::onPlayerUpdateDataRes, reader, event);
}

void ReadUpdateNewhandGuideRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    event.type = KroNetworkServiceEvent::EventTypeUpdateNewhandGuide;
    KroReadReplyResult(KroReplyParser::onUpdateNewhandGuideRes, reader, event);
}

}  // namespace Kro
}  // namespace tw
