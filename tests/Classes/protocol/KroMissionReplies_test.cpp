/*
 * Decodes sign-in and mission messages from hand-packed bodies and compares the resulting events
 * field by field. Bodies builds the bytes for a whole test at once, and Reader gives every message
 * its own PacketReader, so the messages do not depend on each other. Two layouts occur: replies
 * start with a result byte, while the notify messages begin directly with their data.
 */
#include "Classes/protocol/KroMissionReplies.h"

#include <gtest/gtest.h>

#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// The results come back in the order of the expressions, so b[n] belongs to the nth one. On
// failure the vector is padded with empty bodies to keep such indexes valid.
std::vector<kro_test::ByteList> Bodies(const std::vector<std::string>& exprs) {
    bool ok = false;
    std::vector<kro_test::ByteList> out = kro_test::PythonBytesList(exprs, &ok);
    EXPECT_TRUE(ok);
    out.resize(exprs.size());
    return out;
}

tw::PacketReader Reader(const kro_test::ByteList& b) {
    return tw::PacketReader(b.data(), static_cast<uint32_t>(b.size()));
}

TEST(KroMissionReplies, CalendarAndSignIn) {
    std::vector<kro_test::ByteList> b = Bodies({
        "struct.pack('>BIBB', 0, 2015 * 100 + 3, 12, 2) + struct.pack('>HBBB', 261, 1, 7, 1) + "
        "struct.pack('>BII', 6, 0, 80) + struct.pack('>HBBB', 0, 2, 8, 0)",
        "struct.pack('>IBB', 201612, 4, 1) + struct.pack('>BII', 5, 0, 1000)",
        "struct.pack('>BBBBB', 0, 9, 2, 3, 0)",
    });
    tw::PacketReader r = Reader(b[0]);
    KroGetSignInInfoList cal;
    ReadSignInInfoRes(r, cal);
    EXPECT_EQ(0u, r.Remaining());
    // Year and month travel as one number, 2015 * 100 + 3 = 201503: dividing by 100 gives the year
    // and the remainder the month.
    EXPECT_EQ(2015u, cal.year);
    EXPECT_EQ(3u, cal.month);
    EXPECT_EQ(12u, cal.signedCount);
    ASSERT_EQ(2u, cal.days.size());
    // Packed as 261, which is 0x0105; the low byte 5 is kept.
    EXPECT_EQ(5u, cal.days[0]->vipLevel);
    EXPECT_EQ(1u, cal.days[0]->dayState);
    EXPECT_EQ(7u, cal.days[0]->dayFlag);
    ASSERT_EQ(1u, cal.days[0]->rewards.size());
    EXPECT_EQ(80u, cal.days[0]->rewards[0].count);
    // The second day has no rewards. Its state is right only if the reward of the first day was
    // consumed in full.
    EXPECT_EQ(2u, cal.days[1]->dayState);

    tw::PacketReader rn = Reader(b[1]);
    KroSignInEvent s;
    ReadSignInNotify(rn, s);
    // There is no result byte here: the body opens with 201612, which splits into 2016 and 12.
    EXPECT_EQ(2016u, s.year);
    EXPECT_EQ(12u, s.month);
    EXPECT_EQ(4u, s.signedCount);
    ASSERT_EQ(1u, s.rewards.size());

    tw::PacketReader ra = Reader(b[2]);
    KroSignInAwardEvent a;
    ReadSignInAwardRes(ra, a);
    EXPECT_EQ(9u, a.awardValue1);
    EXPECT_EQ(2u, a.dayState);
    EXPECT_EQ(3u, a.dayFlag);
    EXPECT_TRUE(a.rewards.empty());
}

TEST(KroMissionReplies, MissionListAndPushes) {
    std::vector<kro_test::ByteList> b = Bodies({
        "struct.pack('>BBH', 0, 4, 2) + struct.pack('>IBBH', 71, 2, 3, 1) + struct.pack('>H', 1) + b'T' + "
        "struct.pack('>H', 2) + b'CC' + struct.pack('>HIII', 5, 6, 10, 10) + struct.pack('>BBII', 1, 4, 7, "
        "8) + "
        "struct.pack('>IBBH', 72, 0, 0, 2) + struct.pack('>HH', 0, 0) + struct.pack('>HIIIB', 0, 0, 10, 9, "
        "0)",
        "struct.pack('>HBIBI', 2, 1, 901, 2, 902)",
        "struct.pack('>H', 0)",
        "struct.pack('>BI', 0, 55) + struct.pack('>H', 2) + b'ok' + struct.pack('>BBII', 1, 0, 0, 3)",
        "struct.pack('>B', 1) + struct.pack('>H', 4) + b'%n%s'",
    });
    tw::PacketReader r = Reader(b[0]);
    KroGetMissionList list;
    ReadMissionListRes(r, list);
    EXPECT_EQ(0u, r.Remaining());
    EXPECT_EQ(4u, list.listKind);
    ASSERT_EQ(2u, list.missions.size());
    const KroMissionDetail& m = *list.missions[0];
    EXPECT_EQ(71u, m.id);
    EXPECT_EQ(2u, m.kind);
    EXPECT_EQ(3u, m.icon);
    EXPECT_EQ(1u, m.showMode);
    EXPECT_STREQ("T", (const char*)m.title);
    EXPECT_STREQ("CC", (const char*)m.content);
    EXPECT_EQ(5u, m.value1);
    EXPECT_EQ(6u, m.value2);
    EXPECT_EQ(10u, m.target);
    EXPECT_EQ(10u, m.progress);
    // The body has no flag for this; it follows from the numbers. The first mission has 10 of 10
    // and is done, the second has 9 of 10 and is not.
    EXPECT_TRUE(m.done);
    ASSERT_EQ(1u, m.rewards.size());
    EXPECT_EQ(8u, m.rewards[0].count);
    EXPECT_FALSE(list.missions[1]->done);

    tw::PacketReader rc = Reader(b[1]);
    KroMissionCompleteEvent c;
    ReadMissionCompleteNotify(rc, c);
    ASSERT_EQ(2u, c.missions.size());
    // The '>' format adds no padding, so a one-byte kind and a four-byte id follow each other
    // directly, five bytes per entry after the 16-bit count.
    EXPECT_EQ(1u, c.missions[0]->missionKind);
    EXPECT_EQ(902u, c.missions[1]->missionId);
    tw::PacketReader rz = Reader(b[2]);
    KroMissionCompleteEvent z;
    ReadMissionCompleteNotify(rz, z);
    // An empty push is not an error: the result is 0 and the list has no entries.
    EXPECT_EQ(0, z.result);
    EXPECT_TRUE(z.missions.empty());

    tw::PacketReader rr = Reader(b[3]);
    KroMissionReceiveRewardEvent rw;
    ReadMissionReceiveRewardRes(rr, rw);
    EXPECT_EQ(55u, rw.missionId);
    EXPECT_STREQ("ok", (const char*)rw.text);
    ASSERT_EQ(1u, rw.rewards.size());

    tw::PacketReader rf = Reader(b[4]);
    KroMissionReceiveRewardEvent refused;
    ReadMissionReceiveRewardRes(rf, refused);
    // After a non-zero first byte the text follows at once, with no mission id in between.
    EXPECT_EQ(-1, refused.result);
    // The percent signs must come through unchanged, so the text cannot have been used as a format
    // string.
    EXPECT_STREQ("%n%s", (const char*)refused.message);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
