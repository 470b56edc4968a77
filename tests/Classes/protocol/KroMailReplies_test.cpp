/*
 * Checks how mail and chat replies are decoded into events and into the cached KroPlayerInfo.
 * Small builders (Str, Mail, Page) compose Python struct expressions, Body turns one into bytes,
 * and a PacketReader over those bytes goes to the function under test. Mail pages are the stateful
 * part: successive ReadPage calls on one cache build up a single list, so a page is judged against
 * what earlier calls left there. Several bodies announce more entries than they hold, to pin down
 * what is kept when the data runs out.
 */
#include "Classes/protocol/KroMailReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/protocol/KroReplyResult.h"
#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// A u16-prefixed text as a Python expression.
std::string Str(const std::string& text) {
    // An empty text still gives two bytes, 00 00. The argument is not escaped, so it must not
    // contain a single quote or a backslash.
    return "(lambda t: struct.pack('>H', len(t)) + t)(b'" + text + "')";
}

// The failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. Printing the expression tells which of a test's many bodies did not build.
kro_test::ByteList Body(const std::string& expr) {
    bool ok = false;
    kro_test::ByteList bytes = kro_test::PythonBytes(expr, &ok);
    EXPECT_TRUE(ok) << expr;
    return bytes;
}

// The id also shapes the title and the low half of the time: Mail(103) has title "t103" and time
// words 7 and 1103. A mail stored in the wrong place can thus be recognised by its content.
std::string Mail(int id) {
    return "struct.pack('>III', " + std::to_string(id) + ", 7, 1000 + " + std::to_string(id) + ") + " +
           Str("t" + std::to_string(id)) + " + struct.pack('>HH', 3, 1) + " + Str("s") +
           " + struct.pack('>H', 9)";
}

// Header of a mail page (result 0): version, total, offset, count; then `count` mails from `first`.
std::string Page(uint32_t total, uint32_t offset, uint32_t count, uint32_t first) {
    // The announced count and the number of mails appended are the same argument, so this builder
    // makes only consistent pages. Bodies with a false count are written out by hand in the tests.
    // Total and offset are free, which is how gaps are made.
    std::string e = "struct.pack('>BIIII', 0, 77, " + std::to_string(total) + ", " + std::to_string(offset) +
                    ", " + std::to_string(count) + ")";
    for (uint32_t i = 0; i < count; ++i) e += " + " + Mail(static_cast<int>(first + i));
    return e;
}

// Returns false while more pages are expected and true once the listing has ended, whether by
// success or by failure; event.result tells which. The reader is new for each page, while the
// cache carries the list from call to call.
bool ReadPage(const kro_test::ByteList& body, KroPlayerInfo& cache, KroNetworkServiceEvent& event) {
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    return ReadMailListPage(r, cache, event);
}

TEST(KroMailReplies, ChatNotifyFieldsInWireOrder) {
    kro_test::ByteList body =
        Body("struct.pack('>BIII', 2, 0x01020304, 0x05060708, 4242) + " + Str("bob") + " + " +
             Str("hi %s %n") + " + struct.pack('>BIIIH', 1, 0x0A0B0C0D, 0x0E0F1011, 515, 61)");
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    KroRecvChatNotify e;
    ReadChatNotify(r, e);
    EXPECT_FALSE(r.HasError());
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(2u, e.channel);
    // Two 32-bit words, high word first, form the 64-bit time. refId below is joined the same way.
    EXPECT_EQ(0x0102030405060708ull, e.time);
    EXPECT_EQ(4242u, e.senderId);
    EXPECT_STREQ("bob", (const char*)e.senderName);
    EXPECT_STREQ("hi %s %n", (const char*)e.message);  // kept as data
    EXPECT_EQ(1u, e.subType);
    EXPECT_EQ(0x0A0B0C0D0E0F1011ull, e.refId);
    EXPECT_EQ(515u, e.senderHeadId);
    EXPECT_EQ(61u, e.senderLevel);
    EXPECT_EQ(KroNetworkServiceEvent::EventTypeRecvChat, e.type);
}

