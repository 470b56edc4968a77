/*
 * Feeds hand-packed guild replies to the ReadGuild functions and checks where the values land. The
 * bodies are written as Python struct expressions, turned into bytes by one Bodies call per test
 * and walked by a PacketReader from Reader. Neighbouring numbers in a body mostly differ, so
 * swapped fields show up as a wrong value. In the second test one KroPlayerInfo is shared by the
 * join, create and task list reads, so the order of those steps matters.
 */
#include "Classes/protocol/KroGuildReplies.h"

#include <gtest/gtest.h>

#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// The length is computed in Python from the bytes themselves: Str("name") yields 00 04 and then
// the four letters. The text is pasted in unescaped, so a quote or backslash in it would change
// the expression.
std::string Str(const std::string& text) {
    return "(lambda t: struct.pack('>H', len(t)) + t)(b'" + text + "')";
}

// All expressions go to the helper in one call, and b[i] answers exprs[i]. The resize keeps those
// indexes valid when the helper fails and returns fewer entries; the test then goes on with empty
// bodies instead of indexing past the vector.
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

TEST(KroGuildReplies, GuildInformationFieldPositions) {
    std::vector<kro_test::ByteList> b = Bodies({
        "struct.pack('>BHHII', 0, 2, 3, 4, 5) + " + Str("name") +
            " + struct.pack('>HHHII', 6, 7, 8, 9, 10) + " + Str("notice") + " + " + Str("dropped") +
            " + struct.pack('>HHH', 0x0105, 0x0106, 1) + "
            "struct.pack('>HHHI', 11, 12, 13, 14) + struct.pack('>BBII', 1, 5, 0, 15) + "
            "struct.pack('>IIIB', 0, 16, 17, 1)",
    });
    tw::PacketReader r = Reader(b[0]);
    KroGuildInfoEvent e;
    // The clock is passed in, so its fixed 777 can be found again as countdownBaseMs beside the 16
    // taken from the body.
    ReadGuildInfoRes(r, e, [] { return int64_t(777); });
    // Nothing left over means the reader also stepped over parts that have no check below, such as
    // the text "dropped".
    EXPECT_EQ(0u, r.Remaining());
    ASSERT_TRUE(e.detail);
    const KroGuildDetail& d = *e.detail;
    EXPECT_EQ(2u, d.myRole);
    EXPECT_EQ(3u, d.extra);
    EXPECT_EQ(4u, d.guildId);
    EXPECT_EQ(5u, d.iconId);
    EXPECT_STREQ("name", (const char*)d.name);
    EXPECT_EQ(6u, d.level);
    EXPECT_EQ(7u, d.memberCount);
    EXPECT_EQ(8u, d.memberLimit);
    EXPECT_EQ(9u, d.exp);
    EXPECT_EQ(10u, d.expMax);
    EXPECT_STREQ("notice", (const char*)d.notice);
    // The body holds 0x0105 and 0x0106 as 16-bit values; just the low byte arrives here, giving 5
    // and 6.
    EXPECT_EQ(5u, d.tributeUsed);
    EXPECT_EQ(6u, d.tributeTotal);
    ASSERT_EQ(1u, d.tributes.size());
    EXPECT_EQ(11u, d.tributes[0]->tributeId);
    EXPECT_EQ(12u, d.tributes[0]->param);
    EXPECT_EQ(13u, d.tributes[0]->price);
    EXPECT_EQ(14u, d.tributes[0]->points);
    ASSERT_EQ(1u, d.tributes[0]->rewards.size());
    EXPECT_EQ(15u, d.tributes[0]->rewards[0].count);
    EXPECT_EQ(16u, d.countdownMs);
    EXPECT_EQ(777u, d.countdownBaseMs);
    EXPECT_EQ(17u, d.param2);
    EXPECT_EQ(1u, d.mark);
}

