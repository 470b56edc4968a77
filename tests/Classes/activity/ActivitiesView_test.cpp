// The activities popup on GameApp over the sample package: the menu from the list, the task pages'
// claim flow, the wheel's spin and the lucky draw, with the answers handed in as the service
// delivers them.
#include "Classes/activity/ActivitiesView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/activity/ActivitiesDrawViews.h"
#include "Classes/activity/ActivitiesExchangeItemView.h"
#include "Classes/activity/ActivitiesFrameRowViews.h"
#include "Classes/activity/ActivitiesOfferViews.h"
#include "Classes/activity/ActivitiesTaskListViews.h"
#include "Classes/activity/ActivityRules.h"
#include "Classes/activity/ActivityScreens.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "apps/headless/player/PlayerScript.h"
#include "apps/headless/player/ScreenPlayer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/activity/ActivitiesScreenTest.h"

namespace {

using namespace activitytest;
using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroActivityInfo;
using tw::Kro::KroActivityList;
using tw::Kro::KroActivityTask;
using tw::Kro::KroMailAttachment;

TEST_F(ActivitiesViewTest, TheMenuShowsTheListAndTheWaitingLayerGoesWithTheAnswer) {
    // 99 matches none of the three delivered types, so the first entry must be selected and the
    // remembered value must survive.
    ActivitiesView::s_eActivityType = 99;  // not in the list: kept for the next opening
    ActivitiesView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(ActivitiesView::m_bInActivityView);
    EXPECT_TRUE(GameAppHooks::activitiesViewOpen());
    EXPECT_EQ(1, count<tw::Kro::KroGameServerActivityListCommand>());
    EXPECT_TRUE(view->isWaiting());
    EXPECT_FALSE(view->getRoot()->isVisible());

    // Only the second activity has a task in state 2, so it alone earns the red dot; claimed (3)
    // and state 1 tasks earn none, and neither does an activity with no tasks.
    deliverList(
        {activityOf(1, 2, {{11, 3, 1}, {12, 1, 1}}), activityOf(2, 4, {{21, 2, 1}}), activityOf(3, 20, {})});
    EXPECT_FALSE(view->isWaiting());
    EXPECT_TRUE(view->getRoot()->isVisible());
    auto* menu = Helper::seekByName<eng::ui::ListView*>(view->getRoot(), "ListView_menu");
    ASSERT_EQ(3u, menu->getItems().size());
    const bool dots[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dots[i], Helper::seekWidgetByName(menu->getItem(i), "Image_redspot")->isVisible()) << i;
        // Image_28 marks the selected entry, which is the first one here.
        EXPECT_EQ(i == 0, Helper::seekWidgetByName(menu->getItem(i), "Image_28")->isVisible()) << i;
    }
    // The first entry has type 2, which opens the cost page.
    EXPECT_NE(page<ActivitiesCostDiamondView>(view), nullptr);
    EXPECT_EQ(99, ActivitiesView::s_eActivityType);

    // An unknown type gets the common page with the activity's name.
    ASSERT_TRUE(tap("ActivitiesView/ListView_menu/2"));
    engine->step(1);
    auto* common = page<ActivitiesCommonView>(view);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ("act", text(common, "Label_act_name"));
    EXPECT_FALSE(Helper::seekWidgetByName(common, "Image_title")->isVisible());
    // A list without the selected entry falls back to the first.
    deliverList({activityOf(5, 9, {})});
    // Entry 2 was selected and the new list has a single entry, so the old index would point past
    // its end.
    EXPECT_EQ(0, view->getSelectedIndex());

    view->close(true);
    // The flag is read two frames after close(), once the popup has had time to go.
    engine->step(2);
    EXPECT_FALSE(ActivitiesView::m_bInActivityView);
}

