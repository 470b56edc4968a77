/*
 * Checks the growth rules of a hero against tables of inputs and expected answers. One test takes
 * a hero from the fixture's roster, dresses it through the network update and compares the fields
 * of the HeroGrowth::State it gets. Others call helpers with plain numbers: fragment percents,
 * paging and percent texts. The last test reads the pieces a duplicate hero is worth from the
 * character tables. Each expectation in a loop prints its case, so a failing row can be found.
 */
#include "Classes/hero/HeroGrowth.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Classes/app/net/KroNetworkUitls.h"
#include "tests/Classes/app/model/RosterFixture.h"

namespace {

using rostertest::RosterTest;

// Puts all six slots on (worn 1) or leaves slot 5 empty.
void dress(CharacterItem* h, bool full) {
    // The record repeats the hero's present id, level, star and grade, so that the update brings
    // new equipment and keeps the rest as the case set it.
    tw::Ref<tw::Kro::KroPlayerCharacter> record(new tw::Kro::KroPlayerCharacter());
    record->characterId = h->m_heroId;
    record->level = h->m_level;
    record->star = h->m_star;
    record->grade = h->m_grade;
    // Each slot gets an equipId, worn or not; equipParam alone tells them apart. With full false,
    // slots 0 to 4 get 1 and slot 5 gets 0.
    for (int slot = 0; slot < 6; ++slot) {
        record->equipment[slot].equipId = 102;
        record->equipment[slot].equipParam = full || slot != 5 ? 1 : 0;
    }
    KroNetworkUitls::updateCharacterItem(h, record);
}

TEST_F(RosterTest, GrowthRulesOfAHero) {
    // Star -1 stands for a hero not owned. A star below the hero's initial one counts as not owned
    // too: hero 2 starts at star 1, so star 0 gives a Locked row.
    struct Case {
        const char* what;
        uint32_t hero;
        int star;
        unsigned grade;
        bool fullEquip;
        uint32_t fragments;
        int skillPoints;
        HeroGrowth::RowKind row;
        // At full star this still holds a number, 10, but it opens nothing: 999 fragments leave
        // starUp false.
        uint32_t needed;
        bool starUp, gradeUp, redSpot;
    } cases[] = {
        {"not owned, short of the summon count", 2, -1, 0, false, 17, 0, HeroGrowth::RowKind::Locked, 18,
         false, false, false},
        {"not owned, summonable", 2, -1, 0, false, 18, 0, HeroGrowth::RowKind::Summonable, 18, true, false,
         false},
        {"below the initial star is not owned", 2, 0, 0, false, 0, 5, HeroGrowth::RowKind::Locked, 8, false,
         false, false},
        {"owned, nothing open", 1, 0, 0, false, 7, 0, HeroGrowth::RowKind::Owned, 8, false, false, false},
        {"owned, fragments reach the next star", 1, 0, 0, false, 8, 0, HeroGrowth::RowKind::Owned, 8, true,
         false, true},
        {"owned, star 3 asks the last row", 1, 3, 0, false, 59, 0, HeroGrowth::RowKind::Owned, 60, false,
         false, false},
        {"full star asks for nothing more", 1, 4, 0, false, 999, 0, HeroGrowth::RowKind::Owned, 10, false,
         false, false},
        {"five slots worn", 1, 0, 0, false, 0, 0, HeroGrowth::RowKind::Owned, 8, false, false, false},
        {"six slots worn", 1, 0, 0, true, 0, 0, HeroGrowth::RowKind::Owned, 8, false, true, true},
        {"six slots worn at the top grade", 1, 0, 3, true, 0, 0, HeroGrowth::RowKind::Owned, 8, false, false,
         false},
        {"a skill point and a skill below its limit", 1, 0, 0, false, 0, 1, HeroGrowth::RowKind::Owned, 8,
         false, false, true},
    };
    for (const Case& c : cases) {
        CharacterItem* h = owned(c.hero, 5, c.grade, c.star);
        dress(h, c.fullEquip);
        // The cases share one player, so fragments and skill points are set in each round, zeros
        // included; otherwise the 999 of the full star row would reach the rows after it.
        setFragments(c.hero, c.fragments);
        player->m_skillPoints = c.skillPoints;
        const HeroGrowth::State s = HeroGrowth::of(*h);
        EXPECT_EQ(s.row, c.row) << c.what;
        EXPECT_EQ(s.owned, c.row == HeroGrowth::RowKind::Owned) << c.what;
        EXPECT_EQ(s.summonable, c.row == HeroGrowth::RowKind::Summonable) << c.what;
        EXPECT_EQ(s.held, c.fragments) << c.what;
        EXPECT_EQ(s.needed, c.needed) << c.what;
        EXPECT_EQ(s.canStarUp, c.starUp) << c.what;
        EXPECT_EQ(s.canGradeUp, c.gradeUp) << c.what;
        // The red spot needs an owned hero: the summonable row has canStarUp true and still no
        // spot. Once owned, a star-up, a grade-up or a usable skill point is enough.
        EXPECT_EQ(s.redSpot, c.redSpot) << c.what;
    }
}

// Both bars keep 0 at 0 and stop at 100, but lift a small share to a visible minimum: 5 in the
// list, 3 in the detail. So 4 of 100 reads 5 in the list and 4 in the detail.
TEST(HeroGrowthBars, FragmentPercentsOfTheListAndTheDetail) {
    struct Case {
        uint32_t held, needed;
        unsigned list, detail;
    } cases[] = {
        {0, 40, 0, 0},
        {1, 40, 5, 3},
        {1, 100, 5, 3},
        {2, 100, 5, 3},
        {3, 100, 5, 3},
        {4, 100, 5, 4},
        {5, 100, 5, 5},
        {20, 40, 50, 50},
        {40, 40, 100, 100},
        {45, 40, 100, 100},
        {50, 40, 100, 100},
        // Nothing needed is full, not a division by 0.
        {0, 0, 100, 100},
        // 32-bit held * 100 would wrap.
        {0xFFFFFFFFu, 0xFFFFFFFFu, 100, 100},
        {0x80000000u, 0xFFFFFFFFu, 50, 50},
    };
    // The last row catches 32-bit arithmetic: 0x80000000 * 100 is 50 * 2^32, which would wrap to 0
    // instead of giving 50.
    for (const Case& c : cases) {
        EXPECT_EQ(HeroGrowth::listFragmentPercent(c.held, c.needed), c.list) << c.held << "/" << c.needed;
        EXPECT_EQ(HeroGrowth::detailFragmentPercent(c.held, c.needed), c.detail) << c.held << "/" << c.needed;
    }
}

// Stepping back from index 0 of 3 gives 2, and forward from 2 gives 0. An index outside 0 to count
// - 1 gives -1, whatever the step.
TEST(HeroGrowthPaging, WrapsAtBothEndsAndIgnoresAHeroOutsideTheList) {
    struct Case {
        int index, count, step, page;
    } cases[] = {
        {0, 3, 1, 1},   {2, 3, 1, 0},    {0, 3, -1, 2},
        {1, 3, -1, 0},  {0, 1, 1, 0},    {0, 1, -1, 0},   // one hero shows itself again
        {-1, 3, 1, -1}, {-1, 3, -1, -1},                  // not in the page list
        {0, 0, 1, -1},  {3, 3, 1, -1},   {5, 3, -1, -1},  // no list, stale index
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeroGrowth::page(c.index, c.count, c.step), c.page)
            << c.index << " of " << c.count << " step " << c.step;
}

TEST(HeroGrowthTexts, PercentOfAValueInTenThousandthsKeepsTwoDigitsAndTheSign) {
    const int64_t values[] = {0,      1,  5,  99,   100,    1500,      1234,     10000,
                              123456, -1, -5, -150, -10000, INT32_MAX, INT32_MIN};
    for (int64_t v : values) {
        // The C library's reading of the same value.
        char expected[64];
        // The value is in hundredths of a percent, so 1234 reads 12.34%. Small negatives are the
        // hard ones: -5 / 100 is 0 in integers, which would lose the sign.
        std::snprintf(expected, sizeof expected, "%.2f%%", static_cast<double>(v) / 100.0);
        EXPECT_EQ(HeroGrowth::percentText(v), expected) << v;
    }
    EXPECT_EQ(HeroGrowth::percentText(-5), "-0.05%");
    EXPECT_EQ(HeroGrowth::percentNumber(1300), "13.00");
}

TEST_F(RosterTest, ADuplicateFromTheThirdStarOnGivesNoFragmentItem) {
    // Heroes 1, 2, 3 start at stars 0, 1, 2; a hero the table does not know answers -1 too.
    const struct {
        int hero, pieces;
        bool given;
    } cases[] = {{1, 8, true}, {2, 18, true}, {3, 36, true}, {99, -1, false}};
    for (const auto& c : cases) {
        const int pieces = CCharacterDataBase::getFragPieceCount(c.hero);
        EXPECT_EQ(pieces, c.pieces) << c.hero;
        EXPECT_EQ(HeroGrowth::fragmentsGiven(pieces), c.given) << c.hero;
    }
    // Zero pieces give nothing, just like the -1 of an unknown hero: only a positive count yields
    // an item.
    EXPECT_FALSE(HeroGrowth::fragmentsGiven(0));
}

}  // namespace
