// The sign-in calendar through the shell: its cells one a frame, reached and unreached days, the
// VIP double claimed in two parts, and the reward popup of a claim.
#include "Classes/shop/SignView.h"

#include <gtest/gtest.h>

#include "Classes/app/model/Characters.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "Classes/ui/popups/ItemTipPopBox.h"
#include "Classes/ui/popups/RewardHeroCards.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace shoptest {
namespace {

// One day as the server reports it. In these tests state 0 is unclaimed, 1 is a VIP day with only
// its first part claimed, and 2 is fully claimed. A vip above 0 is the VIP level from which the
// day pays double.
struct Day {
    uint32_t state;
    uint8_t vip;
};

class SignViewTest : public ShopScreenTest {
  protected:
    // EXPECT is used because gtest's ASSERT macros need a void function. A failed jump therefore
    // still returns, and callers check the pointer with ASSERT_NE before using it.
    SignView* open() {
        EXPECT_TRUE(app->jumpView(PlayerDatas::ViewSign, false, false));
        SignView* view = standing<SignView>();
        noAnswer();
        return view;
    }
    // `reached` sign-ins of the month; each day's reward is 100 x day of gold, or the hero.
    void sendCalendar(uint8_t reached, const std::vector<Day>& days, uint32_t heroOnDay = 0,
                      uint32_t hero = 0) {
        tw::Kro::KroGetSignInInfoList e;
        e.year = 2026;
        e.month = 12;
        // The count of reached days is separate from each day's state: a day can be reached and
        // still wait for its claim.
        e.signedCount = reached;
        uint32_t n = 0;
        for (const Day& d : days) {
            tw::Ref<tw::Kro::KroGetSignInInfoOneDay> day(new tw::Kro::KroGetSignInInfoOneDay());
            day->dayState = d.state;
            day->vipLevel = d.vip;
            // n is raised before the comparison, so heroOnDay counts from 1 and its default 0
            // matches no day. The third day gives 100 * 3 = 300 gold.
            ++n;
            if (n == heroOnDay)
                day->rewards = {{tw::Kro::KroPlayerItemTypeHeroCard, hero, 1}};
            else
                day->rewards = {{tw::Kro::KroPlayerItemTypeGold, 0, 100 * n}};
            e.days.push_back(day);
        }
        answer(e);
    }
    // Sets only the new state and no day, so the view applies it to the day pressed last. Call it
    // after a pressDay that sent a claim.
    void claimAnswer(uint32_t state) {
        tw::Kro::KroSignInAwardEvent e;
        e.dayState = state;
        answer(e);
    }
    // Taps the cell of a day (0 first) and lets a popup it opens stand.
    ::testing::AssertionResult pressDay(SignView* view, long index) {
        // The grid item is only a holder; the cell that takes the tap is its child under kCellTag.
        // The index counts from 0, while the claim command counts days from 1.
        eng::ui::Widget* item = view->getGrid()->getItem(index);
        ::testing::AssertionResult r = tapNode(item ? item->getChildByTag(SignView::kCellTag) : nullptr);
        engine->step(1);
        return r;
    }
};

TEST_F(SignViewTest, FiveSignInsOfThirtyDaysOneCellAFrame) {
    SignView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetSignInInfoCommand>(), 1);
    // Thirty unclaimed days without a VIP double, the first five of them reached.
    sendCalendar(5, std::vector<Day>(30, Day{0, 0}));
    EXPECT_EQ(text(view, "BitmapLabel_15"), "5");
    EXPECT_EQ(text(view, "Label_month"), "12");
    // At most one cell may stand right after the answer. Ten steps later there are 11, so one cell
    // was already there and each step added one.
    EXPECT_LE(view->getGrid()->getItems().size(), 1u);
    engine->step(10);
    EXPECT_EQ(view->getGrid()->getItems().size(), 11u);
    // Thirty steps are more than the 19 cells still to come, so the exact 30 below also shows that
    // the building stops at the last day.
    engine->step(30);
    ASSERT_EQ(view->getGrid()->getItems().size(), 30u);
    for (long i = 0; i < 30; ++i) {
        // Reached and unclaimed days, indexes 0 to 4, carry Image_normal. No day has been claimed,
        // so the shade Image_yinying is expected nowhere.
        EXPECT_EQ(isShown("Image_normal", view->cellAt(i)), i < 5) << i;
        EXPECT_FALSE(isShown("Image_yinying", view->cellAt(i))) << i;
    }
    // Index 2 is day 3, hence 300 gold.
    EXPECT_EQ(text(view->cellAt(2), "BitmapLabel_31_0"), "x300");
    EXPECT_TRUE(player->m_bCanSign);

