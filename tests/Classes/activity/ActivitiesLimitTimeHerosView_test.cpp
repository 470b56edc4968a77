// The limited-time heroes page on GameApp over the sample package: waiting for its state, the
// gallery, the ranking and prizes, the draws, the chest and the free draw's countdown, with the
// answers handed in as the service delivers them.
#include "Classes/activity/ActivitiesLimitTimeHerosView.h"

#include <gtest/gtest.h>

#include "Classes/activity/ActivityRules.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/activity/ActivitiesScreenTest.h"

namespace {

using namespace activitytest;
using tw::Kro::KroActivityForLimitTimeHerosNotify;
using tw::Kro::KroActivityForLimitTimeHerosResEvent;
using tw::Kro::KroActivityLimitTimeHeroInfo;
using tw::Kro::KroGameServerActivityForLimitTimeHerosCommand;
using tw::Kro::KroGameServerActivityRouletteCommand;

constexpr uint32_t kActivity = 12;
// The gallery test first asserts that this id has no character definition; choose another if the
// data ever gains it.
constexpr uint32_t kNoSuchHero = 9999;

// Plays the server for the page. openPage comes first, as it sets the view and selects the
// activity; then answerOffer hands in heroes and prizes, and push hands in the state that makes
// the page draw them.
class LimitTimeHerosViewTest : public ActivitiesViewTest {
  protected:
    // The popup on the page, its first request sent.
    ActivitiesLimitTimeHerosView* openPage(uint32_t firstValue = 1) {
        view = open();
        if (!view) return nullptr;
        deliverList({activityOf(kActivity, ActivityRules::TypeLimitTimeHeroes, {{120, 0, firstValue}}),
                     activityOf(3, 4, {{30, 1, 5}})});
        // The extra 0.05 s carries the clock past the delay, so the request has gone out before
        // the test continues.
        engine->advance(ActivitiesLimitTimeHerosView::kFirstRequestDelay + 0.05f);
        noAnswer();
        return page<ActivitiesLimitTimeHerosView>(view);
    }
    void answerOffer(std::vector<uint32_t> heroes, std::vector<tw::Kro::KroLimitTimeHeroPrizeInfo> prizes) {
        KroActivityForLimitTimeHerosResEvent event;
        event.heroIds = std::move(heroes);
        event.prizes = std::move(prizes);
        answer(event);
    }
    // Builds a full state in which only the free draws, the chest's task state and the wait for
    // the next free draw vary. The fixed values are the ones the tests read back, such as cost 88
    // and task 41.
    tw::Ref<KroActivityLimitTimeHeroInfo> state(uint32_t freeDraws, uint16_t chest = 1, float freeWait = 0) {
        tw::Ref<KroActivityLimitTimeHeroInfo> info(new KroActivityLimitTimeHeroInfo());
        info->activityTimeLeft = 7200;
        info->playTimeLeft = freeWait;
        info->cost = 88;
        info->task = new KroActivityTask();
        info->task->taskId = 41;
        info->task->state = chest;
        info->playInfo = "ten points a draw";
        // Ranks count from zero here and from one on the page: 4 is shown as "5", and rank 1 in
        // the list below as "2.".
        info->ownRank = 4;
        info->ownScore = 30;
        info->playCount = freeDraws;
        info->rankDotted = 1;
        info->topList = {{0, 90, "abc"}, {1, 60, "def"}};
        return info;
    }
    void push(const tw::Ref<KroActivityLimitTimeHeroInfo>& info) {
        KroActivityForLimitTimeHerosNotify event;
        event.info = info;
        answer(event);
    }
    Widget* named(Widget* root, const char* name) { return Helper::seekWidgetByName(root, name); }
    // The entry is a position in the menu list, not an activity id. The view must already be open.
    Widget* menuDot(size_t entry) {
        auto* menu = Helper::seekByName<eng::ui::ListView*>(view->getRoot(), "ListView_menu");
        return named(menu->getItems().at(entry), "Image_redspot");
    }

