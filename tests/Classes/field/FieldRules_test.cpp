// The magnetic field's rules without a screen: grades to qualities, frames and badges; allowed
// slots by grade, with an occupant to swap; what a release does (a take-out above y 800) and the
// fill request it becomes; pages, the drag threshold, the picker's order and the unlock timing.
#include "Classes/field/FieldRules.h"

#include <gtest/gtest.h>

#include "framework/net/PacketWriter.h"

namespace {

using field::Drop;
using field::FieldSlot;

// In these rows the qualities begin at grades 1, 3, 6 and 10, and grades outside 1 to 14 fall back
// to 0. The badge number is the distance from the start of the band: grade 9 lies 3 above 6 and
// gets number 3, while the first grade of a band has no badge.
TEST(FieldRulesTest, GradesGiveTheirQualityFrameAndBadge) {
    struct Case {
        int grade, quality;
        const char* badge;
    } cases[] = {{0, 0, ""},
                 {1, 1, ""},
                 {2, 1, "community/lv-1.png"},
                 {3, 2, ""},
                 {5, 2, "community/lan-2.png"},
                 {6, 3, ""},
                 {9, 3, "community/zi-3.png"},
                 {10, 4, ""},
                 {14, 4, "community/huang-4.png"},
                 {15, 0, ""},
                 {-1, 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(field::gradeQuality(c.grade), c.quality) << c.grade;
        EXPECT_EQ(field::gradeBadge(c.grade), c.badge) << c.grade;
    }
    EXPECT_EQ(field::qualityFrame(0), "community/field-add-white.png");
    EXPECT_EQ(field::qualityFrame(4), "community/field-add-yellow.png");
    // A quality without a frame of its own gets the white one, so the caller always has a picture
    // to load.
    EXPECT_EQ(field::qualityFrame(9), "community/field-add-white.png");
}

TEST(FieldRulesTest, SlotsPagesAndTheDragThreshold) {
    EXPECT_EQ(field::shownSlots(5), 5);
    // The board has 23 places, so a larger count is cut to that.
    EXPECT_EQ(field::shownSlots(32), 23);
    // Ten heroes fill a page and a started page counts as whole. No heroes still give one page, so
    // the pager never stands at zero.
    struct {
        size_t heroes;
        int pages;
    } pages[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}};
    for (const auto& p : pages) EXPECT_EQ(field::pageCount(p.heroes), p.pages) << p.heroes;
    // Each axis is compared on its own and must exceed 20: a move of (20, -20) is about 28 long
    // and still does not start a drag.
    EXPECT_FALSE(field::dragStarts(20, -20));
    EXPECT_TRUE(field::dragStarts(20.5f, 0));
    EXPECT_TRUE(field::dragStarts(0, -21));
}

TEST(FieldRulesTest, AHeroLandsOnlyWhereItsGradeReachesAndASwapOnlyWhereTheOccupantMayGoBack) {
    // Slot 0 needs grade 0, 1 grade 3, 2 grade 6 (held by a grade-2 hero), 3 is closed by the level,
    // 4 has no point row.
    std::vector<FieldSlot> slots(5);
    // The values of a slot are, in order: whether it has a point row, the grade it needs, the hero
    // it holds, whether that hero is known, and that hero's grade.
    slots[0] = {true, 0, 0, false, 0};
    slots[1] = {true, 3, 11, true, 4};
    slots[2] = {true, 6, 12, true, 2};
    slots[3] = {true, 0, 0, false, 0};
    slots[4] = {false, 0, 0, false, 0};
    struct Case {
        int grade, fromSlot;
        std::vector<bool> allowed;
    } cases[] = {
        {0, -1, {true, false, false, false, false}},  // from the bottom: by grade alone
        {6, -1, {true, true, true, false, false}},
        // From slot 0 (needs 0): both occupants may go back there.
        {6, 0, {true, true, true, false, false}},
        // From slot 1 (needs 3): the grade-2 hero of slot 2 may not go back into it.
        {6, 1, {true, true, false, false, false}},
    };
    // The argument 3 is the number of slots open at this level, so slot 3 stays refused although
    // it needs only grade 0.
    for (const Case& c : cases)
        EXPECT_EQ(field::allowedSlots(slots, 3, c.grade, c.fromSlot), c.allowed)
            << c.grade << " from " << c.fromSlot;
    // The same move from slot 0 was allowed above; losing the occupant's data alone is enough to
    // refuse it, since its grade can no longer be checked against slot 0.
    slots[1].heroKnown = false;
    EXPECT_FALSE(field::allowedSlots(slots, 3, 6, 0)[1]) << "an unknown occupant is not swapped";
}

TEST(FieldRulesTest, AReleasePlacesMovesTakesOutOrSnapsBackAndBecomesItsFillRequest) {
    struct Case {
        int hit, from;
        uint32_t occupant;
        float y;
        Drop::Kind kind;
        // Numbers go out with the high byte first. The mode is 0 for a placement, 1 for a take-out
        // and 2 for a move. A move names the source slot first and then the target with its
        // occupant, or 0 when that is empty; a take-out sends hero 0.
        std::vector<uint8_t> body;  // slot, hero (u32), mode, other slot, other hero (u32)
    } cases[] = {
        {4, -1, 0, 100, Drop::Place, {4, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}},
        {4, 2, 9, 100, Drop::Move, {2, 0, 0, 0, 7, 2, 4, 0, 0, 0, 9}},
        {4, 2, 0, 100, Drop::Move, {2, 0, 0, 0, 7, 2, 4, 0, 0, 0, 0}},
        {2, 2, 7, 100, Drop::SnapBack, {}},  // back on its own slot
        {2, 2, 7, 801, Drop::TakeOut, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {-1, 2, 0, 800, Drop::SnapBack, {}},  // not above 800
        {-1, 2, 0, 900, Drop::TakeOut, {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {-1, -1, 0, 900, Drop::SnapBack, {}},  // a bottom head is never taken out
    };
    for (const Case& c : cases) {
        // The dragged hero is always 7. The height is decided before the slot: released on its own
        // slot 2 at y 801 the hero is taken out, while at 100 it snaps back.
        const Drop d = field::dropAt(c.hit, c.from, 7, c.occupant, c.y);
        EXPECT_EQ(d.kind, c.kind) << c.hit << " from " << c.from << " y " << c.y;
        tw::Ref<tw::Kro::KroGameServerFieldFillCharCommand> cmd = field::fillCommand(d);
        if (c.body.empty()) {
            EXPECT_FALSE(cmd) << c.hit << " from " << c.from;
            continue;
        }
        ASSERT_TRUE(cmd);
        std::vector<unsigned char> buffer(64);
        tw::PacketWriter w;
        w.Reset(buffer.data(), static_cast<uint32_t>(buffer.size()));
        cmd->WritePacket(w);
        ASSERT_EQ(w.Check(), tw::PacketWriter::kOk);
        // Only the bytes actually written are compared, so a missing or an extra field changes the
        // length and fails as well.
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + w.GetPosition()), c.body)
            << c.hit << " from " << c.from;
    }
}

TEST(FieldRulesTest, ThePickerPutsPartnersFirstAndALevelUpUnlocksTheNewSlotsInTurn) {
    std::vector<uint32_t> heroes = {1, 2, 3, 4, 5};
    // The return value is the number of partners moved to the front. Both groups keep their
    // earlier order, so 2 and 4 lead and 1, 3, 5 follow.
    EXPECT_EQ(field::pickerOrder(heroes, [](uint32_t id) { return id == 4 || id == 2; }), 2);
    EXPECT_EQ(heroes, (std::vector<uint32_t>{2, 4, 1, 3, 5}));
    EXPECT_EQ(field::pickerOrder(heroes, nullptr), 0);

    // Going from 5 open slots to 8 unlocks indices 5, 6 and 7 after 0.2, 0.35 and 0.5 seconds.
    const std::vector<field::Unlock> u = field::unlocks(5, 8);
    ASSERT_EQ(u.size(), 3u);
    for (size_t k = 0; k < u.size(); ++k) {
        EXPECT_EQ(u[k].slot, static_cast<int>(5 + k));
        EXPECT_FLOAT_EQ(u[k].delay, 0.2f + 0.15f * static_cast<float>(k));
    }
    EXPECT_EQ(field::unlocks(22, 32).size(), 1u) << "only the board's 23 slots";
    EXPECT_TRUE(field::unlocks(8, 8).empty());
}

}  // namespace

namespace {

// The gained amount is taken off the value before dividing by the cap: (5 - 3) / 20 gives 10
// percent. Gaining 3 on a value of 2 stops at 0 instead of wrapping, a zero cap gives 0 instead of
// dividing, and 30 of 20 stops at 100.
TEST(FieldRulesTest, BarsGuardAZeroCapAndClampWhatIsTakenOff) {
    struct Case {
        unsigned value, cap, gained;
        float percent;
    } cases[] = {{5, 20, 0, 25}, {5, 20, 3, 10}, {2, 20, 3, 0}, {7, 0, 0, 0}, {30, 20, 0, 100}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(field::barPercent(c.value, c.cap, c.gained), c.percent) << c.value << "/" << c.cap;
    EXPECT_EQ(field::levelGain(4, 6), 2u);
    EXPECT_EQ(field::levelGain(6, 4), 0u) << "a smaller next row adds nothing rather than wrapping";
    EXPECT_EQ(field::attributeName(2), "腿法攻击");
    // Icon files are numbered from 1 while attributes are indexed from 0, so index 4 uses number
    // 5. An index past the last attribute gives an empty name.
    EXPECT_EQ(field::attributeIcon(4), "icon/attribute/att-5.png");
    EXPECT_EQ(field::attributeName(5), "");
}

}  // namespace

namespace {

TEST(FieldRulesTest, TeamBonusesReadInHundredthsOfAPercentWithTheFlatRowsMarked) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{1505, "+15.5%"}, {1550, "+15.50%"}, {0, "+0.0%"}, {99, "+0.99%"}, {-5, "+0.0%"}};
    for (const Case& c : cases) EXPECT_EQ(field::bonusText(c.value), c.text) << c.value;
    int flat = 0;
    // Counting the flat rows over the whole table also catches a row marked by mistake, which
    // checking row 8 alone would miss.
    for (int i = 0; i < field::kTeamBonuses; ++i) flat += field::teamBonus(i).flat;
    EXPECT_EQ(flat, 3);
    EXPECT_TRUE(field::teamBonus(8).flat);
    // Neither the icon number nor the effect id follows from the row index: row 8 has icon 10 and
    // row 11 has effect 22, so both must be read from the table.
    EXPECT_EQ(field::teamBonus(8).icon, 10);
    EXPECT_EQ(field::teamBonus(11).effect, 22u);
}

}  // namespace
