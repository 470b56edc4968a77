/*
 * Checks how shop replies are decoded, using bodies written as Python struct expressions or as
 * plain byte arrays. A test wraps a body in a PacketReader, runs one reader into an event, then
 * compares the event's fields and, in places, the bytes left over. Numbers rise from field to
 * field, so a swapped or mis-sized read shows up as a wrong value.
 */
#include "Classes/protocol/KroShopReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

TEST(KroShopReplies, ShopInfoFieldPositions) {
    bool ok = false;
    // The ">" prefix packs big-endian without padding. One item takes 25 bytes and is repeated
    // twice, so checking items[1] also proves that the first item consumed exactly its own width.
    std::vector<kro_test::ByteList> b = kro_test::PythonBytesList(
        {"struct.pack('>BI', 0, 31) + struct.pack('>H', 4) + b'shop' + struct.pack('>IIHIBIH', 32, 33, 34, "
         "35, 1, 36, "
         "2) + struct.pack('>IBIHHHBIBI', 1, 2, 41, 42, 43, 44, 1, 45, 1, 46) * 2",
         "struct.pack('>BI', 0, 1) + struct.pack('>H', 0) + struct.pack('>IIHIBIH', 0, 0, 0, 0, 0, 0, 0)",
         "struct.pack('>HIIBIIB', 2, 2, 51, 1, 0, 60000, 7) + struct.pack('>IIBIIB', 3, 52, 0, 1, 0, 8)"},
        &ok);
    ASSERT_TRUE(ok);
    tw::PacketReader r(b[0].data(), static_cast<uint32_t>(b[0].size()));
    KroGetShopInfoEvent e;
    ReadShopInfoRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    ASSERT_TRUE(e.shop);
    const ShopInfo& s = *e.shop;
    EXPECT_EQ(31u, s.shopId);
    EXPECT_STREQ("shop", (const char*)s.shopName);
    EXPECT_EQ(32u, s.value1);
    EXPECT_EQ(33u, s.value2);
    EXPECT_EQ(34u, s.value3);
    EXPECT_EQ(35u, s.value4);
    EXPECT_EQ(1u, s.refreshCurrency);
    EXPECT_EQ(36u, s.refreshPrice);
    ASSERT_EQ(2u, s.items.size());
    const ShopItem& i = *s.items[1];
    EXPECT_EQ(1u, i.slot);
    EXPECT_EQ(2u, i.kind);
    EXPECT_EQ(41u, i.itemId);
    EXPECT_EQ(42u, i.count);
    EXPECT_EQ(43u, i.value1);
    EXPECT_EQ(44u, i.value2);
    EXPECT_EQ(1u, i.priceCurrency);
    EXPECT_EQ(45u, i.price);
    EXPECT_EQ(1u, i.flag);
    EXPECT_EQ(46u, i.value3);

    tw::PacketReader r2(b[1].data(), static_cast<uint32_t>(b[1].size()));
    KroGetShopInfoEvent e2;
    ReadShopInfoRes(r2, e2);
    ASSERT_TRUE(e2.shop);
    EXPECT_TRUE(e2.shop->items.empty());
    EXPECT_EQ(0, e2.result);

    // Each entry stamped with its own clock reading.
    int64_t now = 1000;
    tw::PacketReader r3(b[2].data(), static_cast<uint32_t>(b[2].size()));
    KroShopShowStatusEvent s3;
    // The clock adds 5 before returning, so two entries must get 1005 and 1010; a single reading
    // shared by both would give 1005 twice.
    ReadShopShowStatusNotify(r3, s3, [&now]() { return now += 5; });
    EXPECT_EQ(0u, r3.Remaining());
    ASSERT_EQ(2u, s3.infos.size());
    EXPECT_EQ(2u, s3.infos[0].shopKind);
    EXPECT_EQ(51u, s3.infos[0].shopValue);
    EXPECT_TRUE(s3.infos[0].open);
    EXPECT_EQ(60000u, s3.infos[0].countdown);
    EXPECT_EQ(7u, s3.infos[0].shopFlag);
    EXPECT_EQ(1005u, s3.infos[0].receivedAtMs);
    EXPECT_FALSE(s3.infos[1].open);
    // The countdown travels as 64 bits, written here as the words 1 and 0, which makes 1 * 2^32 +
    // 0.
    EXPECT_EQ(1ull << 32, s3.infos[1].countdown);
    EXPECT_EQ(1010u, s3.infos[1].receivedAtMs);
}

TEST(KroShopReplies, OutcomeRepliesReadTextOnlyWhenUnmapped) {
    // Result byte 5, then a two-byte length and "no". Buying has no special code for 5, so it
    // gives -1 and reads the text; flushing maps it to -18 and leaves those 4 bytes unread.
    const uint8_t five[] = {5, 0, 2, 'n', 'o'};
    tw::PacketReader rb(five, sizeof five);
    KroNetworkServiceEvent buy(KroNetworkServiceEvent::EventTypeBuyShopItem);
    ReadBuyShopItemRes(rb, buy);
    EXPECT_EQ(-1, buy.result);
    EXPECT_STREQ("no", (const char*)buy.message);
    tw::PacketReader rf(five, sizeof five);
    KroNetworkServiceEvent flush(KroNetworkServiceEvent::EventTypeFlushShop);
    ReadFlushShopRes(rf, flush);
    EXPECT_EQ(-18, flush.result);
    EXPECT_EQ(4u, rf.Remaining());
}

}  // namespace
}  // namespace Kro
}  // namespace tw
