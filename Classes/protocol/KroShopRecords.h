// Shop records: one good of a shop and the visibility of a hidden shop.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"

namespace tw {
namespace Kro {

// One good of a shop; owns nothing.
class ShopItem : public tw::BaseRefObject {
  public:
    ShopItem() = default;
    ShopItem(const ShopItem&) = default;
    ShopItem& operator=(const ShopItem&) = default;
    ~ShopItem() override {}

    uint32_t slot = 0;           // the buy request names it
    uint32_t kind = 0;           // KroPlayerItemType (u8 on the wire)
    uint32_t itemId = 0;         // table id
    uint16_t count = 0;          // how many one purchase gives
    uint16_t value1 = 0;         // kept
    uint16_t value2 = 0;         // kept
    uint32_t priceCurrency = 0;  // KroCurrency (u8 on the wire)
    uint32_t price = 0;          // of one piece
    uint32_t flag = 0;           // kept
    uint32_t value3 = 0;         // kept
};

// The visibility of one hidden shop (2 smuggler shop, 3 dark shop); kept by value.
class ShopShowInfo : public tw::BaseRefObject {
  public:
    ShopShowInfo() = default;
    ShopShowInfo(const ShopShowInfo&) = default;
    ShopShowInfo& operator=(const ShopShowInfo&) = default;
    ~ShopShowInfo() override {}

    uint32_t shopKind = 0;
    uint32_t shopValue = 0;  // kept
    bool open = false;
    uint64_t countdown = 0;     // milliseconds left, counted from receivedAtMs
    uint64_t receivedAtMs = 0;  // tw::GetCurrentTimeMillis when read
    uint8_t shopFlag = 0;       // kept
};

// 167: the visibility of the hidden shops.
class KroShopShowStatusEvent : public KroEventT<KroNetworkServiceEvent::EventTypeShopShowStatus> {
  public:
    std::vector<ShopShowInfo> infos;
};

}  // namespace Kro
}  // namespace tw