TEST(KroGuildReplies, MembershipListsTributeAndTasks) {
    std::vector<kro_test::ByteList> b = Bodies({
        "struct.pack('>BIII', 0, 1, 2, 0x103) + (struct.pack('>I', 9) + " + Str("m") +
            " + struct.pack('>IIIIIIHI', 1, 2, 3, 4, 0, 5, 0x0102, 6)) * 3",
        "struct.pack('>BHHH', 0, 60, 50, 1) + struct.pack('>I', 9) + " + Str("r") +
            " + struct.pack('>IIIIII', 1, 2, 3, 0, 4, 5)",
        "struct.pack('>BHH', 0, 0x0105, 7) + struct.pack('>BBII', 1, 6, 0, 100)",
        "struct.pack('>B', 2)",
        "struct.pack('>BI', 0, 0)",
        "struct.pack('>BI', 0, 0)",
        "struct.pack('>BB', 0, 0) + struct.pack('>B', 1) + struct.pack('>IBBB', 71, 1, 2, 3) + " + Str("t") +
            " + struct.pack('>IIIIIIIIBBIBII', 0, 4, 5, 0, 6, 0, 7, 8, 9, 10, 11, 12, 13, 14) + " + Str("d") +
            " + struct.pack('>BII', 2, 16, 17) + struct.pack('>B', 0) * 4",
        "struct.pack('>BHHH', 0, 1, 2, 2) + struct.pack('>II', 3, 4) + " + Str("g") +
            " + struct.pack('>HHHH', 5, 6, 7, 8) + " + Str("n") + " + struct.pack('>BI', 1, 9)",
    });
    tw::PacketReader r0 = Reader(b[0]);
    KroGuildMemberListEvent members;
    ReadGuildMemberListRes(r0, members);
    // The header announces 0x103 while three records follow; the list must end with exactly those
    // three.
    ASSERT_EQ(3u, members.members.size());
    EXPECT_EQ(0u, r0.Remaining());
    // Sent as 0x0102, of which the low byte 2 is kept.
    EXPECT_EQ(2u, members.members[2]->role);
    EXPECT_EQ(4u, members.members[0]->contribution);
    EXPECT_EQ(5u, members.members[0]->lastTime);
    EXPECT_EQ(6u, members.members[0]->value2);

    tw::PacketReader r1 = Reader(b[1]);
    KroGuildRequestsListEvent req;
    ReadGuildRequestsListRes(r1, req);
    EXPECT_EQ(60u, req.totalCount);
    EXPECT_EQ(50u, req.pageStart);
    ASSERT_EQ(1u, req.requests.size());
    EXPECT_EQ(4u, req.requests[0]->lastTime);
    EXPECT_EQ(5u, req.requests[0]->value2);
    // A request record has one number fewer ahead of its time than a member record, so
    // contribution stays 0 where a member got 4.
    EXPECT_EQ(0u, req.requests[0]->contribution);

    tw::PacketReader r2 = Reader(b[2]);
    KroGuildTributeEvent tribute;
    ReadGuildTributeRes(r2, tribute);
    EXPECT_EQ(5u, tribute.tributeUsed);
    EXPECT_EQ(7u, tribute.tributeTotal);
    ASSERT_EQ(1u, tribute.rewards.size());
    tw::PacketReader r3 = Reader(b[3]);
    KroGuildTributeEvent poor;
    ReadGuildTributeRes(r3, poor);
    // Result byte 2 becomes -10, and the reply ends right after that byte.
    EXPECT_EQ(-10, poor.result);

    KroPlayerInfo cache;
    cache.guildId = 5;
    tw::PacketReader r4 = Reader(b[4]);
    KroGuildJoinEvent join;
    ReadGuildJoinRes(r4, cache, join);
    // A successful join that carries guild id 0 leaves the cached 5 alone. The create reply below
    // has the same bytes but does overwrite the id with 0, so the two reads must stay in this
    // order.
    EXPECT_EQ(5u, cache.guildId);
    tw::PacketReader r5 = Reader(b[5]);
    KroGuildCreateEvent create;
    ReadGuildCreateRes(r5, cache, create);
    EXPECT_EQ(0u, cache.guildId);

    // Filled beforehand so that the empty check after the read proves old ids do not survive a
    // task list.
    cache.guildTaskCharacters = {1, 2};
    tw::PacketReader r6 = Reader(b[6]);
    KroGuildTaskListEvent tasks;
    ReadGuildTaskListRes(r6, cache, tasks, [] { return int64_t(55); });
    EXPECT_EQ(0u, r6.Remaining());
    EXPECT_TRUE(cache.guildTaskCharacters.empty());
    ASSERT_EQ(1u, tasks.tasks.size());
    const KroGuildTask& t = *tasks.tasks[0];
    EXPECT_EQ(71u, t.taskId);
    EXPECT_EQ(1u, t.state);
    EXPECT_EQ(2u, t.grade);
    EXPECT_EQ(3u, t.taskType);
    EXPECT_EQ(4u, t.duration);
    EXPECT_EQ(5u, t.param1);
    EXPECT_EQ(6u, t.timeLeftMs);
    EXPECT_EQ(55u, t.countdownBaseMs);
    EXPECT_EQ(7u, t.totalTimeMs);
    EXPECT_EQ(8u, t.param3);
    EXPECT_EQ(9u, t.heroCountA);
    EXPECT_EQ(10u, t.heroCountB);
    EXPECT_EQ(11u, t.baseChance);
    EXPECT_EQ(12u, t.param2);
    EXPECT_EQ(13u, t.timeCutPerHero);
    EXPECT_EQ(14u, t.chancePerHero);
    ASSERT_EQ(2u, t.bonusHeroIds.size());
    EXPECT_EQ(17u, t.bonusHeroIds[1]);

    tw::PacketReader r7 = Reader(b[7]);
    KroGuildListEvent list;
    ReadGuildListRes(r7, list);
    EXPECT_EQ(0u, r7.Remaining());
    EXPECT_EQ(2u, list.guildCount);
    ASSERT_EQ(1u, list.guilds.size());  // the second entry is cut: not kept
    EXPECT_STREQ("n", (const char*)list.guilds[0]->notice);
    EXPECT_EQ(1u, list.guilds[0]->joinState);
    EXPECT_EQ(9u, list.guilds[0]->param);
    // The numbers in this entry are all non-zero, so a 0 here shows that this reply does not fill
    // activity.
    EXPECT_EQ(0u, list.guilds[0]->activity);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