// The range argument selects the event type and the first byte selects the result: 0 gives 0, 1
// gives -9, 2 gives -10, and 5 gives -2 with a text. The free count follows only in the success
// bodies. Range 3 raises no event, even with a well-formed success body.
TEST(KroMailReplies, ChatResultByRangeAndByte) {
    struct Case {
        uint32_t range;
        std::string body;
        bool raised;
        int32_t type;
        int32_t result;
        const char* message;
        uint32_t freeCount;
    } cases[] = {
        {2, "struct.pack('>BI', 0, 17)", true, KroNetworkServiceEvent::EventTypeChatRange2, 0, "", 17},
        {0, "struct.pack('>BI', 0, 3)", true, KroNetworkServiceEvent::EventTypeChatRange0, 0, "", 3},
        {1, "struct.pack('>B', 1)", true, KroNetworkServiceEvent::EventTypeChatRange1, -9, "", 0},
        {0, "struct.pack('>B', 2)", true, KroNetworkServiceEvent::EventTypeChatRange0, -10, "", 0},
        {1, "struct.pack('>B', 5) + " + Str("muted"), true, KroNetworkServiceEvent::EventTypeChatRange1, -2,
         "muted", 0},
        {3, "struct.pack('>BI', 0, 9)", false, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        kro_test::ByteList body = Body(c.body);
        tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
        KroPlayerInfo cache;
        // 99 and 55 are marks that differ from all expected counts, so an untouched value can be
        // told from a written one.
        cache.chatFreeCount = 99;
        uint32_t commandCount = 55;
        KroNetworkServiceEvent e;
        EXPECT_EQ(c.raised, ReadChatRes(r, c.range, &commandCount, cache, e)) << c.body;
        if (!c.raised) continue;
        EXPECT_EQ(c.type, e.type) << c.body;
        EXPECT_EQ(c.result, e.result) << c.body;
        EXPECT_STREQ(c.message, (const char*)e.message) << c.body;
        // The command's own count is written on failure too: it drops from 55 to 0.
        EXPECT_EQ(c.freeCount, commandCount) << c.body;
        // The cached count changes on success only; a refused message must not wipe it, so 99
        // remains.
        EXPECT_EQ(c.result == 0 ? c.freeCount : 99u, cache.chatFreeCount) << c.body;
    }
}

TEST(KroMailReplies, MailPagesMergeInOrder) {
    KroPlayerInfo cache;
    KroNetworkServiceEvent e;
    // Offset 0 plus 20 mails is below the total of 25, so the listing is not finished and no event
    // is due.
    EXPECT_FALSE(ReadPage(Body(Page(25, 0, 20, 100)), cache, e));
    ASSERT_EQ(20u, cache.mails.size());
    // This page starts at 20, exactly the number already cached, and 20 + 5 reaches the total,
    // which completes the list.
    EXPECT_TRUE(ReadPage(Body(Page(25, 20, 5, 120)), cache, e));
    EXPECT_EQ(0, e.result);
    EXPECT_EQ(KroNetworkServiceEvent::EventTypeGetMailList, e.type);
    EXPECT_EQ(77u, cache.mailListVersion);
    ASSERT_EQ(25u, cache.mails.size());
    for (uint32_t i = 0; i < 25; ++i) EXPECT_EQ(100 + i, cache.mails[i]->mailId);

    // Field positions of one summary, each field distinct.
    const KroMailInfo& m = *cache.mails[3];
    // Mail 103 was packed with time words 7 and 1000 + 103.
    EXPECT_EQ((7ull << 32) | 1103u, m.time);
    EXPECT_STREQ("t103", (const char*)m.title);
    EXPECT_EQ(3u, m.mailType);
    EXPECT_EQ(1u, m.state);
    EXPECT_STREQ("s", (const char*)m.sender);
    EXPECT_EQ(9u, m.icon);
    // A list page brings summaries; the detail pointer stays null.
    EXPECT_FALSE(m.detail);

    // A page at offset 0 restarts the listing.
    EXPECT_TRUE(ReadPage(Body(Page(2, 0, 2, 500)), cache, e));
    EXPECT_EQ(0, e.result);
    // The 25 mails gathered before are gone; the new page replaces them instead of being appended.
    ASSERT_EQ(2u, cache.mails.size());
    EXPECT_EQ(500u, cache.mails[0]->mailId);
}

TEST(KroMailReplies, MailPageFaults) {
    // A gap page fails and keeps what was cached.
    KroPlayerInfo cache;
    KroNetworkServiceEvent e;
    EXPECT_FALSE(ReadPage(Body(Page(40, 0, 15, 0)), cache, e));
    // 15 mails are cached but this page starts at 20, so mails 15 to 19 would be missing. The call
    // returns true because a failure ends the listing as well.
    EXPECT_TRUE(ReadPage(Body(Page(40, 20, 5, 20)), cache, e));
    EXPECT_EQ(-1, e.result);
    EXPECT_EQ(15u, cache.mails.size());

    // Total 0: empties the list, success.
    KroNetworkServiceEvent e2;
    // The cache still holds the 15 mails from above, so this shows that they are really removed.
    EXPECT_TRUE(ReadPage(Body(Page(0, 0, 0, 0)), cache, e2));
    EXPECT_EQ(0, e2.result);
    EXPECT_TRUE(cache.mails.empty());

    // A refusal carries the server's text.
    KroNetworkServiceEvent e3;
    // A non-zero first byte is followed by a text instead of the page header.
    EXPECT_TRUE(ReadPage(Body("struct.pack('>B', 4) + " + Str("busy")), cache, e3));
    EXPECT_EQ(-1, e3.result);
    EXPECT_STREQ("busy", (const char*)e3.message);

    // A lying total and count: only what the body holds is read, and the damaged page fails.
    KroNetworkServiceEvent e4;
    EXPECT_TRUE(
        ReadPage(Body("struct.pack('>BIIII', 0, 1, 0xFFFFFFFF, 0, 0xFFFFFFFF) + " + Mail(1)), cache, e4));
    // The one mail that can be read is not kept either: a page counts as a whole or not at all.
    EXPECT_EQ(-1, e4.result);
    EXPECT_TRUE(cache.mails.empty());  // the damaged page leaves the list gathered before it
    // Space must not be reserved from the announced count, which here would ask for over four
    // billion entries.
    EXPECT_LT(cache.mails.capacity(), 100u);

    // offset + count past 2^32 is the last page, not a wrap.
    KroPlayerInfo c2;
    KroNetworkServiceEvent e5;
    EXPECT_FALSE(ReadPage(Body(Page(0xFFFFFFFF, 0, 1, 1)), c2, e5));
    // 1 + 0xFFFFFFFF is 0x100000000. Cut to 32 bits that would be 0, below the total, and the
    // listing would wait for another page.
    EXPECT_TRUE(
        ReadPage(Body("struct.pack('>BIIII', 0, 1, 0xFFFFFFFF, 1, 0xFFFFFFFF) + " + Mail(2)), c2, e5));
}

TEST(KroMailReplies, ReadMailDetailFieldPositions) {
    kro_test::ByteList body = Body("struct.pack('>BIIIII', 0, 31, 1, 2, 3, 4) + " + Str("title") +
                                   " + struct.pack('>HH', 5, 6) + " + Str("content") +
                                   " + struct.pack('>H', 2) + struct.pack('>BII', 1, 11, 12) + " +
                                   "struct.pack('>BII', 6, 0, 13) + struct.pack('>III', 21, 22, 23)");
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    KroReadMailEvent e;
    ReadReadMailRes(r, e);
    ASSERT_TRUE(e.mail);
    EXPECT_EQ(0u, r.Remaining());
    const KroMailDetail& m = *e.mail;
    EXPECT_EQ(31u, m.mailId);
    // The words 1, 2, 3 and 4 after the mail id pair up as high and low halves: 1 and 2 here, 3
    // and 4 for the time.
    EXPECT_EQ((1ull << 32) | 2u, m.refValue);
    EXPECT_EQ((3ull << 32) | 4u, m.time);
    EXPECT_STREQ("title", (const char*)m.title);
    EXPECT_EQ(5u, m.mailType);
    EXPECT_EQ(6u, m.state);
    EXPECT_STREQ("content", (const char*)m.content);
    ASSERT_EQ(2u, m.attachments.size());
    EXPECT_EQ(1u, m.attachments[0].kind);
    EXPECT_EQ(11u, m.attachments[0].id);
    EXPECT_EQ(12u, m.attachments[0].count);
    EXPECT_EQ(6u, m.attachments[1].kind);
    EXPECT_EQ(13u, m.attachments[1].count);
    EXPECT_EQ(21u, m.amount1);
    EXPECT_EQ(22u, m.amount2);
    EXPECT_EQ(23u, m.amount3);
    // This reply carries a title and a content but no sender, so the field must read as an empty
    // text.
    EXPECT_STREQ("", (const char*)m.sender);

    // A lying attachment count stops at the end of the body.
    kro_test::ByteList lying =
        Body("struct.pack('>BIIIII', 0, 1, 0, 0, 0, 0) + " + Str("") + " + struct.pack('>HH', 0, 0) + " +
             Str("") + " + struct.pack('>H', 0xFFFF)");
    tw::PacketReader r2(lying.data(), static_cast<uint32_t>(lying.size()));
    KroReadMailEvent e2;
    ReadReadMailRes(r2, e2);
    // Unlike a damaged list page, a mail whose attachments are cut off is still delivered, with
    // the attachments that could be read; here that is none of the announced 65535.
    ASSERT_TRUE(e2.mail);
    EXPECT_TRUE(e2.mail->attachments.empty());

    kro_test::ByteList refused = Body("struct.pack('>B', 9) + " + Str("gone"));
    tw::PacketReader r3(refused.data(), static_cast<uint32_t>(refused.size()));
    KroReadMailEvent e3;
    ReadReadMailRes(r3, e3);
    // A refusal yields no mail object, so callers have to test the pointer before using it.
    EXPECT_FALSE(e3.mail);
    EXPECT_EQ(-1, e3.result);
    EXPECT_STREQ("gone", (const char*)e3.message);
}

// The action selects the event type and the first byte the result. Byte 1 counts as success just
// like 0, byte 2 gives -16 and byte 3 gives -2, the last two with a text. Action 3 raises no
// event.
TEST(KroMailReplies, MailActionByActionAndByte) {
    struct Case {
        uint32_t action;
        std::string body;
        bool raised;
        int32_t type;
        int32_t result;
        const char* message;
    } cases[] = {
        {0, "struct.pack('>B', 0)", true, KroNetworkServiceEvent::EventTypeMailAction0, 0, ""},
        {1, "struct.pack('>B', 1)", true, KroNetworkServiceEvent::EventTypeMailAction1, 0, ""},
        {2, "struct.pack('>B', 2) + " + Str("full"), true, KroNetworkServiceEvent::EventTypeMailAction2, -16,
         "full"},
        {0, "struct.pack('>B', 3) + " + Str("no"), true, KroNetworkServiceEvent::EventTypeMailAction0, -2,
         "no"},
        {3, "struct.pack('>B', 0)", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        kro_test::ByteList body = Body(c.body);
        tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
        KroNetworkServiceEvent e;
        EXPECT_EQ(c.raised, ReadMailActionRes(r, c.action, e)) << c.body;
        // Without an event there is nothing to compare; the type and result in that row are
        // placeholders.
        if (!c.raised) continue;
        EXPECT_EQ(c.type, e.type);
        EXPECT_EQ(c.result, e.result);
        EXPECT_STREQ(c.message, (const char*)e.message);
    }
}

TEST(KroMailReplies, RollNoticesAppendAndStopAtTheEnd) {
    KroPlayerInfo cache;
    kro_test::ByteList none = Body("struct.pack('>B', 0)");
    tw::PacketReader r0(none.data(), static_cast<uint32_t>(none.size()));
    ReadRollNoticeNotify(r0, cache);
    EXPECT_TRUE(cache.rollNotices.empty());

    kro_test::ByteList body = Body("struct.pack('>B', 200) + " + Str("a") + " + " + Str("b"));
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    ReadRollNoticeNotify(r, cache);
    // The announced 200 is an upper limit: reading stops when the body ends, and no empty notices
    // are added for the other 198.
    ASSERT_EQ(2u, cache.rollNotices.size());
    EXPECT_STREQ("a", (const char*)cache.rollNotices[0]);
    EXPECT_STREQ("b", (const char*)cache.rollNotices[1]);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
