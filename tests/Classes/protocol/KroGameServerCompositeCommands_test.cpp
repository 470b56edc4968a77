/*
 * Checks the exact request bodies of game-server commands that carry lists, optional parts or
 * nested state. Each table row builds one command and holds a Python struct expression for the
 * same bytes; the golden test has Python evaluate the expressions in one call, then writes each
 * command through a PacketWriter and compares body, request code and response code. Two further
 * tests cover lists that are too long or of unequal length, and byte offsets inside the nested PvP
 * state that StateAction builds.
 */
#include "Classes/protocol/KroGameServerCompositeCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "tests/support/PythonStruct.h"

namespace {

using namespace tw::Kro;
using Bytes = std::vector<unsigned char>;
using Make = std::function<KroGameServerCommand*()>;

// A constant clock keeps the story bodies reproducible, since those commands write the time
// themselves. The same number is packed as 0x18A2B3C4D5E in the expected expressions.
int64_t FixedClock() { return 0x0000018A2B3C4D5Ell; }

// make returns a new command on each call, so no command state passes from one test to another.
// The expressions use '>', which gives big-endian values without padding.
struct Row {
    const char* name;
    Make make;
    uint16_t request;
    uint16_t response;
    const char* python;  // the body as Python's struct packs it
};

// listIndex is not part of the packed entry: an entry is id, hp, acted and the buff count, 4 + 4 +
// 1 + 1 = 10 bytes, and each buff adds 2 + 1 + 4 + 4 = 11.
tw::Ref<KroPvpSynChar> SynChar(uint32_t id, uint32_t hp, uint8_t listIndex, bool acted, int buffs) {
    tw::Ref<KroPvpSynChar> c(new KroPvpSynChar());
    c->characterId = id;
    c->hp = hp;
    c->listIndex = listIndex;
    c->acted = acted;
    for (int i = 0; i < buffs; ++i) {
        tw::Ref<KroPvpSynBuff> b(new KroPvpSynBuff());
        // The base differs per field and grows with i, so swapped fields or a repeated buff show
        // up. Buff 1 gives 0xE1, 0x71, 0x5001, 0x6001; effectType is packed as two bytes.
        b->effectType = static_cast<uint8_t>(0xE0 + i);
        b->valueKind = static_cast<uint8_t>(0x70 + i);
        b->value = 0x5000 + i;
        b->param = 0x6000 + i;
        c->buffs.push_back(b);
    }
    return c;
}

// Returns a raw pointer that the caller must take over; the tests put it in a tw::Ref. For kind
// 0x40 the state follows the 17-byte header.
KroGameServerPvpActionCommand* StateAction(bool withAssist) {
    auto* c = new KroGameServerPvpActionCommand(0x1122334455667788ull, 0xA1, 0x40, 0xB2B3B4B5);
    tw::Ref<KroPvpSynInfo> s(new KroPvpSynInfo());
    s->randCount = 0x0102;
    s->currentSide = 7;  // any non-zero side goes out as 1
    s->teams[0].actionPower = 0x10;
    s->teams[0].actorCursor = 2;
    s->teams[0].characters = {SynChar(101, 1001, 0, true, 1), SynChar(102, 1002, 0, false, 0)};
    // With this third character, side 0 still announces a count of 2; 103 follows a flag of 1, and
    // the actor cursor comes after it. Without it the flag is 0 and the cursor follows at once.
    if (withAssist) s->teams[0].characters.push_back(SynChar(103, 1003, 1, true, 2));
    s->teams[1].actionPower = 0x20;
    s->teams[1].actorCursor = 0;
    s->teams[1].characters = {SynChar(201, 2001, 1, false, 0)};  // one character: never an assist
    c->state = s;
    return c;
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"KroGameServerChatCommand",
         [] {
             // The constructor order is not the wire order: 0x01020304 goes out before the 4, and
             // the text comes last behind its two-byte length.
             return new KroGameServerChatCommand(KroGameServerChatCommand::ChatGuild, 3, tw::String("hi"), 4,
                                                 0x01020304, 0x0A0B0C0D0E0F1011ull);
         },
         0x40, 0x41, "struct.pack('>BBIBQH2s', 1, 3, 0x01020304, 4, 0x0A0B0C0D0E0F1011, 2, b'hi')"},
        {"KroGameServerUpgradeEquipCommand",
         [] {
             auto* c = new KroGameServerUpgradeEquipCommand();
             c->heroId = 0x11223344;
             c->slot = 5;
             // Two materials give a count of 2 and nine bytes each; the last constructor argument,
             // 9, does not appear in the body.
             c->materials = {KroPlayerItem(1, 0x100, 0x200, 9), KroPlayerItem(2, 0x300, 0x400, 9)};
             return c;
         },
         0x4e, 0x4f, "struct.pack('>IBHBIIBII', 0x11223344, 5, 2, 1, 0x100, 0x200, 2, 0x300, 0x400)"},
        {"KroGameServerCharacterAddExpCommand",
         [] {
             auto* c = new KroGameServerCharacterAddExpCommand();
             c->heroId = 0x55;
             c->materials = {KroPlayerItem(0, 0x77, 0x88, 0)};
             return c;
         },
         0xb8, 0xb9, "struct.pack('>IHBII', 0x55, 1, 0, 0x77, 0x88)"},
        {"KroGameServerSetLineUpCommand with fourth seat",
         [] {
             auto* c = new KroGameServerSetLineUpCommand();
             // The zero in the second seat is skipped, so the count is 2 with 11 and 13 packed
             // together. The fourth seat is not part of that count: it has its own flag, 1,
             // followed by 14.
             const uint32_t seats[4] = {11, 0, 13, 14};
             c->SetSeats(seats);
             return c;
         },
         0x142, 0x143, "struct.pack('>BIIBI', 2, 11, 13, 1, 14)"},
        {"KroGameServerSetLineUpCommand without fourth seat",
         [] {
             auto* c = new KroGameServerSetLineUpCommand();
             // An empty fourth seat leaves only the flag 0, with no id after it.
             const uint32_t seats[4] = {11, 12, 0, 0};
             c->SetSeats(seats);
             return c;
         },
         0x142, 0x143, "struct.pack('>BIIB', 2, 11, 12, 0)"},
        {"KroGameServerPvpWaitCommand empty", [] { return new KroGameServerPvpWaitCommand(); }, 0x102, 0x103,
         "struct.pack('>BB', 0, 0)"},
        {"KroGameServerPveBeginBattleCommand",
         [] {
             auto* c = new KroGameServerPveBeginBattleCommand(0x0D0E, 0x0102030405060708ull);
             const uint32_t seats[4] = {0, 22, 0, 24};
             c->SetSeats(seats);
             return c;
         },
         0x170, 0x171, "struct.pack('>IQBIBI', 0x0D0E, 0x0102030405060708, 1, 22, 1, 24)"},
        {"KroGameServerPVEBeginStoryCommand",
         [] {
             auto* c = new KroGameServerPVEBeginStoryCommand(KroPlayerInfo::InstanceElite, 0x21, 0x22);
             c->clock = &FixedClock;
             c->AddCharacter(31);
             c->AddCharacter(32);
             return c;
         },
         0x62, 0x63, "struct.pack('>BQIIBIII', 1, 0x18A2B3C4D5E, 0x21, 0x22, 2, 31, 32, 0)"},
        {"KroGameServerPVEEndStoryCommand waves and survivors",
         [] {
             auto* c = new KroGameServerPVEEndStoryCommand();
             // The clock value is expected twice, once after the type and once after battleKey.
             c->clock = &FixedClock;
             c->type = 2;
             c->chapter = 0x31;
             c->section = 0x32;
             c->result = 0;
             c->battleKey = 0xAABBCCDDEEFF0011ull;
             c->stars = 3;
             c->waveCount = 5;  // only three waves fit
             c->waveCards[0] = {1, 2};
             // An empty wave inside the limit still writes its count of 0, so the waves go out as
             // 2, 1, 2, then 0, then 1, 9. The announced wave count is 3, not 5.
             c->waveCards[1] = {};
             c->waveCards[2] = {9};
             c->total = 0x12345;
             c->survivors = {KroTourCharacter(41, 410), KroTourCharacter(42, 420)};
             return c;
         },
         0x64, 0x65,
         "struct.pack('>BQIIBQQBBH2BHHBIBIIII', 2, 0x18A2B3C4D5E, 0x31, 0x32, 0, 0xAABBCCDDEEFF0011, "
         "0x18A2B3C4D5E, 3, 3, 2, 1, 2, 0, 1, 9, 0x12345, 2, 41, 410, 42, 420)"},
        {"KroGameServerPveEndBattleCommand card pairs",
         [] {
             auto* c = new KroGameServerPveEndBattleCommand();
             c->fightMode = 4;
             c->battleKey = 0x1111;
             c->endTime = 0x2222;
             c->result = 1;
             // A zero eight-byte value follows this one in the expected body, though the row sets
             // no field for it.
             c->secondKey = 0x3333;
             c->actionPower0 = 0x44;
             c->actionPower1 = 0x55;
             c->survivors = {KroTourCharacter(61, 610)};
             c->cardsA = {0xA1, 0xA2};
             // Each pair puts the B card first: 0xB1, 0xA1, 0xB2, 0xA2 behind a count of 2, which
             // counts pairs and not bytes.
             c->cardsB = {0xB1, 0xB2};
             c->recordedValues = {7, 8, 9};
             return c;
         },
         0x172, 0x173,
         "struct.pack('>IQQBQQIIBIIH4BHIII', 4, 0x1111, 0x2222, 1, 0x3333, 0, 0x44, 0x55, 1, 61, 610, 2, "
         "0xB1, 0xA1, 0xB2, 0xA2, 3, 7, 8, 9)"},
        {"KroGameServerPveMopUpCommand",
         [] {
             auto* c = new KroGameServerPveMopUpCommand();
             // Only the low byte of the type is sent, so 0x102 is packed as 2.
             c->type = 0x102;
             c->chapter = 3;
             c->section = 4;
             c->count = 5;
             return c;
         },
         0x66, 0x67, "struct.pack('>BIIB', 2, 3, 4, 5)"},
        {"KroGameServerPvpActionCommand cards",
         [] {
             // The third argument, the kind, is written before the second: 0x80 precedes 0x99.
             // With 0x80 the card pairs follow; the next row shows that kind 0x01 ends after the
             // header.
             auto* c = new KroGameServerPvpActionCommand(0x0102030405060708ull, 0x99, 0x80, 0x0A0B0C0D);
             c->cardsA = {1, 2, 3};
             c->cardsB = {4, 5, 6};
             return c;
         },
         0x10c, 0x10d,
         "struct.pack('>QBIIH6B', 0x0102030405060708, 0x80, 0x99, 0x0A0B0C0D, 3, 4, 1, 5, 2, 6, 3)"},
        {"KroGameServerPvpActionCommand other kind",
         [] { return new KroGameServerPvpActionCommand(1, 2, 0x01, 3); }, 0x10c, 0x10d,
         "struct.pack('>QBII', 1, 1, 2, 3)"},
        {"KroGameServerPvpActionCommand state with assist", [] { return StateAction(true); }, 0x10c, 0x10d,
         "struct.pack('>QBII', 0x1122334455667788, 0x40, 0xA1, 0xB2B3B4B5) + struct.pack('>HB', 0x0102, 1)"
         " + struct.pack('>IB', 0x10, 2)"
         " + struct.pack('>IIBB', 101, 1001, 1, 1) + struct.pack('>HBII', 0xE0, 0x70, 0x5000, 0x6000)"
         " + struct.pack('>IIBB', 102, 1002, 0, 0)"
         " + struct.pack('>B', 1) + struct.pack('>IIBB', 103, 1003, 1, 2)"
         " + struct.pack('>HBII', 0xE0, 0x70, 0x5000, 0x6000) + struct.pack('>HBII', 0xE1, 0x71, 0x5001, "
         "0x6001)"
         " + struct.pack('>B', 2)"
         " + struct.pack('>IB', 0x20, 1) + struct.pack('>IIBB', 201, 2001, 0, 0) + struct.pack('>BB', 0, 0)"},
        {"KroGameServerPvpActionCommand state without assist", [] { return StateAction(false); }, 0x10c,
         0x10d,
         "struct.pack('>QBII', 0x1122334455667788, 0x40, 0xA1, 0xB2B3B4B5) + struct.pack('>HB', 0x0102, 1)"
         " + struct.pack('>IB', 0x10, 2)"
         " + struct.pack('>IIBB', 101, 1001, 1, 1) + struct.pack('>HBII', 0xE0, 0x70, 0x5000, 0x6000)"
         " + struct.pack('>IIBB', 102, 1002, 0, 0) + struct.pack('>BB', 0, 2)"
         " + struct.pack('>IB', 0x20, 1) + struct.pack('>IIBB', 201, 2001, 0, 0) + struct.pack('>BB', 0, 0)"},
        {"KroGameServerTourUseChanceCardCommand",
         [] {
             // 0x0105 is cut to its low byte, 5.
             auto* c = new KroGameServerTourUseChanceCardCommand(0x0105, 7);
             c->heroes = {71, 72};
             return c;
         },
         0x158, 0x159, "struct.pack('>BBBII', 5, 7, 2, 71, 72)"},
        {"KroGameServerGuildMemberOptionCommand",
         [] {
             auto* c = new KroGameServerGuildMemberOptionCommand(
                 KroGameServerGuildMemberOptionCommand::OptionExpel, 0x8001);
             c->players = {81, 82, 83};
             return c;
         },
         0x216, 0x217, "struct.pack('>IBHIII', 0x8001, 3, 3, 81, 82, 83)"},
        {"KroGameServerGuildTaskActionCommand",
         [] {
             auto* c = new KroGameServerGuildTaskActionCommand(KroGameServerGuildTaskActionCommand::TaskStart,
                                                               0x9001);
             c->heroes = {91};
             return c;
         },
         0x232, 0x233, "struct.pack('>BIBI', 1, 0x9001, 1, 91)"},
        {"KroGameServerGuildSettingCommand",
         [] { return new KroGameServerGuildSettingCommand(0xA1, 0xA2, 0x1A3A4, tw::String("note")); }, 0x212,
         0x213, "struct.pack('>IIHHH4s', 0xA1, 0xA2, 0xA3A4, 0, 4, b'note')"},
        {"KroGameServerFieldFillCharCommand exchange",
         [] {
             auto* c = new KroGameServerFieldFillCharCommand(3, 0xB1);
             c->operation = 2;
             c->secondSlot = 4;
             c->secondHeroId = 0xB2;
             return c;
         },
         0x415, 0x416, "struct.pack('>BIBBI', 3, 0xB1, 2, 4, 0xB2)"},
    };
    return rows;
}