    // A day not reached yet only shows its reward with the sign-in that unlocks it.
    ASSERT_TRUE(pressDay(view, 9));
    // Index 9 is day 10, past the five reached sign-ins, so the tap must send no claim.
    EXPECT_EQ(count<tw::Kro::KroGameServerSignInAwardCommand>(), 0);
    ItemTipPopBox* tip = popup<ItemTipPopBox>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(hasText(tip, "本月第10次签到可领取奖励"));
}

TEST_F(SignViewTest, AVipDayIsClaimedInTwoParts) {
    // Level 1 is below the level 3 that day 2 asks for, so the first claim can yield only the
    // single part.
    player->m_vipLevel = 1;
    SignView* view = open();
    ASSERT_NE(view, nullptr);
    // Three of four days are reached. Day 1 is fully claimed without a double, and day 2 is
    // unclaimed with a double from VIP 3.
    sendCalendar(3, {{2, 0}, {0, 3}, {0, 0}, {0, 0}});
    engine->step(5);
    EXPECT_EQ(view->cellAt(1) != nullptr, true);
    EXPECT_TRUE(isShown("Image_15shuangbei", view->cellAt(1)));
    EXPECT_FALSE(isShown("Image_15shuangbei", view->cellAt(0)));
    EXPECT_TRUE(isShown("Image_yinying", view->cellAt(0)));

    ASSERT_TRUE(pressDay(view, 1));
    ASSERT_NE(last<tw::Kro::KroGameServerSignInAwardCommand>(), nullptr);
    // The command's day counts from 1: cell 1 is day 2.
    EXPECT_EQ(last<tw::Kro::KroGameServerSignInAwardCommand>()->dayIndex, 2);
    claimAnswer(1);
    // A plain pointer into the calendar's day list. It is read again after the second claim, which
    // works because no new calendar is sent in between.
    SignOneDayData* day = view->getCalendar()->m_days[1].Get();
    // State 1 on a day with a VIP double leaves the second part open, so the day is not done and
    // its cell changes from Image_normal to Image_vip.
    EXPECT_EQ(day->m_status, 1u);
    EXPECT_FALSE(day->m_bDone);
    EXPECT_TRUE(isShown("Image_vip", view->cellAt(1)));
    EXPECT_FALSE(isShown("Image_normal", view->cellAt(1)));
    TipMessagePopBox* reward = popup<TipMessagePopBox>();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(hasText(reward, "VIP3可领取双倍奖励"));
    EXPECT_TRUE(hasText(reward, "本月第2次签到可领取奖励"));
    // Day 2 is worth 200 gold. The popup names the single amount, not the doubled 400, as only the
    // first part was claimed.
    EXPECT_TRUE(hasText(reward, "金币 x200"));
    reward->close(true);
    engine->step(2);

    // Below the day's level: the query to raise it, and nothing sent.
    ASSERT_TRUE(pressDay(view, 1));
    EXPECT_TRUE(runUntil([&] { return messageBox() != nullptr; }, 60));
    EXPECT_EQ(messageText(), "当日奖励已领取。\n升级至VIP3可领取双倍奖励，是否充值?");
    // Still the one claim from the first press: the query itself sends nothing.
    EXPECT_EQ(count<tw::Kro::KroGameServerSignInAwardCommand>(), 1);
    ASSERT_TRUE(press("Button_cancel"));
    engine->step(20);

    // At the level the second part is claimed.
    player->m_vipLevel = 3;
    // The level is read at the press, so raising it in the player model is enough and no new
    // calendar is needed.
    ASSERT_TRUE(pressDay(view, 1));
    EXPECT_EQ(count<tw::Kro::KroGameServerSignInAwardCommand>(), 2);
    claimAnswer(2);
    // State 2 finishes the day: the shade replaces the VIP mark.
    EXPECT_TRUE(day->m_bDone);
    EXPECT_TRUE(isShown("Image_yinying", view->cellAt(1)));
    EXPECT_FALSE(isShown("Image_vip", view->cellAt(1)));
}