TEST_F(ActivitiesViewTest, AnUnansweredListDoesNotLeaveTheWaitingLayerBehind) {
    ActivitiesView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isWaiting());
    // The counted reference keeps the layer alive after the popup lets go of it, so its parent can
    // still be asked for below.
    eng::RefPtr<eng::Node> layer(view->getWaitingLayer());
    // The layer hangs on the scene and not on the popup, so removing the popup's own nodes would
    // not take it along.
    EXPECT_EQ(GameApp::getTopScene(), layer->getParent());
    // Half a second past the limit, so that the timeout has surely run out.
    engine->advance(ActivitiesView::kWaitingTimeout + 0.5f);
    EXPECT_FALSE(view->isWaiting());
    EXPECT_EQ(nullptr, layer->getParent());

    // Closed before any answer: the layer goes with the popup.
    view->close(true);
    engine->step(2);
    // The second opening must wait again, although the first one already ran into its timeout.
    view = open();
    ASSERT_TRUE(view && view->isWaiting());
    layer = view->getWaitingLayer();
    view->close(true);
    engine->step(2);
    EXPECT_EQ(nullptr, popup<ActivitiesView>());
    EXPECT_EQ(nullptr, layer->getParent());
}

TEST_F(ActivitiesViewTest, AClaimedTaskMovesBehindTheOthersEvenWhenTheListWasReplacedMeanwhile) {
    ActivitiesView* view = open();
    // Sorting gives 12, 13, 14, 15, 11: the one claimed task goes behind and the rest keep their
    // order. The row indexes below follow this order and not the delivered one.
    deliverList({activityOf(1, 2, {{11, 3, 1}, {12, 2, 1}, {13, 1, 1}, {14, 2, 1}, {15, 1, 1}})});
    auto* p = page<ActivitiesCostDiamondView>(view);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ("活动时间：永久", text(p, "Label_17"));
    // The rows come one by one, claimed last.
    EXPECT_EQ(1u, rows(p)->getItems().size());
    engine->advance(0.3f);
    ASSERT_EQ(5u, rows(p)->getItems().size());
    // Row 0 is task 12 (claimable), row 1 is task 13 (state 1, button locked) and row 4 is task 11
    // (claimed).
    EXPECT_TRUE(Helper::seekWidgetByName(rows(p)->getItem(0), "Button_get")->isTouchEnabled());
    EXPECT_FALSE(Helper::seekWidgetByName(rows(p)->getItem(1), "Button_get")->isTouchEnabled());
    EXPECT_TRUE(Helper::seekWidgetByName(rows(p)->getItem(4), "Image_had_get")->isVisible());

    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/ListView_content_list/0/Button_get"));
    EXPECT_EQ(12u, claimedTask());
    // The claim names the activity as well as the task, so both ids have to match.
    EXPECT_EQ(1u, last<tw::Kro::KroGameServerGetEnergyCommand>()->activityId);

    // The service's list is replaced before the answer: the page's records outlive it.
    setList({activityOf(1, 2, {{11, 3, 1}})});
    answerClaim({{5, 0, 100}});
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    std::vector<uint32_t> order;
    for (const auto& t : p->getActivity()->tasks) order.push_back(t->taskId);
    // Task 12 turns claimed while it stands first, and the stable sort then puts it ahead of 11,
    // which was already behind: 13, 14, 15, 12, 11.
    EXPECT_EQ((std::vector<uint32_t>{13, 14, 15, 12, 11}), order);
    // The rows are refilled over several frames after the claim, so leftovers of the old fill
    // would show up as more than five.
    engine->advance(0.3f);
    EXPECT_EQ(5u, rows(p)->getItems().size()) << "each task once";
}

