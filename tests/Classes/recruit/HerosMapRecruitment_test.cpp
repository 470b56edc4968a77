// The map recruitment: its maps and the one chosen at the start, the portraits and the price of
// the chosen map, the time left, and the count asked for every 20 seconds, one request at a time.
#include "Classes/recruit/HerosMapRecruitment.h"

#include "Classes/recruit/HerosLotteryView.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "framework/core/Time.h"
#include "tests/Classes/recruit/RecruitScreenTest.h"

namespace recruittest {
namespace {

class HerosMapRecruitmentTest : public RecruitScreenTest {
  protected:
    // Enters the main city on each call, so a test opens the popup once. It returns the popup that
    // standing() finds, or nullptr when it could not be created.
    HerosMapRecruitment* open(const std::vector<tw::Kro::KroRouletteData>& list) {
        enterMainCity();
        HerosMapRecruitment* popup = HerosMapRecruitment::create(list);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        app->showPopBox(popup, true);
        return standing<HerosMapRecruitment>();
    }
    // Counts the slots that hold a portrait. The portrait is recognised by its tag, so other
    // children of a slot do not count, and a missing slot is passed over.
    int portraits(HerosMapRecruitment* popup) {
        int n = 0;
        for (int j = 0; j < HerosMapRecruitment::kPortraits; ++j)
            if (eng::Node* p = widget(popup, "Image_char_" + std::to_string(j)))
                n += p->getChildByTag(HerosMapRecruitment::kPortraitTag) != nullptr;
        return n;
    }
    // Counts the requests since the test began. No test here clears them, so the expected numbers
    // only grow.
    size_t counts() const { return sent<tw::Kro::KroGameServerGetMapRouletteCountCommand>().size(); }
};

// Five roulettes go in, but 1 and 2 belong to the bars, so the maps are 3, 4 and 5 at indexes 0 to
// 2. Map 3 is locked, which makes index 1, roulette 4, the choice at the start.
TEST_F(HerosMapRecruitmentTest, TheFirstOpenMapIsChosenAndEachChoiceReplacesThePortraits) {
    tw::Kro::KroRouletteData locked = Roulette(3, 0, 300, 1, 1), open4 = Roulette(4, 0, 320),
                             open5 = Roulette(5, 0, 350);
    // Six heroes for five portrait slots: the sixth has to be left out rather than looked up in a
    // slot that does not exist.
    open4.ids = {1, 2, 3, 4, 5, 6};
    open5.ids = {7, 8};
    info->recruitCountdownMs = 999;
    HerosMapRecruitment* popup = open({Roulette(1, 0, 1), Roulette(2, 0, 1), locked, open4, open5});
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getMaps().size(), 3u);
    EXPECT_EQ(popup->getSelected(), 1) << "the first map is locked";
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "Label_map_name"), "白虎地图");
    EXPECT_EQ(portraits(popup), 5) << "five of six heroes";
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "BitmapLabel_4"), "320");
    // A locked map keeps its button on screen but takes no touch, unlike the buttons without a
    // map, which are hidden.
    EXPECT_FALSE(widget(popup, "Button_map_0")->isTouchEnabled());
    for (int i = 3; i < 6; ++i) EXPECT_FALSE(visible(popup, "Button_map_" + std::to_string(i))) << i;
    EXPECT_FALSE(visible(popup, "Label_5")) << "less than a second left";

    ASSERT_TRUE(tapNode(widget(popup, "Button_map_2")));
    EXPECT_EQ(popup->getSelected(), 2);
    // Going from five portraits to two shows that the old ones are removed first; otherwise the
    // last three slots would still hold heroes of the map chosen before.
    EXPECT_EQ(portraits(popup), 2) << "a map of two heroes leaves three portraits empty";
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "BitmapLabel_4"), "350");
    EXPECT_FALSE(tapNode(widget(popup, "Button_map_0"))) << "a locked map takes no touch";
    EXPECT_EQ(popup->getSelected(), 2);

    // Recruiting opens the draw popup on the chosen map, which draws at once.
    ASSERT_TRUE(tapNode(widget(popup, "Button_18")));
    HerosLotteryView* lottery = standing<HerosLotteryView>();
    ASSERT_NE(lottery, nullptr);
    // Button index 2 stands for roulette 5, since the maps start at roulette 3.
    EXPECT_EQ(lottery->getRoulette().rouletteType, 5u);
    ASSERT_EQ(sent<tw::Kro::KroGameServerRouletteCommand>().size(), 1u);
    EXPECT_EQ(sent<tw::Kro::KroGameServerRouletteCommand>()[0]->rouletteType, 5u);
}

// The chosen index is -1 when there is no map, so whatever uses it must check before reading the
// map list. The recruit button still takes the tap and opens nothing.
TEST_F(HerosMapRecruitmentTest, WithoutMapsNothingIsChosenAndRecruitingDoesNothing) {
    HerosMapRecruitment* maps = open({Roulette(1, 0, 1), Roulette(2, 0, 1)});
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->getSelected(), -1);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(visible(maps, "Button_map_" + std::to_string(i))) << i;
    ASSERT_TRUE(tapNode(widget(maps, "Button_18")));
    // Gives a popup that was wrongly asked for a few frames to appear, so the check below does not
    // pass merely by being early.
    engine->step(5);
    EXPECT_EQ(popup<HerosLotteryView>(), nullptr);
}

// The timeline is: a request at 0 s, answered; the second at 20 s, left unanswered; nothing at 40
// s, where that one is given up; the third at 60 s.
TEST_F(HerosMapRecruitmentTest, TheCountIsAskedAtOnceAndEveryTwentySecondsOneAtATimeAndALostAnswerIsGivenUp) {
    // Two hours, far longer than the minute or so this test advances, so the recruitment does not
    // run out while the polling is checked.
    info->recruitCountdownMs = 7200000;
    info->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
    HerosMapRecruitment* popup = open({Roulette(3, 0, 300)});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(counts(), 1u);
    // The count reads 0 until the first answer arrives.
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "BitmapLabel_5"), "0");
    EXPECT_TRUE(visible(popup, "Label_5"));
    tw::Kro::KroGetMapRouletteCountEvent count;
    count.mapCount = 12;
    answer(count);
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "BitmapLabel_5"), "12");

    // The extra 0.05 s carries over, so this and the later steps of 20 s each end just past a due
    // time rather than exactly on it.
    engine->advance(20.05f);
    EXPECT_EQ(counts(), 2u);
    engine->advance(20.0f);
    EXPECT_EQ(counts(), 2u) << "the last one is still out";
    engine->advance(20.0f);
    EXPECT_EQ(counts(), 3u) << "never answered: polling goes on";

    // The player model copies the record on this code before the popup hears it.
    info->diamond = 77;
    player->m_diamond = 77;
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdatePlayerInfo);
    EXPECT_EQ(NamedWidgets::getText(popup->getChildren().at(0), "Label_17"), "77");
}

}  // namespace
}  // namespace recruittest
