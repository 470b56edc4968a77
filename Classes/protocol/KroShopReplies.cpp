/*
 * Turns the bodies of shop replies and the hidden-shop push into events. The replies first pass
 * through KroReadReplyResult with a reply-specific KroReplyParser value, and the shop body is read
 * when that returns 0. The push carries no result code, so its reader sets the result itself.
 * Fields must be read in wire order, because each read starts where the previous one ended.
 */
#include "Classes/protocol/KroShopReplies.h"

#include "Classes/protocol/KroReplyResult.h"
#include "framework/core/Time.h"

namespace tw {
namespace Kro {

namespace {

// 25 bytes, the sum of the reads in the item loop of ReadShopInfoRes; a field added there must be
// added here too.
constexpr uint32_t kShopItemBytes = 4 + 1 + 4 + 2 + 2 + 2 + 1 + 4 + 1 + 4;
// 18 bytes; receivedAtMs is not counted because it is stamped locally.
constexpr uint32_t kShowInfoBytes = 4 + 4 + 1 + 8 + 1;

}  // namespace

void ReadShopInfoRes(tw::PacketReader& reader, KroGetShopInfoEvent& event) {
    // On a refusal event.shop is left as it was, so a handler must look at the result before using
    // it.
    if (KroReadReplyResult(KroReplyParser::OnGetShopInfoRes, reader, event) != 0) return;
    tw::Ref<ShopInfo> shop(new ShopInfo());
    shop->shopId = reader.ReadU32();
    reader.ReadString(shop->shopName, tw::PacketReader::kPrefixU16);
    shop->value1 = reader.ReadU32();
    shop->value2 = reader.ReadU32();
    shop->value3 = reader.ReadU16();
    shop->value4 = reader.ReadU32();
    shop->refreshCurrency = reader.ReadU8();
    shop->refreshPrice = reader.ReadU32();
    uint32_t count = reader.ReadU16();
    shop->items.reserve(reader.Bounded(count, kShopItemBytes));
    for (uint32_t left = count; reader.Next(left);) {
        tw::Ref<ShopItem> item(new ShopItem());
        item->slot = reader.ReadU32();
        item->kind = reader.ReadU8();
        item->itemId = reader.ReadU32();
        item->count = reader.ReadU16();
        item->value1 = reader.ReadU16();
        item->value2 = reader.ReadU16();
        item->priceCurrency = reader.ReadU8();
        item->price = reader.ReadU32();
        item->flag = reader.ReadU8();
        item->value3 = reader.ReadU32();
        // A good cut off by the end of the data is dropped, while the complete ones before it stay
        // and the shop is still handed over.
        if (reader.HasError()) break;
        shop->items.push_back(item);
    }
    event.shop = shop;
}

void ReadBuyShopItemRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnBuyShopItemRes, reader, event);
}

void ReadFlushShopRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnFlushShopRes, reader, event);
}

void ReadShopOpenRes(tw::PacketReader& reader, KroNetworkServiceEvent& event) {
    KroReadReplyResult(KroReplyParser::OnShopOpenRes, reader, event);
}

void ReadShopShowStatusNotify(tw::PacketReader& reader, KroShopShowStatusEvent& event,
                              const std::function<int64_t()>& clock) {
    uint32_t count = reader.ReadU16();
    event.infos.reserve(reader.Bounded(count, kShowInfoBytes));
    for (uint32_t left = count; reader.Next(left);) {
        ShopShowInfo info;
        info.shopKind = reader.ReadU32();
        info.shopValue = reader.ReadU32();
        info.open = reader.ReadU8() != 0;
        info.countdown = reader.ReadU64();
        info.shopFlag = reader.ReadU8();
        if (reader.HasError()) break;
        // The countdown is a remaining time, so it needs the local moment of reading to be counted
        // down later.
        info.receivedAtMs = static_cast<uint64_t>(clock ? clock() : tw::GetCurrentTimeMillis());
        event.infos.push_back(info);
    }
    event.result = 0;
}

}  // namespace Kro
}  // namespace tw