TEST_F(ActivitiesViewTest, TheWheelSpinsOntoItsSectorAndLocksThePopupMeanwhile) {
    ActivitiesView* view = open();
    deliverList({activityOf(7, 13, {{71, 1, 100}}), activityOf(8, 4, {})});
    auto* wheel = page<ActivitiesRotaryTableView>(view);
    ASSERT_NE(wheel, nullptr);
    // The price is values[0] of the wheel's first task.
    EXPECT_EQ("100", text(wheel, "BitmapLabel_price"));
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_choujiang"));
    EXPECT_EQ(71u, claimedTask());
    noAnswer();
    // Counted before the answer, so that the list request made after the spin can be told from the
    // one made at opening.
    const int lists = count<tw::Kro::KroGameServerActivityListCommand>();

    // 250 won at a price of 100 is 25 tenths, which is sector 2, so the wheel has somewhere to
    // stop and begins to spin.
    answerClaim({{6, 0, 250}});
    EXPECT_TRUE(wheel->isSpinning());
    EXPECT_FALSE(view->areButtonsEnabled());
    // The winnings are held back while the wheel turns, as showing them now would give away the
    // result.
    EXPECT_EQ(nullptr, popup<AwardItemsMessagePopBox>());
    // The entry is found on the screen and pressed, but the selection must stay: changing the page
    // here would remove the spinning wheel.
    ASSERT_TRUE(tapResult("ActivitiesView/ListView_menu/1").found);
    EXPECT_EQ(0, view->getSelectedIndex()) << "the menu is locked";
    // A little past the spin's length, so that its last step has run.
    engine->advance(ActivitiesRotaryTableView::kSpinSeconds + 0.2f);
    EXPECT_FALSE(wheel->isSpinning());
    EXPECT_TRUE(view->areButtonsEnabled());
    // Sector 2 rests at 343 - 2 * 36 = 271 degrees, and the angle is kept in the static for the
    // next wheel.
    EXPECT_EQ(271, ActivitiesRotaryTableView::m_nRotate);
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    EXPECT_EQ(lists + 1, count<tw::Kro::KroGameServerActivityListCommand>());
}

TEST_F(ActivitiesViewTest, WinningsWithoutASectorAreShownAndAPageGoneMidSpinUnlocksThePopup) {
    // 170 at a price of 100 is 17 tenths, which no sector carries, and a price of 0 gives no ratio
    // at all.
    const struct {
        uint32_t price;
        uint32_t won;
    } unmatched[] = {{100, 170}, {0, 300}};
    for (const auto& c : unmatched) {
        ActivitiesView* view = open();
        deliverList({activityOf(7, 13, {{71, 1, c.price}})});
        auto* wheel = page<ActivitiesRotaryTableView>(view);
        ASSERT_NE(wheel, nullptr);
        const int lists = count<tw::Kro::KroGameServerActivityListCommand>();
        // With no sector to stop on there is no spin, so the award popup and the new list request
        // must come straight from the answer and not from the end of an animation.
        answerClaim({{6, 0, c.won}});
        EXPECT_FALSE(wheel->isSpinning()) << c.price;
        EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr) << c.price;
        EXPECT_EQ(lists + 1, count<tw::Kro::KroGameServerActivityListCommand>()) << c.price;
        // The award popup and the activities popup are both closed, so that the second case opens
        // its own and doesn't find those of the first.
        popup<AwardItemsMessagePopBox>()->close(true);
        view->close(true);
        engine->step(2);
    }

    ActivitiesView* view = open();
    deliverList({activityOf(7, 13, {{71, 1, 100}})});
    // 300 at a price of 100 does match a sector, so this time the wheel spins and the popup locks.
    answerClaim({{6, 0, 300}});
    ASSERT_FALSE(view->areButtonsEnabled());
    deliverList({activityOf(7, 13, {{71, 1, 100}})});  // a new list replaces the spinning page
    // The spin that would have unlocked the popup is gone with its page, so the replacement itself
    // has to give the buttons back.
    EXPECT_TRUE(view->areButtonsEnabled());
    // The page is looked up anew, because the wheel that was spinning has been replaced.
    EXPECT_FALSE(page<ActivitiesRotaryTableView>(view)->isSpinning());
}