// Returns just the written part of the buffer. The largest body in these tests, 256 survivors cut
// to 255, takes 2090 bytes, so 4096 leaves room for changes.
Bytes Body(KroGameServerCommand& c) {
    std::vector<unsigned char> buffer(4096);
    tw::PacketWriter w;
    w.Reset(buffer.data(), static_cast<uint32_t>(buffer.size()));
    c.WritePacket(w);
    EXPECT_EQ(w.Check(), tw::PacketWriter::kOk);
    return Bytes(buffer.begin(), buffer.begin() + w.GetPosition());
}

TEST(KroGameServerCompositeCommandsTest, GoldenBodiesAgreeWithPythonStruct) {
    std::vector<std::string> exprs;
    for (const Row& r : Rows()) exprs.push_back(r.python);
    bool ok = false;
    std::vector<kro_test::ByteList> expected = kro_test::PythonBytesList(exprs, &ok);
    // Stops here if Python could not supply the results, since the loop below indexes expected by
    // row.
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < Rows().size(); ++i) {
        const Row& r = Rows()[i];
        tw::Ref<KroGameServerCommand> c(r.make());
        EXPECT_EQ(c->GetRequestCode(), r.request) << r.name;
        EXPECT_EQ(c->GetResponseCode(), r.response) << r.name;
        EXPECT_EQ(Body(*c), Bytes(expected[i].begin(), expected[i].end())) << r.name;
    }
}