    // Null until openPage has run.
    ActivitiesView* view = nullptr;
};

// Follows the page through three stages: opened without a state, given an offer, then given a
// state. It then pushes a second state to see what a refresh changes and what it leaves.
TEST_F(LimitTimeHerosViewTest, ThePageWaitsForItsStateThenShowsItWithTheFirstTaskFollowingTheFreeDraws) {
    ActivitiesLimitTimeHerosView* p = openPage(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(1, count<KroGameServerActivityForLimitTimeHerosCommand>()) << "asked once, after 0.2 s";
    EXPECT_EQ("0/1", text(p, "Label_ci"));
    EXPECT_FALSE(named(p, "Button_box")->isVisible());
    // The tap itself must land; it is the page that holds the draw back, so no roulette command is
    // counted.
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_free"));
    EXPECT_EQ(0, count<KroGameServerActivityRouletteCommand>()) << "nothing before the state";

    // Two prize groups with two and one entries give three rows in the list: a, b and c.
    answerOffer({4, 5, kNoSuchHero}, {{"rank", {"a", "b"}}, {"score", {"c"}}});
    EXPECT_EQ("0/1", text(p, "Label_ci")) << "an offer alone redraws nothing";
    push(state(1));
    EXPECT_EQ("1/1", text(p, "Label_ci"));
    // The page writes the free draws into the activity's own first task: one draw makes it
    // claimable, which also lights the red dot in the menu.
    EXPECT_EQ(ActivityRules::StateClaimable, p->getActivity()->tasks[0]->state);
    EXPECT_TRUE(menuDot(0)->isVisible());
    EXPECT_EQ("88", text(p, "BitmapLabel_cost_count"));
    EXPECT_EQ("5", text(p, "Label_self_top"));
    EXPECT_EQ("30", text(p, "Label_self_score"));
    EXPECT_EQ("ten points a draw", text(p, "Label_play_info"));
    auto* ranking = Helper::seekByName<eng::ui::ListView*>(p, "ListView_toplist");
    ASSERT_EQ(2u, ranking->getItems().size());
    EXPECT_EQ("2.", text(ranking->getItem(1), "Label_top"));
    EXPECT_EQ("60", text(ranking->getItem(1), "Label_score"));
    EXPECT_EQ("def", text(ranking->getItem(1), "Label_name"));
    EXPECT_FALSE(p->getRoot()->getChildByName("Panel_toplist_item")->isVisible()) << "the template";
    auto* prizes = Helper::seekByName<eng::ui::ListView*>(p, "ListView_prize_list");
    ASSERT_EQ(3u, prizes->getItems().size());
    // Row 1 is "b", the second entry of the "rank" group, and this label is hidden on it.
    EXPECT_FALSE(named(prizes->getItem(1), "Label_49_0")->isVisible());
    EXPECT_EQ("b", text(prizes->getItem(1), "Label_44"));

    // No free draw left: no red dot; a refresh without a new offer keeps the prizes as drawn.
    push(state(0));
    // The same task goes back to nothing to claim, so the dot must go out as well as the count
    // drop.
    EXPECT_EQ("0/1", text(p, "Label_ci"));
    EXPECT_EQ(ActivityRules::StateNothingToClaim, p->getActivity()->tasks[0]->state);
    EXPECT_FALSE(menuDot(0)->isVisible());
    EXPECT_EQ(3u, prizes->getItems().size());
    EXPECT_EQ("c", text(prizes->getItem(2), "Label_44"));
}

// Walks the gallery over three offered heroes, the last without a definition, then shrinks the
// offer to one hero and to none.
TEST_F(LimitTimeHerosViewTest, TheGalleryShowsItsHeroesBetweenTheArrows) {
    ActivitiesLimitTimeHerosView* p = openPage();
    ASSERT_NE(p, nullptr);
    answerOffer({4, 5, kNoSuchHero}, {});
    push(state(1));
    const CCharacterDataBase* fourth = CCharacterDataBase::getCharacterBase(4);
    const CCharacterDataBase* fifth = CCharacterDataBase::getCharacterBase(5);
    ASSERT_TRUE(fourth && fifth);
    // A precondition of the steps below: they need two known heroes and one unknown.
    ASSERT_EQ(nullptr, CCharacterDataBase::getCharacterBase(static_cast<int>(kNoSuchHero)));
    EXPECT_EQ(fourth->m_name, text(p, "Label_63"));
    auto* card = Helper::seekByName<eng::ui::ImageView*>(p, "Image_char");
    EXPECT_FLOAT_EQ(1.5f, card->getScaleX()) << "the sample world holds hero 4's card";
    EXPECT_FALSE(named(p, "mapselect_left")->isVisible());
    EXPECT_TRUE(named(p, "mapselect_right")->isVisible());

    const char* right = "ActivitiesView/ListView_content/0/mapselect_right";
    ASSERT_TRUE(tap(right));
    EXPECT_EQ(fifth->m_name, text(p, "Label_63"));
    // The second tap moves the index from 1 to 2, the unknown hero. The index counts it, but the
    // name stays that of hero 5.
    ASSERT_TRUE(tap(right));
    EXPECT_EQ(2, p->getGalleryIndex());
    EXPECT_EQ(fifth->m_name, text(p, "Label_63")) << "a hero without a definition leaves the gallery";
    EXPECT_FALSE(named(p, "mapselect_right")->isVisible());
    // The handler is called directly because the arrow is hidden by now. This checks the handler's
    // own limit: with three heroes the index stays at 2.
    p->onButtonTouchEvent(named(p, "mapselect_right"), Widget::TouchEventType::ENDED);
    EXPECT_EQ(2, p->getGalleryIndex());
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/mapselect_left"));
    EXPECT_EQ(1, p->getGalleryIndex());

    // A shorter offer keeps the index on its last hero; without heroes both arrows go.
    answerOffer({5}, {});
    // The push is needed because an offer is drawn only with the next state. The index was 1 and
    // one hero is left, so it drops to 0.
    push(state(1));
    EXPECT_EQ(0, p->getGalleryIndex());
    EXPECT_EQ(fifth->m_name, text(p, "Label_63"));
    answerOffer({}, {});
    push(state(1));
    EXPECT_FALSE(named(p, "mapselect_left")->isVisible());
    EXPECT_FALSE(named(p, "mapselect_right")->isVisible());
}

// Checks what each button sends or opens, and how the chest looks when claimed, claimable and
// claimed again.
TEST_F(LimitTimeHerosViewTest, DrawsChestAndRulesGoToTheServerOrTheirPopups) {
    ActivitiesLimitTimeHerosView* p = openPage();
    ASSERT_NE(p, nullptr);
    answerOffer({4}, {});
    // A claimed chest stays visible but dimmed and untouchable, unlike state 1 in the first test,
    // which hides it.
    push(state(1, ActivityRules::StateClaimed));
    Widget* box = named(p, "Button_box");
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isBright());
    EXPECT_FALSE(box->isTouchEnabled());

    const struct {
        const char* button;
        uint8_t kind;
    } draws[] = {{"Button_free", 1}, {"Button_once", 2}};
    // Both buttons send the same command for the same activity; only playKind tells a free draw
    // (1) from a single one (2).
    for (const auto& d : draws) {
        ASSERT_TRUE(tap(std::string("ActivitiesView/ListView_content/0/") + d.button));
        auto* sent = last<KroGameServerActivityRouletteCommand>();
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(kActivity, sent->activityId) << d.button;
        EXPECT_EQ(d.kind, sent->playKind) << d.button;
        noAnswer();
    }
    tw::Kro::KroActivityRouletteEvent won;
    won.rewards = {{2, 4, 5}};
    answer(won);
    ASSERT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    // Closed before the claim, since a popup left open here could satisfy the check for the
    // claim's own popup.
    popup<AwardItemsMessagePopBox>()->close(true);
    engine->step(2);

    // The box pointer is used across pushes, so this also relies on a refresh updating the widget
    // in place.
    push(state(1, ActivityRules::StateClaimable));
    EXPECT_TRUE(box->isTouchEnabled());
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_box"));
    auto* claimSent = last<tw::Kro::KroGameServerGetEnergyCommand>();
    ASSERT_NE(claimSent, nullptr);
    EXPECT_EQ(kActivity, claimSent->activityId);
    // The chest is claimed by its task's id, the 41 set in state().
    EXPECT_EQ(41u, claimSent->rewardEntryId);
    answerClaim({{5, 0, 5000}});
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    // The answer to the claim alone dims the chest; no new state is pushed in between.
    EXPECT_FALSE(box->isBright()) << "claimed";
    EXPECT_FALSE(box->isTouchEnabled());
    popup<AwardItemsMessagePopBox>()->close(true);
    engine->step(2);

    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_rule"));
    EXPECT_NE(popup<HelpTipPopBox>(), nullptr);
}

// Runs a 3.2 s wait in three steps: 3.0 s leaves 0.2 s to go, 0.4 s more passes the end, and a
// further 2.0 s shows that the request is not repeated.
TEST_F(LimitTimeHerosViewTest, TheFreeDrawCountdownAsksForAFreshStateOnceItRunsOut) {
    ActivitiesLimitTimeHerosView* p = openPage();
    ASSERT_NE(p, nullptr);
    answerOffer({4}, {});
    push(state(0, 1, 3.2f));
    EXPECT_TRUE(named(p, "Image_play_time_down")->isVisible());
    // Opening the page has already sent a request, so the later counts are compared with this one.
    const int asked = count<KroGameServerActivityForLimitTimeHerosCommand>();
    engine->advance(3.0f);
    EXPECT_EQ(asked, count<KroGameServerActivityForLimitTimeHerosCommand>());
    EXPECT_TRUE(named(p, "Image_play_time_down")->isVisible());
    engine->advance(0.4f);
    EXPECT_EQ(asked + 1, count<KroGameServerActivityForLimitTimeHerosCommand>());
    // The countdown is hidden as soon as it runs out, without waiting for the new state.
    EXPECT_FALSE(named(p, "Image_play_time_down")->isVisible());
    engine->advance(2.0f);
    EXPECT_EQ(asked + 1, count<KroGameServerActivityForLimitTimeHerosCommand>()) << "asked once";
    EXPECT_EQ(Tools::getTimeDownString(0), text(p, "Label_play_time_down"));
    // 5.4 s have passed in all, so 7200 is down to 7194.6 and is shown as 7194: the activity's own
    // clock keeps running after the free draw's has stopped at zero.
    EXPECT_EQ(Tools::getTimeDownString(7194), text(p, "Label_activity_time_down"));
}

}  // namespace