TEST_F(ActivitiesViewTest, TheLuckyDrawShowsItsPriceOrItsFreeDrawsAndAtMostFourteenPrizes) {
    ActivitiesView* view = open();
    // For this type values[0] is the number of free draws and values[1] the price of a paid one.
    tw::Ref<KroActivityInfo> draw = activityOf(9, 14, {{91, 1, 2}});
    draw->tasks[0]->values[1] = 50;
    // Twenty prizes are more than the fourteen slots, numbered 0 to 13, so the surplus must be
    // dropped without touching a slot that isn't there.
    draw->tasks[0]->rewards.assign(20, KroMailAttachment{5, 0, 10});
    deliverList({draw});
    auto* p = page<ActivitiesLuckyPrizeView>(view);
    ASSERT_NE(p, nullptr);
    // Free draws take precedence: the labels show the 2 draws left although a price of 50 is set
    // as well.
    EXPECT_EQ("免费", text(p, "Label_count_title"));
    EXPECT_EQ("2", text(p, "Label_count"));
    // The first and the last slot are checked, and each must hold exactly one icon; a surplus
    // prize placed over an earlier one would make it two.
    for (const char* slot : {"Image_daoju0", "Image_daoju13"}) {
        int icons = 0;
        // Only item icons are counted, as a slot may have other children of its own.
        for (eng::Node* child : Helper::seekWidgetByName(p, slot)->getChildren())
            icons += dynamic_cast<BagItemIconWidget*>(child) != nullptr;
        EXPECT_EQ(1, icons) << slot;
    }

    // With values[0] at 0 the same labels switch to the diamond price from values[1].
    tw::Ref<KroActivityInfo> paid = activityOf(9, 14, {{91, 1, 0}});
    paid->tasks[0]->values[1] = 50;
    deliverList({paid});
    p = page<ActivitiesLuckyPrizeView>(view);
    EXPECT_EQ("钻石", text(p, "Label_count_title"));
    EXPECT_EQ("50", text(p, "Label_count"));
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_choujiang"));
    EXPECT_EQ(91u, claimedTask());
    const int lists = count<tw::Kro::KroGameServerActivityListCommand>();
    answerClaim({{5, 0, 10}});
    EXPECT_NE(popup<AwardItemsMessagePopBox>(), nullptr);
    // The draw asks for the list again, so that the count or price on the page follows the server.
    EXPECT_EQ(lists + 1, count<tw::Kro::KroGameServerActivityListCommand>());
}

}  // namespace

namespace {

TEST_F(ActivitiesViewTest, AnExchangeIsJudgedOnItsShownMaterialsAndSpendsThemAll) {
    ActivitiesView* view = open();
    // Here values[0] is the number of exchanges left, so row 61 has one and is used up by a single
    // claim.
    tw::Ref<KroActivityInfo> exchange = activityOf(6, 6, {{61, 2, 1}, {62, 2, 3}, {63, 1, 2}});
    // Row 61: five materials, the four shown owned, the fifth (not shown) short; row 62 lacks its
    // second.
    for (uint32_t j = 0; j < 4; ++j) exchange->tasks[0]->exchangeItems.push_back({0, 201, 2, 5 + j});
    exchange->tasks[0]->exchangeItems.push_back({0, 205, 2, 1});
    // The first material is plentiful (9 for 1), while the second needs 4 and has 3. One short
    // material is enough to lock the row.
    exchange->tasks[1]->exchangeItems = {{0, 201, 1, 9}, {0, 202, 4, 3}};
    deliverList({exchange});
    auto* p = page<ActivitiesExchangeItemView>(view);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(3u, rows(p)->getItems().size());
    Widget* lacking = Helper::seekWidgetByName(rows(p)->getItem(1), "Button_get");
    // A claimable row that lacks material keeps its button visible but doesn't take touches, so
    // being short looks different from being claimed.
    EXPECT_TRUE(lacking->isVisible());
    EXPECT_FALSE(lacking->isTouchEnabled());
    EXPECT_EQ(nullptr, Helper::seekNodeByName(rows(p)->getItem(0), "Image_item_icon_5"));

    // Row 61 can be pressed although its fifth material is short, because only the shown ones are
    // judged.
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/ListView_content_list/0/Button_get"));
    EXPECT_EQ(61u, claimedTask());
    answerClaim({{5, 0, 10}});
    const tw::Kro::KroActivityTask& done = *p->getActivity()->tasks.back();
    EXPECT_EQ(61u, done.taskId) << "its last exchange used: claimed, last";
    EXPECT_EQ(ActivityRules::StateClaimed, done.state);
    // Each shown material loses the 2 it needs: 5, 6, 7 and 8 become 3, 4, 5 and 6.
    for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(3 + j, done.exchangeItems[j].param) << j;
    // The fifth owns 1 and needs 2. An unsigned subtraction would wrap to a huge number, so the
    // amount stops at 0.
    EXPECT_EQ(0u, done.exchangeItems[4].param) << "never below nothing";
    EXPECT_TRUE(Helper::seekWidgetByName(rows(p)->getItem(2), "Image_had_get")->isVisible());
}

}  // namespace

