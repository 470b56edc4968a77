#pragma once

#include <cstdint>

#include "framework/core/Object.h"

namespace tw {
namespace Kro {

// Kind of an owned thing or reward entry (one byte on the wire).
enum KroPlayerItemType : uint32_t {
    KroPlayerItemTypeItem = 0,
    KroPlayerItemTypeEquipment = 1,
    KroPlayerItemTypeHeroFragment = 2,
    KroPlayerItemTypeEquipmentFragment = 3,
    KroPlayerItemTypeHeroCard = 4,
    KroPlayerItemTypeGold = 5,            // "金币"
    KroPlayerItemTypeDiamond = 6,         // "钻石"
    KroPlayerItemTypeEnergy = 7,          // "体力"
    KroPlayerItemTypeTeamExp = 8,         // "战队经验"
    KroPlayerItemTypeCourageBadge = 9,    // "勇气徽章", currency 2
    KroPlayerItemTypeHonourBadge = 10,    // "荣誉徽章", currency 3
    KroPlayerItemTypePowerBadge = 11,     // "力量徽章", currency 4
    KroPlayerItemTypeProtectionFee = 12,  // "保护费", currency 5
    KroPlayerItemTypeTeamBadge = 13,      // "团队徽章", currency 6
};

// Kinds that have an item list in the player cache: 0 to 3.
constexpr int kKroItemListCount = 4;

// Argument of KroPlayerInfo::getCoin: 0 gold, 1 diamonds, 2 to 9 the further balances.
enum KroCurrency : int32_t {
    KroCurrencyGold = 0,
    KroCurrencyDiamond = 1,
    KroCurrencyRankingPoints = 2,
    KroCurrencyPvpPoints = 3,
    KroCurrencyTourPoints = 4,
    KroCurrencyGuildGold = 5,
    KroCurrencyGuildPoints = 6,
    KroCurrency7 = 7,
    KroCurrency8 = 8,
    KroCurrency9 = 9,
};

// {kind, id, count} of every reward list and mail attachment.
struct KroMailAttachment {
    uint32_t kind = 0;  // a KroPlayerItemType
    uint32_t id = 0;    // table id; not used for currency kinds
    uint32_t count = 0;
};

// One owned thing. Held through tw::Ref in the cache; also used as a plain value (count left at 0)
// inside item events and commands.
class KroPlayerItem : public tw::BaseRefObject {
  public:
    KroPlayerItem() = default;
    KroPlayerItem(uint32_t kind_, uint32_t id_, uint32_t count_, uint32_t param_)
        : kind(kind_), id(id_), count(count_), param(param_) {}
    KroPlayerItem(const KroPlayerItem&) = default;
    KroPlayerItem& operator=(const KroPlayerItem&) = default;
    ~KroPlayerItem() override {}

    uint32_t kind = 0;  // KroPlayerItemType, 0-3
    uint32_t id = 0;    // table id, the key within its list
    uint32_t count = 0;
    uint32_t param = 0;  // attached by the server, not interpreted here
};

}  // namespace Kro
}  // namespace tw
