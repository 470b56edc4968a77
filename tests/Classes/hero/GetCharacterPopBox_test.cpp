/*
 * Checks the popup that reveals an obtained hero's card, along with the two HeroGrowth helpers it
 * relies on: one picks the star places on the card, the other words the message for a duplicate.
 * The popup is run against the clock, because its OK button first appears and only later takes
 * touches. Closing is followed through two bus events, which must arrive in order.
 */
#include "Classes/hero/GetCharacterPopBox.h"

#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/hero/HeroGrowth.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/hero/HeroScreenTest.h"

namespace {

// The star is stored from 0, so a value n lights n + 1 places: 1 gives two stars from the row for
// even counts, 2 gives three from the row for odd counts. Values outside 0 to 4 light none.
TEST(HeroCardStars, OddCountsUseTheOddRowAndEvenCountsTheEvenOne) {
    const struct {
        int initialStar;
        std::vector<std::string> places;
    } cases[] = {
        {0, {"Image_star_3"}},
        {1, {"Image_star_22", "Image_star_23"}},
        {2, {"Image_star_2", "Image_star_3", "Image_star_4"}},
        {3, {"Image_star_21", "Image_star_22", "Image_star_23", "Image_star_24"}},
        {4, {"Image_star_1", "Image_star_2", "Image_star_3", "Image_star_4", "Image_star_5"}},
        {5, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeroGrowth::cardStarPlaces(c.initialStar), c.places) << c.initialStar;
}

// The text shows the star one higher than stored, so 2 reads as 3 stars. A count of -1 means there
// is nothing to convert and gives no text.
TEST(HeroCardStars, ADuplicateSaysWhatItBecameUnlessItBecomesNothing) {
    EXPECT_EQ(HeroGrowth::duplicateText(0, 8), "已拥有此角色，1星卡牌转换为8个召唤石");
    EXPECT_EQ(HeroGrowth::duplicateText(2, 36), "已拥有此角色，3星卡牌转换为36个召唤石");
    EXPECT_EQ(HeroGrowth::duplicateText(3, -1), "");
}

class HeroCardTest : public herotest::HeroScreenTest {
  protected:
    void SetUp() override {
        HeroScreenTest::SetUp();
        enterMainCity();
    }
};

// Runs the same reveal for a new and an owned hero. The owned one needs two presses: the first
// shows the message and sends no event, the second closes.
TEST_F(HeroCardTest, OkComesAfterTheRevealAndADuplicateSpendsTheFirstPressOnItsMessage) {
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "already owned" : "new");
        apptest::BusRecorder rec(*SystemUpdateDispatcher::getInstance(),
                                 {kUpdateHeroCardClosed, kUpdateHeroPopClosed});
        GetCharacterPopBox* box = GetCharacterPopBox::create(1);
        ASSERT_NE(box, nullptr);
        box->alreadyOwned = duplicate;
        // Keeps the popup alive through the presses, so that its widgets can still be read.
        eng::RefPtr<GetCharacterPopBox> held(box);
        app->showPopBox(box, false);
        engine->step(2);
        eng::ui::Widget* ok = find<eng::ui::Widget*>("Button_ok", box);
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->isVisible());
        EXPECT_FALSE(ok->isTouchEnabled());
        ASSERT_NE(box->getCard(), nullptr);
        // The reveal lasts 1 s, the fade 0.5 s more.
        engine->advance(1.2f);
        // At about 1.2 s the button is visible but still fading in, so it must not take touches
        // until 1.5 s.
        EXPECT_TRUE(ok->isVisible());
        EXPECT_FALSE(ok->isTouchEnabled());
        engine->advance(0.5f);
        EXPECT_TRUE(ok->isTouchEnabled());
        const int startStar = static_cast<int>(CCharacterDataBase::getCharacterBase(1)->m_startStar);
        for (const std::string& place : HeroGrowth::cardStarPlaces(startStar))
            EXPECT_NE(find(place, box)->getUserObject(), nullptr) << place;

        ASSERT_TRUE(tapNode(ok));
        engine->step(1);
        if (duplicate) {
            EXPECT_TRUE(rec.events.empty());
            EXPECT_EQ(textOf("Label_fragment", box),
                      HeroGrowth::duplicateText(startStar, CCharacterDataBase::getFragPieceCount(1)));
            ASSERT_TRUE(tapNode(ok));
            engine->step(1);
        }
        ASSERT_FALSE(rec.events.empty());
        EXPECT_EQ(rec.events.front(), std::to_string(kUpdateHeroCardClosed));
        // Let go before waiting, so that the test's own reference doesn't keep the popup alive
        // while the second event is due.
        held = nullptr;
        engine->advance(1.0f);
        ASSERT_EQ(rec.events.size(), 2u);
        EXPECT_EQ(rec.events.back(), std::to_string(kUpdateHeroPopClosed));
    }
}

}  // namespace
