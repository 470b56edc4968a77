/*
 * Checks the parsers of the activity replies, and the sorting of activities into a normal and a
 * take list. Most bodies are written as Python struct expressions, put together as strings by
 * small helpers and turned into bytes by Body, so the expected layout does not depend on the C++
 * reading code. Read runs such a body through ReadActivityList and can report how many bytes were
 * left over; zero shows that the field widths add up. The grouping and sorting tests need no bytes
 * and build their activities directly with Make.
 */
#include "Classes/protocol/KroActivityReplies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/PythonStruct.h"

namespace tw {
namespace Kro {
namespace {

// Gives Python source, not bytes: a 16-bit big-endian length and then the text, so "act" becomes
// 00 03 61 63 74. The text goes unescaped into a b'' literal, so it must be plain ASCII without
// quotes or backslashes.
std::string Str(const std::string& text) {
    return "(lambda t: struct.pack('>H', len(t)) + t)(b'" + text + "')";
}

// If Python fails, the expression is reported and the test goes on with the bytes it got.
kro_test::ByteList Body(const std::string& expr) {
    bool ok = false;
    kro_test::ByteList bytes = kro_test::PythonBytes(expr, &ok);
    EXPECT_TRUE(ok) << expr;
    return bytes;
}

// Activity header up to (and with) the task count.
std::string Activity(uint32_t id, uint32_t type, uint32_t group, uint32_t weight, uint32_t tasks) {
    // The fixed 1, 2, 3, 4 are the high and low halves of the start and end time. The group takes
    // one byte, the weight two and the task count four; the tasks themselves must be appended by
    // the caller.
    return "struct.pack('>I', " + std::to_string(id) + ") + " + Str("act") + " + struct.pack('>IIIII', " +
           std::to_string(type) + ", 1, 2, 3, 4) + " + Str("desc") + " + struct.pack('>BHI', " +
           std::to_string(group) + ", " + std::to_string(weight) + ", " + std::to_string(tasks) + ")";
}

// A task's common part: id, params 11..14, one reward, title, state.
std::string Task(uint32_t id, uint32_t state) {
    // The 1 that ends the first pack is the reward count, followed by one reward of kind 4, id 15
    // and count 16. Values that depend on the activity type come after the state and are left to
    // the caller.
    return "struct.pack('>IIIIII', " + std::to_string(id) +
           ", 11, 12, 13, 14, 1) + struct.pack('>BII', 4, 15, 16) + " + Str("task") +
           " + struct.pack('>H', " + std::to_string(state) + ")";
}

// True only if the returned status byte and the event's result are both 0 and the reader met no
// error. The leftover count is stored even when reading failed.
bool Read(const std::string& expr, KroActivityList& list, uint32_t* left = nullptr) {
    kro_test::ByteList body = Body(expr);
    tw::PacketReader r(body.data(), static_cast<uint32_t>(body.size()));
    KroActivityListEvent e;
    uint8_t b = ReadActivityList(r, list, e);
    if (left) *left = r.Remaining();
    return b == 0 && e.result == 0 && !r.HasError();
}

TEST(KroActivityReplies, FieldPositionsOfActivityAndTask) {
    KroActivityList list;
    uint32_t left = 1;
    // Every list body starts with a status byte and a 16-bit activity count, here 0 and 1. The
    // closing 17 and 18 are the two values a type 2 task reads after its state.
    ASSERT_TRUE(Read("struct.pack('>BH', 0, 1) + " + Activity(41, 2, 0, 9, 1) + " + " + Task(42, 2) +
                         " + struct.pack('>II', 17, 18)",
                     list, &left));
    EXPECT_EQ(0u, left);
    ASSERT_EQ(1u, list.size());
    const KroActivityInfo& a = *list[0];
    EXPECT_EQ(41u, a.activityId);
    EXPECT_STREQ("act", (const char*)a.name);
    EXPECT_EQ(2u, a.activityType);
    // The first half on the wire is the high one: 1 and 2 make 0x100000002.
    EXPECT_EQ((1ull << 32) | 2u, a.startTime);
    EXPECT_EQ((3ull << 32) | 4u, a.endTime);
    EXPECT_STREQ("desc", (const char*)a.description);
    EXPECT_EQ(0u, a.group);
    EXPECT_EQ(9u, a.sortWeight);
    ASSERT_EQ(1u, a.tasks.size());
    const KroActivityTask& t = *a.tasks[0];
    EXPECT_EQ(42u, t.taskId);
    EXPECT_EQ(11u, t.param1);
    EXPECT_EQ(12u, t.param2);
    EXPECT_EQ(13u, t.param3);
    EXPECT_EQ(14u, t.param4);
    ASSERT_EQ(1u, t.rewards.size());
    EXPECT_EQ(4u, t.rewards[0].kind);
    EXPECT_EQ(15u, t.rewards[0].id);
    EXPECT_EQ(16u, t.rewards[0].count);
    EXPECT_STREQ("task", (const char*)t.title);
    EXPECT_EQ(2u, t.state);
    EXPECT_EQ(17u, t.values[0]);
    EXPECT_EQ(18u, t.values[1]);
}

// The values each activity type reads after a task's state, and what they become.
TEST(KroActivityReplies, TypeDependentValueTable) {
    // Type 3 shows both values one higher than sent (5, 6 give 6, 7). Type 7 sends one value but
    // fills two: the first is 1, the second tells only whether the sent one was non-zero. In the
    // type 6 tail, "* 2" binds tighter than "+", so only the 13-byte item is doubled; its count is
    // sent as 0x10002 and two items are expected, so the high half must not take part in the
    // count.
    struct Case {
        uint32_t type;
        std::string tail;  // after the task's common part
        uint32_t values[4];
        size_t exchangeItems;
    } cases[] = {
        {1, "b''", {0, 0, 0, 0}, 0},
        {9, "b''", {0, 0, 0, 0}, 0},
        {15, "b''", {0, 0, 0, 0}, 0},
        {2, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {3, "struct.pack('>II', 5, 6)", {6, 7, 0, 0}, 0},
        {4, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {5, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {10, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {12, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {14, "struct.pack('>II', 5, 6)", {5, 6, 0, 0}, 0},
        {13, "struct.pack('>I', 5)", {5, 0, 0, 0}, 0},
        {8, "struct.pack('>IIII', 5, 6, 7, 8)", {5, 6, 7, 8}, 0},
        {7, "struct.pack('>I', 5)", {1, 1, 0, 0}, 0},
        {7, "struct.pack('>I', 0)", {1, 0, 0, 0}, 0},
        {6,
         "struct.pack('>I', 0x10002) + struct.pack('>BIII', 1, 2, 3, 4) * 2 + struct.pack('>I', 9)",
         {9, 0, 0, 0},
         2},
    };
    for (const Case& c : cases) {
        KroActivityList list;
        uint32_t left = 1;
        SCOPED_TRACE("type " + std::to_string(c.type));
        ASSERT_TRUE(Read("struct.pack('>BH', 0, 1) + " + Activity(1, c.type, 0, 0, 1) + " + " + Task(1, 0) +
                             " + " + c.tail,
                         list, &left));
        // Nothing may be left over: a type that read too few values would still pass some of the
        // value checks, but not this one.
        EXPECT_EQ(0u, left);
        const KroActivityTask& t = *list[0]->tasks[0];
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.values[i], t.values[i]) << i;
        ASSERT_EQ(c.exchangeItems, t.exchangeItems.size());
        // The second item is checked, not the first, because it is right only if the first was
        // read at its full width.
        if (c.exchangeItems) {
            EXPECT_EQ(1u, t.exchangeItems[1].kind);
            EXPECT_EQ(2u, t.exchangeItems[1].id);
            EXPECT_EQ(3u, t.exchangeItems[1].count);
            EXPECT_EQ(4u, t.exchangeItems[1].param);
        }
    }

    // The fund: the first task reads three values, later ones none and show one higher.
    KroActivityList list;
    uint32_t left = 1;
    // Only the first task is followed by its twelve bytes of values. A reader that took values for
    // the second task as well would eat into the third one's fields.
    ASSERT_TRUE(Read("struct.pack('>BH', 0, 1) + " + Activity(1, 11, 0, 0, 3) + " + " + Task(1, 0) +
                         " + struct.pack('>III', 5, 6, 7) + " + Task(2, 0) + " + " + Task(3, 0),
                     list, &left));
    EXPECT_EQ(0u, left);
    ASSERT_EQ(3u, list[0]->tasks.size());
    EXPECT_EQ(5u, list[0]->tasks[0]->values[0]);
    EXPECT_EQ(7u, list[0]->tasks[0]->values[2]);
    EXPECT_EQ(1u, list[0]->tasks[2]->values[0]);
    EXPECT_EQ(1u, list[0]->tasks[2]->values[1]);
}

// Sets only what grouping and sorting look at; the id serves as a label for the expected order,
// and one task is made for each state given.
tw::Ref<KroActivityInfo> Make(uint32_t id, uint32_t group, uint16_t weight,
                              std::initializer_list<uint16_t> states) {
    tw::Ref<KroActivityInfo> a(new KroActivityInfo());
    a->activityId = id;
    a->group = group;
    a->sortWeight = weight;
    for (uint16_t s : states) {
        tw::Ref<KroActivityTask> t(new KroActivityTask());
        t->state = s;
        a->tasks.push_back(t);
    }
    return a;
}

// Each id is followed by a space, the last one too, hence the trailing space in the expected
// strings.
std::string Ids(const KroActivityList& list) {
    std::string s;
    for (const auto& a : list) s += std::to_string(a->activityId) + " ";
    return s;
}

TEST(KroActivityReplies, GroupRulesAndExchangeSort) {
    // A, B weight 1 and C weight 2: C B A; A, C, B: C A B.
    KroActivityList normal, take;
    // Weight 2 swaps places with the first entry, which sends 1 behind 2: equal weights do not
    // keep their input order.
    doActivityData({Make(1, 0, 1, {}), Make(2, 0, 1, {}), Make(3, 0, 2, {})}, normal, take);
    EXPECT_EQ("3 2 1 ", Ids(normal));
    // The same two lists are passed again and hold only the new result, so doActivityData must
    // replace their content, not add to it.
    doActivityData({Make(1, 0, 1, {}), Make(3, 0, 2, {}), Make(2, 0, 1, {})}, normal, take);
    EXPECT_EQ("3 1 2 ", Ids(normal));
    EXPECT_TRUE(take.empty());

    // State 3 is taken and 2 is ready. Group 1 is decided by its first task and looks at the later
    // ones only if that one is taken; group 2 needs one ready task anywhere.
    doActivityData(
        {
            Make(10, 1, 5, {3, 0, 3}),  // first taken, nothing ready: neither list
            Make(11, 1, 4, {3, 0, 2}),  // first taken, a later one ready: take
            Make(12, 1, 3, {}),         // no tasks: neither
            Make(13, 1, 2, {2}),        // first not taken: normal
            Make(14, 0, 1, {3, 3}),     // group 0: always normal
            Make(15, 2, 6, {0, 2}),     // group 2 with one ready: take
            Make(16, 2, 7, {0, 3}),     // group 2 with none ready: neither
            Make(17, 3, 9, {2}),        // other group: neither
        },
        normal, take);
    EXPECT_EQ("13 14 ", Ids(normal));
    // 11 came before 15 in the input; weight 6 against 4 turns them round, so the take list is
    // sorted as well.
    EXPECT_EQ("15 11 ", Ids(take));

    // A longer run keeps the exact swaps: 2 1a 3 1b 3' -> 3 3' 1b 1a... by the procedure.
    KroActivityList l = {Make(1, 0, 2, {}), Make(2, 0, 1, {}), Make(3, 0, 3, {}), Make(4, 0, 1, {}),
                         Make(5, 0, 3, {})};
    // A swap happens at once whenever a later weight is strictly greater. A stable sort would give
    // 3 5 1 2 4 here, so replacing the procedure with a library sort changes the order of equal
    // weights.
    SortActivitiesByWeight(l);
    // i=0: swap with 3 (w3) -> 3 2 1 4 5; j=4 w3 not greater. i=1: 2(w1) vs 1(w2) swap -> 3 1 2 4 5;
    // vs 5(w3) swap -> 3 5 2 4 1. i=2: 2(w1) vs 1(w2) swap -> 3 5 1 4 2. i=3: 4(w1) vs 2(w1) no.
    EXPECT_EQ("3 5 1 4 2 ", Ids(l));
}

TEST(KroActivityReplies, ListRepliesRefusedEmptyAndLying) {
    // One activity is held beforehand, so that a refused reply can be seen to leave the list
    // alone.
    KroActivityList list = {Make(1, 0, 0, {})};
    kro_test::ByteList refused = Body("struct.pack('>B', 3) + " + Str("closed"));
    tw::PacketReader r(refused.data(), static_cast<uint32_t>(refused.size()));
    KroActivityListEvent e;
    // The status byte is returned as it came, while the event's result becomes -1 and the text
    // after the status its message.
    EXPECT_EQ(3u, ReadActivityList(r, list, e));
    EXPECT_EQ(-1, e.result);
    EXPECT_STREQ("closed", (const char*)e.message);
    EXPECT_EQ(1u, list.size());

    // An accepted reply with a count of zero is a real, empty list: it replaces the one held.
    EXPECT_TRUE(Read("struct.pack('>BH', 0, 0)", list));
    EXPECT_TRUE(list.empty());

    // Lying task and reward counts stop at the end of the body: a cut list is no list, the one
    // held stays.
    list = {Make(4, 0, 0, {})};
    // The header claims 0xFFFFFFFF tasks, the single task that follows claims as many rewards, and
    // the body ends there. The loops must stop when the reader runs out, not when the count is
    // reached.
    Read("struct.pack('>BH', 0, 1) + " + Activity(1, 2, 0, 0, 0xFFFFFFFF) +
             " + struct.pack('>IIIIII', 1, 0, 0, 0, 0, 0xFFFFFFFF)",
         list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(4u, list[0]->activityId);
    EXPECT_TRUE(list[0]->tasks.empty());
}

TEST(KroActivityReplies, LimitTimeHeroReplyAndNotify) {
    // A status byte and a prize count, then for each prize a title, a line count and its lines;
    // last come a hero count and the 32-bit ids. The second prize has no lines, which checks that
    // the reader goes straight on to the heroes.
    kro_test::ByteList res =
        Body("struct.pack('>BB', 0, 2) + " + Str("band1") + " + struct.pack('>B', 2) + " + Str("l1") + " + " +
             Str("l2") + " + " + Str("band2") + " + struct.pack('>B', 0) + struct.pack('>BII', 2, 301, 302)");
    tw::PacketReader r(res.data(), static_cast<uint32_t>(res.size()));
    KroActivityForLimitTimeHerosResEvent e;
    ReadActivityForLimitTimeHeroRes(r, e);
    EXPECT_EQ(0u, r.Remaining());
    ASSERT_EQ(2u, e.prizes.size());
    EXPECT_STREQ("band1", (const char*)e.prizes[0].title);
    ASSERT_EQ(2u, e.prizes[0].lines.size());
    EXPECT_STREQ("l2", (const char*)e.prizes[0].lines[1]);
    EXPECT_TRUE(e.prizes[1].lines.empty());
    ASSERT_EQ(2u, e.heroIds.size());
    EXPECT_EQ(302u, e.heroIds[1]);

    // The task in this message differs from the one in the activity list: its reward count is one
    // byte, and it has neither params nor title. The byte after 3 and 55 counts the top list,
    // whose one entry is rank, name and score; the very last byte is rankDotted.
    kro_test::ByteList notify = Body(
        "struct.pack('>IIII', 0, 90, 30, 25) + struct.pack('>IB', 7, 1) + struct.pack('>BII', 5, 8, 9) + "
        "struct.pack('>HI', 2, 44) + " +
        Str("info") +
        " + struct.pack('>IIB', 3, 55, 1) + "
        "struct.pack('>I', 1) + " +
        Str("ann") + " + struct.pack('>IB', 66, 1)");
    tw::PacketReader rn(notify.data(), static_cast<uint32_t>(notify.size()));
    KroActivityForLimitTimeHerosNotify n;
    ReadActivityForLimitTimeHeroNotify(rn, n);
    EXPECT_EQ(0u, rn.Remaining());
    ASSERT_TRUE(n.info);
    const KroActivityLimitTimeHeroInfo& i = *n.info;
    // The times are sent as whole numbers and kept as floats.
    EXPECT_FLOAT_EQ(90.0f, i.activityTimeLeft);
    EXPECT_FLOAT_EQ(30.0f, i.playTimeLeft);
    EXPECT_EQ(25u, i.cost);
    EXPECT_EQ(7u, i.task->taskId);
    ASSERT_EQ(1u, i.task->rewards.size());
    EXPECT_EQ(9u, i.task->rewards[0].count);
    EXPECT_EQ(2u, i.task->state);
    EXPECT_EQ(44u, i.playCount);
    EXPECT_STREQ("info", (const char*)i.playInfo);
    EXPECT_EQ(3u, i.ownRank);
    EXPECT_EQ(55u, i.ownScore);
    ASSERT_EQ(1u, i.topList.size());
    EXPECT_EQ(1u, i.topList[0].rank);
    EXPECT_STREQ("ann", (const char*)i.topList[0].name);
    EXPECT_EQ(66u, i.topList[0].score);
    EXPECT_EQ(1u, i.rankDotted);
}

TEST(KroActivityReplies, RouletteReply) {
    // Status 2 alone is a complete reply: it becomes -10 with an empty message, unlike the refused
    // list above, which gives -1 and carries a text.
    const uint8_t poor[] = {2};
    tw::PacketReader r(poor, sizeof poor);
    KroActivityRouletteEvent e;
    ReadActivityRouletteRes(r, e);
    EXPECT_EQ(-10, e.result);
    EXPECT_STREQ("", (const char*)e.message);

    // Status 0, one reward, kind 5, four bytes of id, then the count 00 00 01 00, which is 256
    // only when read big-endian.
    const uint8_t won[] = {0, 1, 5, 0, 0, 0, 0, 0, 0, 0x01, 0x00};
    tw::PacketReader r2(won, sizeof won);
    KroActivityRouletteEvent e2;
    ReadActivityRouletteRes(r2, e2);
    EXPECT_EQ(0, e2.result);
    ASSERT_EQ(1u, e2.rewards.size());
    EXPECT_EQ(5u, e2.rewards[0].kind);
    EXPECT_EQ(256u, e2.rewards[0].count);
}

}  // namespace
}  // namespace Kro
}  // namespace tw
