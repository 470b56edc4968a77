// The recruitment bar: hidden bars until the roulette list, badges until a roulette's first draw,
// red spots while a free draw is due, the map recruitment's countdown, and what each bar opens.
#include "Classes/recruit/HerosLotteryView.h"
#include "Classes/recruit/HerosMapRecruitment.h"
#include "tests/Classes/recruit/RecruitScreenTest.h"

namespace recruittest {
namespace {

using HerosBarViewTest = RecruitScreenTest;

TEST_F(HerosBarViewTest, OnlyTheBackButtonShowsUntilTheListArrivesThenTheBadgesFollowTheDrawMarks) {
    info->recruitCountdownMs = 0;
    HerosBarView* bar = openBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(sent<tw::Kro::KroGameServerGetRouletteListCommand>().size(), 1u);
    for (const char* name : {"Button_bar01", "Button_bar02", "Button_bar03"})
        EXPECT_FALSE(visible(bar, name)) << name;
    EXPECT_TRUE(visible(bar, "Button_back"));

    answerList({Roulette(1, 5, 10000, 0), Roulette(2, 0, 280, 1)});
    for (const char* name : {"Button_bar01", "Button_bar02", "Button_bar03"})
        EXPECT_TRUE(visible(bar, name)) << name;
    EXPECT_TRUE(visible(bar, "Image_9")) << "roulette 1 never drawn";
    EXPECT_FALSE(visible(bar, "Image_43"));
    // Roulette 1 has free draws and no wait: its red spot shows; roulette 2 waits for its refill.
    EXPECT_TRUE(visible(widget(bar, "Button_bar01"), "Image_redspot"));
    EXPECT_FALSE(visible(widget(bar, "Button_bar02"), "Image_redspot"));
    EXPECT_EQ(player->m_barCountdown[1], 3600u);

    // A failed draw reply changes nothing; a successful first draw takes the badge away.
    answerDraw(1, {}, 1);
    tw::Kro::KroRouletteEvent refused;
    refused.playType = 2;
    refused.playTail = 0;
    answer(refused, -10);
    EXPECT_FALSE(visible(bar, "Image_43"));
    EXPECT_FALSE(visible(bar, "Image_9")) << "drawn once now";
    EXPECT_EQ(bar->getRoulettes()[1].shortD, 1u);

    // The refill countdown reaching 0 shows roulette 2's spot at once.
    player->m_barCountdown[1] = 1;
    player->countdown(1.0f);
    engine->step(1);
    EXPECT_TRUE(visible(widget(bar, "Button_bar02"), "Image_redspot"));
}

TEST_F(HerosBarViewTest, TheMapCountdownShowsFromOneWholeSecond) {
    HerosBarView* bar = openBar();
    ASSERT_NE(bar, nullptr);
    answerList({Roulette(1, 5, 10000, 0), Roulette(2, 0, 280)});
    struct Case {
        int64_t ms;
        bool shown;
        const char* text;
    } cases[] = {{0, false, ""}, {999, false, ""}, {1000, true, "00:00:01"}, {90061000, true, "1天后"}};
    for (const Case& c : cases) {
        info->recruitCountdownMs = c.ms;
        bar->updateMapTime();
        EXPECT_EQ(visible(bar, "Image_kuang"), c.shown) << c.ms;
        EXPECT_EQ(visible(bar, "Image_biao"), c.shown) << c.ms;
        if (c.shown) {
            EXPECT_EQ(NamedWidgets::getText(widget(bar, "Button_bar03"), "BitmapLabel_9"), c.text);
        }
    }
}

TEST_F(HerosBarViewTest, TheBarsOpenTheirRouletteWithTheWholeListAndTheMapsOnlyWhileTheyRun) {
    HerosBarView* bar = openBar();
    ASSERT_NE(bar, nullptr);
    answerList({Roulette(1, 5, 10000, 0), Roulette(2, 0, 280), Roulette(3, 0, 300)});
    ASSERT_TRUE(tap("Button_bar02"));
    HerosLotteryView* lottery = standing<HerosLotteryView>();
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(lottery->getRoulette().rouletteType, 2u);
    lottery->close(true);
    engine->step(2);

    // Below the feature's level the map recruitment opens only while it runs.
    player->m_level = 10;
    info->recruitCountdownMs = 0;
    ASSERT_TRUE(tap("Button_bar03"));
    engine->step(5);
    EXPECT_EQ(popup<HerosMapRecruitment>(), nullptr) << "the map recruitment is over";
    EXPECT_EQ(lastToast(), "限时招募将在15级开放");
    info->recruitCountdownMs = 60000;
    ASSERT_TRUE(tap("Button_bar03"));
    HerosMapRecruitment* maps = standing<HerosMapRecruitment>();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->getMaps().size(), 1u);
    maps->close(true);
    engine->step(2);

    ASSERT_TRUE(tap("Button_back"));
    EXPECT_TRUE(runUntil([&] { return popup<HerosBarView>() == nullptr; }, 120));
}

}  // namespace
}  // namespace recruittest