// Records the hero cards asked for in place of the hero screens.
class RecordedCards : public RewardHeroCards {
  public:
    // Installs itself and remembers the previous handler, which the destructor puts back. The
    // replacement thus ends with the scope, even when an ASSERT leaves the test early.
    RecordedCards() { m_previous = RewardHeroCards::set(this); }
    ~RecordedCards() override { RewardHeroCards::set(m_previous); }
    // Always false, so a true `owned` in a record cannot come from here; in the hero test it
    // follows from the Characters model.
    bool isHeroOwned(unsigned) override { return false; }
    void showHeroCard(unsigned heroId, bool owned, eng::Node* rowIcon) override {
        shown.push_back({heroId, owned, rowIcon});
    }
    struct Card {
        unsigned heroId;
        bool owned;
        // Null when the card was asked for without a reward icon to put it on.
        eng::Node* icon;
    };
    std::vector<Card> shown;

  private:
    RewardHeroCards* m_previous = nullptr;
};

TEST_F(SignViewTest, AHeroDayClaimedRevealsTheHeroOnItsCardAndAnOwnedOneAsStones) {
    RecordedCards cards;
    Characters::create();
    struct Case {
        bool owned;
        const char* caption;
    } cases[] = {{false, "x1"}, {true, " ×36"}};  // hero 2 starts at two stars: 36 stones
    // The order of the cases matters: the hero added to Characters for the second case stays
    // there, so the case without the hero has to run first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owned);
        cards.shown.clear();
        if (c.owned) {
            tw::Ref<tw::Kro::KroPlayerCharacter> r(new tw::Kro::KroPlayerCharacter());
            r->characterId = 2;
            r->star = 2;
            Characters::getInstance()->updateCharacter(r);
        }
        SignView* view = open();
        ASSERT_NE(view, nullptr);
        // Day 3 gives hero 2, and with three sign-ins reached it can be claimed at once.
        sendCalendar(3, {{2, 0}, {0, 0}, {0, 0}}, 3, 2);
        engine->step(5);
        ASSERT_TRUE(pressDay(view, 2));
        claimAnswer(2);
        TipMessagePopBox* reward = popup<TipMessagePopBox>();
        ASSERT_NE(reward, nullptr);
        engine->step(2);
        // The list is cleared at the top of each round, so this means exactly one card for this
        // claim.
        ASSERT_EQ(cards.shown.size(), 1u);
        EXPECT_EQ(cards.shown[0].heroId, 2u);
        EXPECT_EQ(cards.shown[0].owned, c.owned);
        eng::Node* caption = find("reward_text", reward);
        ASSERT_NE(caption, nullptr);
        std::string shownText;
        std::string why;
        ASSERT_TRUE(eng::test::ScreenDriver::textOf(caption, &shownText, &why)) << why;
        // Looked up as a part of the text, so other words may stand around the amount.
        EXPECT_NE(shownText.find(c.caption), std::string::npos) << shownText;
        // An owned hero's stones go onto the reward's own icon.
        EXPECT_EQ(cards.shown[0].icon != nullptr, c.owned);
        if (c.owned) {
            EXPECT_EQ(cards.shown[0].icon, caption->getParent());
        }
        reward->close(true);
        // The view is closed and given time to go, so the next round's open() finds a new one and
        // not this one.
        view->close(true);
        engine->step(30);
    }
    Characters::destroy();
}

TEST_F(SignViewTest, ABadgePastTheTableShowsNone) {
    SignView* view = open();
    ASSERT_NE(view, nullptr);
    // Both sides of the limit: a day asking for VIP 16 shows no badge, while 15 still has one.
    sendCalendar(1, {{0, 16}, {0, 15}});
    engine->step(3);
    EXPECT_FALSE(isShown("Image_15shuangbei", view->cellAt(0)));
    EXPECT_TRUE(isShown("Image_15shuangbei", view->cellAt(1)));
}

}  // namespace
}  // namespace shoptest
