// The magnetic field popup on GameApp over the sample world's package and tables: the board of
// the level's open slots with their frames, badges and heads, the bottom pages of the heroes not
// in the field, and the drags that place, move, swap and take out, with what the replies redraw.
#include "tests/Classes/field/FieldScreenTest.h"

namespace {

using eng::ui::Helper;
using MagneticFieldViewTest = fieldtest::FieldScreenTest;
using fieldtest::Fill;

TEST_F(MagneticFieldViewTest, TheBoardShowsTheLevelsSlotsAndThePagesOnlyTheHeroesOutsideTheField) {
    const uint32_t a = own(0, 2), b = own(1, 0), c = own(2, 0);
    info->fieldSlots[4] = a;
    info->fieldSlots[25] = c;  // beyond the board, yet in the field
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(textOf("MagneticFieldView/Label_zhi"), "1234");
    EXPECT_EQ(textOf("MagneticFieldView/BitmapLabel_297"), "Lv4");
    EXPECT_EQ(heroIn(view, 4), a);
    // Slot 4 needs grade 2: the green frame and its badge; slot 0 the white frame, no badge.
    auto* slot4 = dynamic_cast<eng::ui::ImageView*>(view->slotImage(4));
    ASSERT_NE(slot4, nullptr);
    EXPECT_EQ(slot4->getTextureFile(), "community/field-add-green.png");
    eng::ui::Widget* badge = Helper::seekWidgetByName(slot4, "Image_lv");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(Helper::seekWidgetByName(view->slotImage(0), "Image_lv")->isVisible());
    EXPECT_EQ(bottomHeroes(view), std::vector<uint32_t>{b});
    EXPECT_EQ(view->pages()->getPages().size(), 1u);
}

TEST_F(MagneticFieldViewTest, PagesHoldTenHeadsAndTheArrowsShowOnlyWhereThereIsAPageToTurnTo) {
    struct Case {
        uint32_t owned;
        size_t pages;
    } cases[] = {{0, 1}, {10, 1}, {11, 2}};
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < c.owned; ++k) own(static_cast<int>(k), 0);
        MagneticFieldView* view = open();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->pages()->getPages().size(), c.pages) << c.owned;
        EXPECT_FALSE(screen->find("MagneticFieldView/Button_last")->isVisible()) << c.owned;
        EXPECT_EQ(screen->find("MagneticFieldView/Button_next")->isVisible(), c.pages > 1) << c.owned;
        view->close(true);
        engine->step(3);
    }
}

TEST_F(MagneticFieldViewTest, ABottomHeadDroppedOnASlotIsPlacedAndLeavesThePagesAtOnce) {
    const uint32_t a = own(0, 0), b = own(1, 0);
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    dragTo(bottomHead(view, b), centreOfSlot(view, 1));
    ASSERT_EQ(fills().size(), 1u);
    const Fill* f = fills()[0];
    EXPECT_EQ(f->operation, 0);
    EXPECT_EQ(f->slot, 1);
    EXPECT_EQ(f->heroId, b);
    EXPECT_EQ(f->secondHeroId, 0u);
    // The reply, before any record push: the slot shows the hero and the pages no longer offer it.
    answerFill(0);
    EXPECT_EQ(heroIn(view, 1), b);
    EXPECT_EQ(bottomHeroes(view), std::vector<uint32_t>{a});
    EXPECT_EQ(view->dragState(), 0);
    // The placed head glows for its effect's length, then the effect takes itself off.
    auto glow = [&] {
        eng::Node* head = headOf(view, 1);
        if (!head) return false;
        for (eng::Node* child : head->getChildren())
            if (child->getName() == MagneticFieldView::kAddArmature) return true;
        return false;
    };
    EXPECT_TRUE(glow());
    engine->step(60);
    EXPECT_FALSE(glow());
}

TEST_F(MagneticFieldViewTest, ARefusedFillPutsTheHeadBackAndAShortPressNeverDrags) {
    const uint32_t a = own(0, 0);
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    eng::Node* head = bottomHead(view, a);
    dragTo(head, eng::test::Engine::centreOf(head) + eng::Vec2(20, -20));
    EXPECT_TRUE(fills().empty());
    dragTo(bottomHead(view, a), centreOfSlot(view, 0));
    ASSERT_EQ(fills().size(), 1u);
    answerFill(-3);
    EXPECT_EQ(headOf(view, 0), nullptr);
    ASSERT_NE(bottomHead(view, a), nullptr);
    EXPECT_TRUE(bottomHead(view, a)->isVisible());
}

TEST_F(MagneticFieldViewTest, SlotHeadsMoveSwapOnlyWhereTheOccupantMayGoBackAndLeaveAboveTheBoard) {
    const uint32_t a = own(0, 2), b = own(1, 0);
    info->fieldSlots[4] = a;  // needs grade 2
    info->fieldSlots[0] = b;
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    // Hero 2 (grade 0) may not stand in slot 4, so hero 1 cannot swap with it.
    dragTo(headOf(view, 4), centreOfSlot(view, 0));
    EXPECT_TRUE(fills().empty());
    EXPECT_TRUE(headOf(view, 4)->isVisible()) << "snapped back";
    // Onto the empty slot 1: a move; the source slot empties.
    dragTo(headOf(view, 4), centreOfSlot(view, 1));
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0]->operation, 2);
    EXPECT_EQ(fills()[0]->slot, 4);
    EXPECT_EQ(fills()[0]->secondSlot, 1);
    answerFill(0);
    EXPECT_EQ(heroIn(view, 1), a);
    EXPECT_EQ(headOf(view, 4), nullptr);
    // Onto slot 0, held by hero 2 who may stand in slot 1: a swap, both slots change.
    dragTo(headOf(view, 1), centreOfSlot(view, 0));
    ASSERT_EQ(fills().size(), 2u);
    EXPECT_EQ(fills()[1]->secondHeroId, b);
    answerFill(0);
    EXPECT_EQ(heroIn(view, 0), a);
    EXPECT_EQ(heroIn(view, 1), b);
    // Released above y 800, outside every slot: taken out.
    dragTo(headOf(view, 1), eng::Vec2(600, 900));
    ASSERT_EQ(fills().size(), 3u);
    EXPECT_EQ(fills()[2]->operation, 1);
    EXPECT_EQ(fills()[2]->slot, 1);
    EXPECT_EQ(fills()[2]->heroId, 0u);
    answerFill(0);
    EXPECT_EQ(headOf(view, 1), nullptr);
    EXPECT_EQ(bottomHeroes(view), std::vector<uint32_t>{b});
}

}  // namespace
