/*
 * Runs the readers for ware lists, purchases, free energy, feedback and recharge orders on bodies
 * that are mostly described as Python struct expressions. Str and Ware return pieces of expression
 * source, the tests join them with +, and Body evaluates the result and sets a reader on the
 * bytes. The two buy readers also write into a KroPlayerInfo cache, so those tests check the cache
 * next to the event. The ware list layout depends on a channel id, whose current value comes from
 * a hook shared by the whole process.
 */
#include "Classes/protocol/KroRechargeReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// Returns Python source, not bytes: Str("no") evaluates to 00 02 6E 6F, a big-endian u16 length
// and the text. The text is pasted between single quotes as it is, so it must not contain quotes
// or backslashes.
std::string Str(const std::string& text) {
    return "(lambda t: struct.pack('>H', len(t)) + t)(b'" + text + "')";
}

struct Body {
    explicit Body(const std::string& expr) {
        bool ok = false;
        bytes = kro_test::PythonBytes(expr, &ok);
        // A constructor cannot use ASSERT, so a failed evaluation is reported with its expression
        // and the test goes on with the bytes it got.
        EXPECT_TRUE(ok) << expr;
        // Must come after bytes is filled, because the pointer and the length are taken at this
        // moment.
        reader = tw::PacketReader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    kro_test::ByteList bytes;
    tw::PacketReader reader;
};

// The '>' format has no padding, so the fixed part is 23 bytes. Ware(1, false) comes to 45 bytes
// in total, and the product id adds 7 more at the very end.
std::string Ware(int id, bool withProductId) {
    std::string n = std::to_string(id);
    return "struct.pack('>IHIIIIB', " + n + ", 3, 600, 7, 8, 9, 1) + " + Str("icon" + n) + " + " +
           Str("desc" + n) + " + struct.pack('>B', 1) + " + Str("name" + n) +
           (withProductId ? " + " + Str("prod" + n) : "");
}

TEST(KroRechargeReplies, WaresListByChannel) {
    const std::string twoWithIds = "struct.pack('>H', 2) + " + Ware(1, true) + " + " + Ware(2, true);
    const std::string twoPlain = "struct.pack('>H', 2) + " + Ware(1, false) + " + " + Ware(2, false);

    // On channel 1 each ware ends with a product id; Remaining() of 0 shows that both were
    // consumed.
    Body channel1(twoWithIds);
    KroWaresListNotifyEvent e;
    ReadWaresListNotify(channel1.reader, 1, e);
    EXPECT_EQ(0u, channel1.reader.Remaining());
    ASSERT_EQ(2u, e.wares.size());
    const KroWareInfo& w = *e.wares[1];
    EXPECT_EQ(2u, w.wareId);
    EXPECT_EQ(3u, w.wareKind);
    EXPECT_EQ(600u, w.price);
    EXPECT_EQ(7u, w.value1);
    EXPECT_EQ(8u, w.value2);
    EXPECT_EQ(9u, w.value3);
    EXPECT_EQ(1u, w.flag);
    EXPECT_STREQ("icon2", (const char*)w.icon);
    EXPECT_STREQ("desc2", (const char*)w.description);
    EXPECT_EQ(1u, w.firstMark);
    EXPECT_STREQ("name2", (const char*)w.name);
    EXPECT_STREQ("prod2", (const char*)w.channelProductId);

    // The program's own channel: no product id, and the same wares.
    EXPECT_EQ(kKroDefaultChannelId, KroCurrentChannelId());
    Body own(twoPlain);
    KroWaresListNotifyEvent e2;
    ReadWaresListNotify(own.reader, KroCurrentChannelId(), e2);
    EXPECT_EQ(0u, own.reader.Remaining());
    ASSERT_EQ(2u, e2.wares.size());
    EXPECT_STREQ("name2", (const char*)e2.wares[1]->name);
    EXPECT_STREQ("", (const char*)e2.wares[1]->channelProductId);

    // Read with the wrong rule the second ware is misaligned.
    Body wrong(twoWithIds);
    KroWaresListNotifyEvent e3;
    ReadWaresListNotify(wrong.reader, 1004, e3);
    ASSERT_FALSE(e3.wares.empty());
    // The unread product id of the first ware is taken as the start of the second: 00 05 'p' 'r'
    // becomes wareId 0x00057072. The size test avoids indexing a second ware that may not have
    // been stored.
    EXPECT_NE(2u, e3.wares.size() > 1 ? e3.wares[1]->wareId : 0u);

    // The hook decides the current channel.
    KroSetChannelIdHook([]() -> uint32_t { return 2; });
    EXPECT_EQ(2u, KroCurrentChannelId());
    // Clearing the hook restores the default 1004; left in place, it would decide the channel for
    // later callers in this process.
    KroSetChannelIdHook(nullptr);
    EXPECT_EQ(1004u, KroCurrentChannelId());

    // A lying count stops at the end.
    Body lying("struct.pack('>H', 0xFFFF) + " + Ware(1, false));
    KroWaresListNotifyEvent e4;
    ReadWaresListNotify(lying.reader, 1004, e4);
    // The count promises 65535 wares but the bytes end after one, and the ware that could not be
    // read is not added.
    EXPECT_EQ(1u, e4.wares.size());
}

// The same byte differs between the two readers: 2 is result 0 without text for energy, but -1
// with text for skill points.
TEST(KroRechargeReplies, EnergyAndSkillPointPurchases) {
    struct Case {
        std::string body;
        int32_t result;
        const char* message;
        bool cacheChanged;
    } cases[] = {
        {"struct.pack('>BBBHH', 0, 5, 3, 700, 800)", 0, "", true},
        {"struct.pack('>B', 1)", -10, "", false},
        {"struct.pack('>B', 2) + b'\\x00\\x05'", 0, "", false},
        {"struct.pack('>B', 255) + " + Str("later"), -1, "later", false},
    };
    for (const Case& c : cases) {
        Body b(c.body);
        // A new cache for each row makes an untouched energyBuyTotal read as 0, while the accepted
        // reply sets it to 5.
        KroPlayerInfo cache;
        KroBuyEnergyEvent e;
        ReadBuyEnergyRes(b.reader, cache, e);
        EXPECT_EQ(c.result, e.result) << c.body;
        EXPECT_EQ(b.bytes[0], e.resultByte);
        EXPECT_STREQ(c.message, (const char*)e.message);
        EXPECT_EQ(c.cacheChanged ? 5u : 0u, cache.energyBuyTotal);
        if (c.cacheChanged) {
            EXPECT_EQ(3u, cache.energyBuyLeft);
            EXPECT_EQ(700u, cache.energyBuyValueA);
            EXPECT_EQ(800u, cache.energyBuyValueB);
        }
        if (e.resultByte == 2) {
            // The two bytes after the 2 could pass for a text length, and they must stay unread.
            EXPECT_EQ(2u, b.reader.Remaining());
        }
    }

    Body ok("struct.pack('>BHH', 0, 40, 41)");
    KroPlayerInfo cache;
    KroBuySkillPointEvent e;
    ReadBuySkillPointRes(ok.reader, cache, e);
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(40u, cache.skillPointBuyPrice);
    EXPECT_EQ(41u, cache.skillPointBuyValue);
    Body refused("struct.pack('>B', 2) + " + Str("no"));
    KroBuySkillPointEvent e2;
    // Uses the cache already filled by the accepted reply, but only the event is checked after the
    // refusal.
    ReadBuySkillPointRes(refused.reader, cache, e2);
    EXPECT_EQ(-1, e2.result);
    EXPECT_STREQ("no", (const char*)e2.message);
}

TEST(KroRechargeReplies, FreeEnergyRewardsInOrder) {
    Body b("struct.pack('>BIIIH', 0, 5, 0, 7, 1) + struct.pack('>BII', 2, 33, 4)");
    KroGetEnergyEvent e;
    ReadGetEnergyRes(b.reader, e);
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(5u, e.energyAmount);
    EXPECT_EQ(0u, e.diamondAmount);
    EXPECT_EQ(7u, e.goldAmount);
    // The non-zero amounts become rewards ahead of the listed one: energy as kind 7 with count 5,
    // gold as kind 5 with count 7. The diamond amount is 0 and adds no entry, so the size is 2 + 1
    // = 3.
    ASSERT_EQ(3u, e.rewards.size());
    EXPECT_EQ(7u, e.rewards[0].kind);
    EXPECT_EQ(5u, e.rewards[0].count);
    EXPECT_EQ(5u, e.rewards[1].kind);
    EXPECT_EQ(7u, e.rewards[1].count);
    EXPECT_EQ(2u, e.rewards[2].kind);
    EXPECT_EQ(33u, e.rewards[2].id);

    const struct {
        uint8_t byte;
        int32_t result;
    } refusals[] = {{3, -23}, {2, -10}};
    for (auto r : refusals) {
        // The body is the result byte alone, so these two codes come without any message text.
        tw::PacketReader reader(&r.byte, 1);
        KroGetEnergyEvent e2;
        ReadGetEnergyRes(reader, e2);
        EXPECT_EQ(r.result, e2.result);
    }
}

TEST(KroRechargeReplies, FeedbackListAndPurchases) {
    Body b("struct.pack('>BHH', 0, 10, 1) + struct.pack('>BI', 3, 77) + " + Str("help") +
           " + struct.pack('>IIH', 1, 0, 2) + struct.pack('>I', 5) + " + Str("r1") +
           " + struct.pack('>II', 0, 9) + "
           "struct.pack('>I', 6) + " +
           Str("r2") + " + struct.pack('>II', 0, 10)");
    KroGetFeedbackList e;
    ReadFeedbackListNotify(b.reader, e);
    EXPECT_EQ(0u, b.reader.Remaining());
    EXPECT_EQ(10u, e.pageStart);
    EXPECT_EQ(1u, e.messageCount);
    ASSERT_EQ(1u, e.messages.size());
    const FeedbackMessage& m = e.messages[0];
    EXPECT_EQ(3u, m.feedbackType);
    EXPECT_EQ(77u, m.serial);
    EXPECT_STREQ("help", (const char*)m.text);
    // The time is sent high word first: the words 1 and 0 give 1 * 2^32 + 0.
    EXPECT_EQ(4294967296ull, m.time);
    EXPECT_EQ(2u, m.replyCount);
    ASSERT_EQ(2u, m.replies.size());
    EXPECT_STREQ("r2", (const char*)m.replies[1].text);
    EXPECT_EQ(10u, m.replies[1].time);

    // Byte 1 also gives result 0, but no list is read and the two bytes after it remain.
    const uint8_t one[] = {1, 0, 0};
    tw::PacketReader r1(one, sizeof one);
    KroGetFeedbackList e1;
    ReadFeedbackListNotify(r1, e1);
    EXPECT_EQ(0, e1.result);
    EXPECT_TRUE(e1.messages.empty());
    EXPECT_EQ(2u, r1.Remaining());

    Body bought("struct.pack('>BI', 0, 12) + " + Str("ord-1") + " + struct.pack('>II', 600, 60)");
    KroWaresBuySuccessNotifyEvent w;
    // The event type is passed in by the caller; it is not part of the body.
    ReadWaresBuySuccess(bought.reader, KroNetworkServiceEvent::EventTypeBuyWare, w);
    EXPECT_EQ(KroNetworkServiceEvent::EventTypeBuyWare, w.type);
    EXPECT_EQ(12u, w.value);
    EXPECT_STREQ("ord-1", (const char*)w.orderId);
    EXPECT_EQ(600u, w.amountA);
    EXPECT_EQ(60u, w.amountB);

    Body order("struct.pack('>B', 0) + " + Str("X9"));
    KroGetRechargeOrderIDEvent o;
    ReadRechargeOrderIdRes(order.reader, o);
    EXPECT_STREQ("X9", (const char*)o.orderId);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
