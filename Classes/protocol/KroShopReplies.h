#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroShopRecords.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketReader.h"

namespace tw {
namespace Kro {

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

class KroGetShopInfoEvent : public KroEventT<KroNetworkServiceEvent::EventTypeGetShopInfo> {
  public:
    tw::Ref<ShopInfo> shop;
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