namespace {

// The program's script fragment, played from a stand-in main city whose requests are answered
// as the in-repo server answers them (its list: the gifts, the wheel, the accumulation, the
// limited-time heroes).
TEST_F(ActivitiesViewTest, TheScriptFragmentPlaysFromTheMainCity) {
    eng::ui::Button* button = eng::ui::Button::create();
    button->setName("Button_activity");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(eng::Size(100, 60));
    button->setPosition(eng::Vec2(80, 60));
    button->setTouchEnabled(true);
    button->addTouchEventListener([this](eng::Ref*, Widget::TouchEventType t) {
        // Only the release opens the popup; reacting to the press as well would open it twice.
        if (t == Widget::TouchEventType::ENDED) app->jumpView(PlayerDatas::ViewActivities, true, false);
    });
    GameApp::getTopScene()->addChild(button);

    // The state of the limited-time heroes arrives as a notification of its own. The task must be
    // set too, as the notification also carries the chest's state.
    auto pushFreeDraws = [this](uint32_t draws) {
        tw::Kro::KroActivityForLimitTimeHerosNotify state;
        state.info = new tw::Kro::KroActivityLimitTimeHeroInfo();
        state.info->task = new KroActivityTask();
        state.info->playCount = draws;
        answer(state);
    };
    // Index of the first command not yet answered; it lives outside the lambda, so a command is
    // answered once over the whole run.
    size_t answered = 0;
    auto frame = [&] {
        engine->step(1);
        // Handling an answer can send further commands. The size is therefore read again in each
        // round, and an index stays valid when the vector grows.
        for (; answered < commands.size(); ++answered) {
            tw::Kro::KroGameServerCommand* c = commands[answered].Get();
            if (dynamic_cast<tw::Kro::KroGameServerActivityListCommand*>(c)) {
                // Task ids repeat within an activity here. Types 13, 4 and 12 each have a row in
                // state 2, and type 2 has none.
                deliverList({activityOf(1, 2, {{10, 0, 0}, {10, 0, 0}}),
                             activityOf(2, 13, {{20, 2, 1}, {20, 0, 1}}),
                             activityOf(3, 4, {{30, 3, 5}, {30, 2, 5}}), activityOf(4, 12, {{40, 2, 1}})});
            } else if (dynamic_cast<tw::Kro::KroGameServerGetEnergyCommand*>(c)) {
                answerClaim({{5, 0, 100}});
            } else if (dynamic_cast<tw::Kro::KroGameServerActivityForLimitTimeHerosCommand*>(c)) {
                // The offer goes first and its state second, with one free draw, so that the page
                // has its heroes when the count arrives.
                tw::Kro::KroActivityForLimitTimeHerosResEvent offer;
                offer.heroIds = {4, 5, 6};
                answer(offer);
                pushFreeDraws(1);
            } else if (dynamic_cast<tw::Kro::KroGameServerActivityRouletteCommand*>(c)) {
                tw::Kro::KroActivityRouletteEvent won;
                won.rewards = {{2, 4, 5}};
                answer(won);
                // The free draw is spent, so the state after it says 0 and a further draw would
                // have to be paid.
                pushFreeDraws(0);
            }
        }
    };
    kro::headless::PlayerScript script;
    std::string error;
    ASSERT_TRUE(kro::headless::PlayerScript::Load(KRO_ACTIVITY_SCRIPT, &script, &error)) << error;
    std::string transcript;
    // The player runs its frames through the lambda above, so requests are answered while the
    // script waits. The transcript is printed if a step fails.
    kro::headless::ScreenPlayer player(*screen, frame,
                                       [&](const std::string& line) { transcript += line + "\n"; });
    EXPECT_EQ(player.Check(script), "");
    EXPECT_TRUE(player.Run(script)) << transcript;
    // Compared with the script's own length, so a run that ends early is noticed even if it
    // reports success.
    EXPECT_EQ(player.StepsDone(), static_cast<int>(script.steps.size()));
    // Exactly one claim and one draw in the whole script: a press that was sent twice would show
    // here.
    EXPECT_EQ(1, count<tw::Kro::KroGameServerGetEnergyCommand>());
    EXPECT_EQ(1, count<tw::Kro::KroGameServerActivityRouletteCommand>()) << "the free draw";
    EXPECT_FALSE(ActivitiesView::m_bInActivityView);
}

}  // namespace

