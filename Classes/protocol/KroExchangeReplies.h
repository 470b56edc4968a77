/*
 * Declares the events and readers for exchange, hero-upgrade and player-update replies. An event
 * class with its own type fixes that type through KroEventT, so its reader only fills in data;
 * readers that take a plain KroNetworkServiceEvent either set the type themselves or, for the
 * simple reply, leave it to the caller. Lists in the events are filled only on result 0.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class KroCodeExchangeEvent : public KroEventT<KroNetworkServiceEvent::EventTypeCodeExchange> {
  public:
    std::vector<KroMailAttachment> rewards;
};

class KroCharacterUpgradeGradeEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterUpgradeGrade> {
  public:
    // Items from the reply body in wire order; empty after a refusal.
    std::vector<tw::Ref<KroPlayerItem>> items;
    uint32_t characterId = 0;  // the command's hero
};

class KroCharacterUpgradeStarEvent : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterUpgradeStar> {
  public:
    // Copied from the command before the result is read, so it is valid on a refusal too; 0
    // without a command.
    uint32_t characterId = 0;
};

// Adds no fields: the reply brings nothing beyond its result.
class KroCharacterUpgradeSkillEvent
    : public KroEventT<KroNetworkServiceEvent::EventTypeCharacterUpgradeSkill> {};

class KroPlayerUpdateDataEvent : public KroEventT<KroNetworkServiceEvent::EventTypePlayerUpdateData> {
  public:
    uint32_t dataKind = 0;  // the command's field kind and text
    tw::String dataText;
};

// Bare result byte (OnSimpleRes): the type is the caller's.
void ReadSimpleRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
// Result 0 also overwrites the four goldBuy values in the cache; a refusal leaves them as they
// were.
void ReadGoldExchangeRes(tw::PacketReader& reader, KroPlayerInfo& cache, KroNetworkServiceEvent& event);
void ReadCodeExchangeRes(tw::PacketReader& reader, KroCodeExchangeEvent& event);
void ReadCharacterAddExpRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
// The hero id comes from the matched command (null: 0).
void ReadCharacterUpgradeGradeRes(tw::PacketReader& reader,
                                  const KroGameServerCharacterUpgradeGradeCommand* command,
                                  KroCharacterUpgradeGradeEvent& event);
void ReadCharacterUpgradeStarRes(tw::PacketReader& reader,
                                 const KroGameServerCharacterUpgradeStarCommand* command,
                                 KroCharacterUpgradeStarEvent& event);
void ReadCharacterUpgradeSkillRes(tw::PacketReader& reader, KroCharacterUpgradeSkillEvent& event);
void ReadPlayerUpdateDataRes(tw::PacketReader& reader, const KroGameServerUpdatePlayerDataCommand* command,
                             KroPlayerUpdateDataEvent& event);
void ReadUpdateNewhandGuideRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);

}  // namespace Kro
}  // namespace tw