// A one-byte count cast from the list size would wrap: 300 would become 44 and 256 would become 0.
// Count and entries must be capped together, or the receiver would read surplus heroes as the next
// fields.
TEST(KroGameServerCompositeCommandsTest, EightBitCountsAnnounceAtMost255Entries) {
    tw::Ref<KroGameServerPvpWaitCommand> wait(new KroGameServerPvpWaitCommand());
    for (uint32_t i = 0; i < 300; ++i) wait->heroes.push_back(i + 1);
    Bytes b = Body(*wait);
    ASSERT_EQ(b.size(), 1u + 255 * 4 + 1);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b.back(), 0);  // the fourth-seat flag follows the last announced hero

    tw::Ref<KroGameServerPveEndBattleCommand> end(new KroGameServerPveEndBattleCommand());
    // 256 is the first size that does not fit in one byte.
    end->survivors.resize(256);
    Bytes e = Body(*end);
    // 45 fixed bytes, count, 255 survivors, then the two u16 counts of the empty lists.
    ASSERT_EQ(e.size(), 45u + 1 + 255 * 8 + 2 + 2);
    EXPECT_EQ(e[45], 255);

    // Card pairs go out only as far as both lists reach.
    tw::Ref<KroGameServerPvpActionCommand> cards(new KroGameServerPvpActionCommand(0, 0, 0x80, 0));
    cards->cardsA = {1, 2, 3};
    cards->cardsB = {4};
    Bytes p = Body(*cards);
    ASSERT_EQ(p.size(), 17u + 2 + 2);
    // The count takes two bytes in big-endian order after the 17-byte header, so its low byte is
    // at index 18.
    EXPECT_EQ(p[18], 1);
}

TEST(KroGameServerCompositeCommandsTest, StateOfASideWithOneCharacterOfTheSecondListIsStillItsEntry) {
    // Count 1, the character written, no assist: the count and the entries agree.
    tw::Ref<KroGameServerPvpActionCommand> c(StateAction(false));
    Bytes b = Body(*c);
    // Side 1 starts after 17 + 3 + side 0 (4 + 1 + 10 + 11 + 10 + 1 + 1).
    size_t side1 = 17 + 3 + 4 + 1 + 10 + 11 + 10 + 1 + 1;
    EXPECT_EQ(b[side1 + 4], 1);  // count
    EXPECT_EQ(b[side1 + 5 + 3], 201 & 0xFF);
    EXPECT_EQ(b.size(), side1 + 4 + 1 + 10 + 1 + 1);
}

}  // namespace
