// Turns protocol records into the client's item objects. (The hero-record converters join this
// class with the roster.)
#pragma once

#include <cstdint>

#include "Classes/app/model/ItemBaseFactory.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPvpRankingInfo;
class ShopItem;
}  // namespace Kro
}  // namespace tw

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
    // Nothing calls it and it does nothing.
    static void updatePvpCpuInfo(const tw::Ref<tw::Kro::KroPvpRankingInfo>& /*info*/) {}
};