namespace {

TEST_F(ActivitiesViewTest, TheMealCellsFollowTheirTasksAndIgnoreAnEarlyPress) {
    ActivitiesView* view = open();
    // The tasks fill the cells by position: state 2 gives a live button, 4 the missed mark and 1
    // neither. A fourth task is added beyond the three cells checked below.
    deliverList({activityOf(1, 1, {{1, 2, 0}, {2, 4, 0}, {3, 1, 0}, {4, 2, 0}})});
    auto* p = page<ActivitiesEnergyView>(view);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isReady());
    const struct {
        const char* cell;
        bool button, missed, claimed;
    } cells[] = {{"Image_bzhuan_0", true, false, false},
                 {"Image_bzhuan_1", false, true, false},
                 {"Image_bzhuan_2", false, false, false}};
    for (const auto& c : cells) {
        // The child names repeat in every cell, so the search starts from the cell and not from
        // the page.
        Widget* cell = Helper::seekWidgetByName(p, c.cell);
        EXPECT_EQ(c.button, Helper::seekWidgetByName(cell, "Button_get")->isTouchEnabled()) << c.cell;
        EXPECT_EQ(c.missed, Helper::seekWidgetByName(cell, "Image_guo")->isVisible()) << c.cell;
        EXPECT_EQ(c.claimed, Helper::seekWidgetByName(cell, "Image_get_over")->isVisible()) << c.cell;
    }
    Widget* get = Helper::seekWidgetByName(Helper::seekWidgetByName(p, "Image_bzhuan_0"), "Button_get");
    // The handler is called directly, so the press reaches the page whatever the touch handling
    // would do with it; the page's own ready check must drop it.
    p->onButtonTouchEvent(get, Widget::TouchEventType::ENDED);
    EXPECT_EQ(0, count<tw::Kro::KroGameServerGetEnergyCommand>()) << "pressed before the page is ready";
    // The page becomes ready after a short delay, and from then on the same button sends the
    // claim.
    engine->advance(0.2f);
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Image_bzhuan_0/Button_get"));
    EXPECT_EQ(1u, claimedTask());
    answerClaim({{3, 0, 20}});
    // The claimed meal is still looked for in cell 0: this type is not reordered, so a cell keeps
    // its meal.
    EXPECT_TRUE(Helper::seekWidgetByName(Helper::seekWidgetByName(p, "Image_bzhuan_0"), "Image_get_over")
                    ->isVisible());
}

TEST_F(ActivitiesViewTest, TheFirstRechargeClaimsOrLeadsToTheRechargeScreen) {
    int vipOpened = 0;
    // Stands in for the recharge screen: it counts the openings and returns no popup, so nothing
    // covers the activities.
    GameApp::setPopupFactory(GameApp::PopupVip, [&](int) -> PopBox* {
        ++vipOpened;
        return nullptr;
    });
    ActivitiesView* view = open();
    // In state 5 nothing can be claimed yet, so the button leads to the recharge screen and sends
    // no claim.
    deliverList({activityOf(7, 7, {{71, 5, 0}})});
    auto* p = page<ActivitiesFirstChargeView>(view);
    ASSERT_NE(p, nullptr);
    // The single reward that activityOf gives a task makes a single entry.
    EXPECT_EQ(1u, Helper::seekByName<eng::ui::ListView*>(p, "ListView_29")->getItems().size());
    EXPECT_TRUE(Helper::seekWidgetByName(p, "Image_chongzhi")->isVisible());
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Button_36"));
    EXPECT_EQ(0, count<tw::Kro::KroGameServerGetEnergyCommand>());
    EXPECT_EQ(1, vipOpened);

    // Once claimed, the button gives way to the claimed mark, so neither way can be taken again.
    deliverList({activityOf(7, 7, {{71, 3, 0}})});
    p = page<ActivitiesFirstChargeView>(view);
    EXPECT_FALSE(Helper::seekWidgetByName(p, "Button_36")->isVisible());
    EXPECT_TRUE(Helper::seekWidgetByName(p, "Image_yilin")->isVisible());
}

}  // namespace

