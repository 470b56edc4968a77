#include "Classes/battle/popups/SeatLineUp.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Heroes 101, 102, ... offered in that order; the seats in `locked` are locked.
SeatLineUp lineUp(int heroes, std::set<int> locked = {}) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < heroes; ++i) ids.push_back(101u + static_cast<uint32_t>(i));
    return SeatLineUp(ids, [locked](int seat) { return locked.count(seat) != 0; });
}

std::vector<int> seats(const SeatLineUp& l) {
    std::vector<int> out;
    for (int s = 0; s < SeatLineUp::kSeats; ++s) out.push_back(l.seat(s));
    return out;
}

TEST(SeatLineUpTest, ASavedRowSkipsHeroesNoLongerOwnedAndSeatsNowLocked) {
    struct Case {
        const char* what;
        uint32_t saved[4];
        std::set<int> locked;
        std::vector<int> seats;
    };
    const Case cases[] = {
        {"all owned, all open", {101, 102, 103, 104}, {}, {0, 1, 2, 3}},
        {"a hero no longer owned leaves its seat empty", {101, 999, 103, 0}, {}, {0, -1, 2, -1}},
        {"a seat locked since is skipped", {101, 102, 103, 104}, {2, 3}, {0, 1, -1, -1}},
        {"heroes in another order", {104, 101, 0, 0}, {}, {3, 0, -1, -1}},
        {"the substitute alone is never seated", {0, 0, 0, 102}, {}, {-1, -1, -1, -1}},
        {"the substitute after a fighting seat", {0, 0, 103, 102}, {}, {-1, -1, 2, 1}},
        {"one hero saved twice sits once", {101, 101, 0, 0}, {}, {0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SeatLineUp l = lineUp(4, c.locked);
        l.applySaved(c.saved);
        EXPECT_EQ(seats(l), c.seats) << c.what;
        uint32_t written[4];
        l.lineUpIds(written);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(written[s], c.seats[s] < 0 ? 0u : 101u + static_cast<uint32_t>(c.seats[s])) << c.what;
    }
}

TEST(SeatLineUpTest, ASavedHeroThatCannotFightStaysOff) {
    SeatLineUp l = lineUp(4);
    const uint32_t saved[4] = {101, 102, 0, 103};
    l.applySaved(saved, [](int candidate) { return candidate != 0; });
    EXPECT_EQ(seats(l), (std::vector<int>{-1, 1, -1, 2}));
}

TEST(SeatLineUpTest, TheSubstituteSeatCannotBeTheOnlySeatInUse) {
    SeatLineUp l = lineUp(5);
    EXPECT_EQ(l.selectSeat(SeatLineUp::kSubstitute), SeatLineUp::Select::NeedsHero);
    EXPECT_EQ(l.selectedSeat(), SeatLineUp::kEmpty);
    ASSERT_EQ(l.selectSeat(0), SeatLineUp::Select::Done);
    EXPECT_EQ(l.seatHero(4), 0);
    EXPECT_TRUE(l.isCanGo());
    // Now the substitute may be chosen, and a hero seated there.
    EXPECT_EQ(l.selectSeat(SeatLineUp::kSubstitute), SeatLineUp::Select::Done);
    EXPECT_EQ(l.seatHero(1), SeatLineUp::kSubstitute);
    // The line's only hero leaves: the substitute alone cannot start a battle.
    EXPECT_EQ(l.unseatHero(4), 0);
    EXPECT_FALSE(l.isCanGo());
    EXPECT_FALSE(l.isEmpty());
    // Dragging the only fighting hero onto the substitute seat is refused; with two it is a swap.
    SeatLineUp d = lineUp(5);
    const uint32_t one[4] = {101, 0, 0, 104};
    d.applySaved(one);
    EXPECT_FALSE(d.canDrop(0, SeatLineUp::kSubstitute));
    EXPECT_FALSE(d.swapSeats(0, SeatLineUp::kSubstitute));
    EXPECT_EQ(seats(d), (std::vector<int>{0, -1, -1, 3}));
    const uint32_t two[4] = {101, 102, 0, 104};
    SeatLineUp e = lineUp(5);
    e.applySaved(two);
    EXPECT_TRUE(e.swapSeats(0, SeatLineUp::kSubstitute));
    EXPECT_EQ(seats(e), (std::vector<int>{3, 1, -1, 0}));
}

TEST(SeatLineUpTest, SeatingFollowsTheSelectedSeatAndRefusesLockedOnes) {
    SeatLineUp l = lineUp(6, {2, 3});
    EXPECT_EQ(l.seatHero(0), SeatLineUp::kEmpty) << "no seat selected yet";
    l.selectSeat(0);
    EXPECT_EQ(l.seatHero(0), 0);
    EXPECT_EQ(l.selectedSeat(), 1) << "the next empty open seat";
    EXPECT_EQ(l.seatHero(0), SeatLineUp::kEmpty) << "already seated elsewhere";
    EXPECT_EQ(l.seatHero(5), 1);
    // Seats 3 and 4 are locked: full, and the selection falls back on the last occupied seat.
    EXPECT_TRUE(l.isFull());
    EXPECT_EQ(l.selectedSeat(), 1);
    l.selectSeat(2);
    EXPECT_EQ(l.seatHero(2), SeatLineUp::kEmpty) << "a locked seat never takes a hero";
    EXPECT_FALSE(l.canDrop(0, 2));
    EXPECT_EQ(l.getCanSelectedChar(), 1);
    // A seat's hero replaced by another leaves its mark.
    l.selectSeat(0);
    EXPECT_EQ(l.seatHero(3), 0);
    EXPECT_FALSE(l.isSelected(0));
    EXPECT_TRUE(l.isSelected(3));
}

TEST(SeatLineUpTest, PagesQuestionAndDragThreshold) {
    struct Case {
        int heroes;
        int pages;
        int cells;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 12}, Case{12, 1, 12}, Case{13, 2, 24}, Case{25, 3, 36}}) {
        SeatLineUp l = lineUp(c.heroes);
        EXPECT_EQ(l.pageCount(), c.pages) << c.heroes;
        EXPECT_EQ(l.cellCount(), c.cells) << c.heroes;
    }
    // With three heroes or fewer an incomplete line-up goes without a question.
    SeatLineUp few = lineUp(3);
    few.selectSeat(0);
    few.seatHero(0);
    EXPECT_FALSE(few.asksWhenShort());
    SeatLineUp many = lineUp(4);
    many.selectSeat(0);
    many.seatHero(0);
    EXPECT_TRUE(many.asksWhenShort());
    // Only x counts, and exactly 5 points do not start a drag.
    EXPECT_FALSE(SeatLineUp::dragStarts(5.0f));
    EXPECT_FALSE(SeatLineUp::dragStarts(-5.0f));
    EXPECT_TRUE(SeatLineUp::dragStarts(5.5f));
    EXPECT_TRUE(SeatLineUp::dragStarts(-6.0f));
    EXPECT_FALSE(SeatLineUp::dragStarts(0.0f));
}

}  // namespace
