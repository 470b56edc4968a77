// Turns protocol records into the client's own objects: shop slots, player items and rewards into
// item entries, the player's hero records and recorded opponents into roster entries.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/app/model/ItemBaseFactory.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPlayerCharacter;
class KroPvpDefCharacter;
class KroPvpRankingInfo;
class ShopItem;
}  // namespace Kro
}  // namespace tw

class CharacterItem;

// The hero-record converters are defined with the roster entry (CharacterItemConverters.cpp).
class KroNetworkUitls {
  public:
    // The definition of (id, kind), as ItemBaseFactory::fromKind builds it.
    static tw::Ref<ItemBase> createItemBase(uint32_t id, tw::Kro::KroPlayerItemType kind) {
        return ItemBaseFactory::fromKind(id, kind);
    }

    // A shop ware (count = the amount per purchase); null without a definition.
    static tw::Ref<StoreItemValue> createStoreItemValue(const tw::Ref<tw::Kro::ShopItem>& slot);
    // A player item (count and the fourth value); null without a definition.
    static tw::Ref<ItemValue> createItemValue(const tw::Ref<tw::Kro::KroPlayerItem>& item);
    // A reward attachment; null without a definition.
    static tw::Ref<ItemValue> createItemValue(const tw::Kro::KroMailAttachment& attachment);
    // A roster entry from the player's hero record; null for a hero without definition.
    static tw::Ref<CharacterItem> createCharacterItem(const tw::Ref<tw::Kro::KroPlayerCharacter>& record);
    // Progress, slots, worn entries and skill levels from the record.
    static void updateCharacterItem(CharacterItem* entry, const tw::Ref<tw::Kro::KroPlayerCharacter>& record);
    // A recorded opponent's fighter at full hit points, without worn entries; null without definition.
    static tw::Ref<CharacterItem> createByDefCharacter(const tw::Kro::KroPvpDefCharacter* record);
    // Every entry that the player record holds a hero record for, updated from it.
    static void updateCharacterList(std::vector<tw::Ref<CharacterItem>>& list);
    // Nothing calls it and it does nothing.
    static void updatePvpCpuInfo(const tw::Ref<tw::Kro::KroPvpRankingInfo>& /*info*/) {}
};