namespace {

TEST_F(ActivitiesViewTest, VipShopRowsComeOnePerFrameWithTheirBadges) {
    ActivitiesView* view = open();
    tw::Ref<KroActivityInfo> shop = activityOf(8, 8, {{81, 2, 0}, {82, 5, 0}, {83, 1, 0}, {84, 1, 0}});
    // values[2] picks the badge: 7 is shown as a number, 10 has the badge without the number, and
    // 0 and 12 have no badge at all.
    const uint32_t badges[] = {7, 10, 0, 12};
    for (size_t i = 0; i < 4; ++i) shop->tasks[i]->values[2] = badges[i];
    setList({shop});
    tw::Kro::KroActivityListEvent event;
    event.result = 0;
    // The event goes straight to the handler, so that the page can be seen before a frame has run
    // and has added the first row.
    handler->HandleServiceEvent(event);
    auto* p = page<ActivitiesVipShopView>(view);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(0u, rows(p)->getItems().size());
    engine->step(1);
    EXPECT_EQ(1u, rows(p)->getItems().size());
    // Five frames in total for four tasks; the spare one shows that filling stops at the last
    // task.
    engine->step(4);
    ASSERT_EQ(4u, rows(p)->getItems().size());
    EXPECT_EQ("7", text(rows(p)->getItem(0), "BitmapLabel_39"));
    EXPECT_FALSE(Helper::seekWidgetByName(rows(p)->getItem(1), "BitmapLabel_39")->isVisible());
    // Task 82 is in state 5, and its row shows the recharge mark.
    EXPECT_TRUE(Helper::seekWidgetByName(rows(p)->getItem(1), "Image_recharge")->isVisible());
    // Image_44 must be absent from the row and not merely hidden, hence the null check.
    for (size_t i : {2u, 3u})
        EXPECT_EQ(nullptr, Helper::seekNodeByName(rows(p)->getItem(i), "Image_44")) << i;
}

TEST_F(ActivitiesViewTest, BuyingTheFundShowsTheToastAndTheHeaderStaysFirst) {
    ActivitiesView* view = open();
    // Task 110 is the fund itself. Sorting leaves it in front and puts claimed 111 behind 112, so
    // the two rows are 112 and 111.
    deliverList({activityOf(11, 11, {{110, 5, 0}, {111, 3, 5}, {112, 1, 5}})});
    auto* p = page<ActivitiesFoundationView>(view);
    ASSERT_NE(p, nullptr);
    engine->step(3);
    ASSERT_EQ(2u, rows(p)->getItems().size()) << "the fund itself is the header, not a row";
    EXPECT_TRUE(Helper::seekWidgetByName(rows(p)->getItem(1), "Image_had_get")->isVisible());
    ASSERT_TRUE(tap("ActivitiesView/ListView_content/0/Image_nerong/Button_get"));
    EXPECT_EQ(110u, claimedTask());
    // Buying the fund answers without rewards. An award popup would be empty, so a toast takes its
    // place.
    answerClaim({});
    EXPECT_EQ(ActivitiesFoundationView::kBoughtText, toast().text);
    EXPECT_EQ(nullptr, popup<AwardItemsMessagePopBox>());
    // The fund now counts as claimed, yet it has to stay at the front, because the header is taken
    // from the first task.
    EXPECT_EQ(110u, p->getActivity()->tasks.front()->taskId);
    EXPECT_FALSE(Helper::seekWidgetByName(p, "Label_17")->isVisible());
    // The rows use the same name for their claimed mark, so the search is limited to the header.
    EXPECT_TRUE(
        Helper::seekWidgetByName(Helper::seekWidgetByName(p, "Image_nerong"), "Image_had_get")->isVisible());
}

}  // namespace
