#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

class ShopItem : public tw::BaseRefObject {
  public:
    uint32_t slot = 0;
    uint32_t kind = 0;  // a KroPlayerItemType
    uint32_t itemId = 0;
    uint16_t count = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    uint32_t priceCurrency = 0;  // a KroCurrency
    uint32_t price = 0;          // of one piece
    uint32_t flag = 0;
    uint32_t value3 = 0;
};

class ShopInfo : public tw::BaseRefObject {
  public:
    uint32_t shopId = 0;
    tw::String shopName;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint16_t value3 = 0;
    uint32_t value4 = 0;
    uint32_t refreshCurrency = 0;  // a KroCurrency
    uint32_t refreshPrice = 0;
    std::vector<tw::Ref<ShopItem>> items;
};

// Open state of a hidden shop (kept by value).
struct ShopShowInfo {
    uint32_t shopKind = 0;  // 2 smuggler shop, 3 dark shop
    uint32_t shopValue = 0;
    bool open = false;
    uint64_t countdown = 0;     // milliseconds left, from receivedAtMs
    uint64_t receivedAtMs = 0;  // local clock when read
    uint8_t shopFlag = 0;
};

class KroGetShopInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetShopInfo> {
  public:
    tw::Ref<ShopInfo> shop;
};

class KroShopShowStatusEvent : public KroEventT<KroNetworkServiceEvent::EventTypeShopShowStatus> {
  public:
    std::vector<ShopShowInfo> infos;
};

void ReadShopInfoRes(tw::PacketReader& reader, KroGetShopInfoEvent& event);
// BUY_SHOP_ITEM_RES, FLUSH_SHOP_RES and OPEN_SHOP_RES: result only, each with its own map.
void ReadBuyShopItemRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadFlushShopRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
void ReadShopOpenRes(tw::PacketReader& reader, KroNetworkServiceEvent& event);
// `clock` gives the local milliseconds stamped on each entry (the framework clock by default).
void ReadShopShowStatusNotify(tw::PacketReader& reader, KroShopShowStatusEvent& event,
                              const std::function<int64_t()>& clock = nullptr);

}  // namespace Kro
}  // namespace tw
