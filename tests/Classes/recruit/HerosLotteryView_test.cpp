// The roulette draw popup: the single draw's check, the labels, the roulette switch and the map
// roulette's first draw; the chest's opening and the reveal, paused by a hero's card however that
// card is closed; a draw that brings nothing gives the panels back.
#include "Classes/recruit/HerosLotteryView.h"

#include "Classes/hero/GetCharacterPopBox.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/Bone.h"
#include "tests/Classes/recruit/RecruitScreenTest.h"

namespace recruittest {
namespace {

using tw::Kro::KroGameServerRouletteCommand;
using tw::Kro::KroMailAttachment;

class HerosLotteryViewTest : public RecruitScreenTest {
  protected:
    // The main city is entered only when no scene is up, so one test can open the popup several
    // times. The checks are EXPECT with an early return because ASSERT cannot be used in a
    // function that returns a value.
    HerosLotteryView* open(const tw::Kro::KroRouletteData& r,
                           std::vector<tw::Kro::KroRouletteData> list = {}) {
        if (!GameApp::getTopScene()) enterMainCity();
        HerosLotteryView* view = HerosLotteryView::create(&r);
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        // The list is handed over before the popup is shown, so it is in place when the popup
        // starts; with an empty list there is no other roulette to switch to.
        view->setRoulettes(list);
        app->showPopBox(view, false);
        return standing<HerosLotteryView>();
    }
    std::vector<KroGameServerRouletteCommand*> draws() const { return sent<KroGameServerRouletteCommand>(); }
    // Frames until the chest has opened and the reveal has launched `n` icons.
    bool icons(HerosLotteryView* view, size_t n) {
        return runUntil([&] { return view->getRewardIcons().size() >= n; }, 300);
    }
};

// Each case opens a fresh popup, taps the single draw and checks whether a request went out and
// whether it was marked free. With 1 free draw and a countdown of 0 the request goes out with 10
// diamonds against a price of 280; with the countdown at 30 the same free draw is not due, and the
// 280 diamonds pay for it.
TEST_F(HerosLotteryViewTest, TheSingleDrawIsFreeWhenDueAndADiamondShortageAsksToBuyInsteadOfSending) {
    struct Case {
        uint32_t id;
        uint16_t freeLeft;
        uint64_t countdown;
        uint32_t diamonds;
        bool sends, free;
    } cases[] = {
        {2, 1, 0, 10, true, true},     // free though short of diamonds
        {2, 0, 0, 10, false, false},   // short: no request
        {2, 1, 30, 280, true, false},  // free draw not yet due: paid
        {1, 0, 0, 0, true, false},     // gold is not checked here
    };
    enterMainCity();
    for (const Case& c : cases) {
        // Requests gather over the whole test, so they are cleared for draws() to count this case
        // alone.
        commands.clear();
        player->m_diamond = c.diamonds;
        // The countdown slots start at 0 and the roulette ids at 1, so roulette 2 reads slot 1.
        player->m_barCountdown[c.id - 1] = c.countdown;
        HerosLotteryView* view = open(Roulette(c.id, c.freeLeft, 280));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(tapNode(widget(view, "Button_zhaomu1")));
        ASSERT_EQ(draws().size(), c.sends ? 1u : 0u) << c.id << " diamonds " << c.diamonds;
        if (c.sends) {
            EXPECT_EQ(draws()[0]->rouletteType, c.id);
            EXPECT_EQ(draws()[0]->count, 1u);
            EXPECT_EQ(draws()[0]->flag, c.free);
            // The popup is busy from the request on, not from the reply, and that is what holds
            // back the second press below.
            EXPECT_TRUE(view->getReveal().busy());
            // The waiting layer takes a second tap; a press that still came waits for the answer.
            view->onButtonTouchEvent(widget(view, "Button_zhaomu10"), eng::ui::Widget::TouchEventType::ENDED);
            EXPECT_EQ(draws().size(), 1u);
        } else {
            EXPECT_EQ(shownProbes().size(), 1u) << "the first-recharge prompt";
        }
        // A refused draw leaves the popup idle again.
        tw::Kro::KroRouletteEvent refused;
        // Sent in the cases without a request too, where the popup was never busy and must stay
        // idle.
        answer(refused, -10);
        EXPECT_FALSE(view->getReveal().busy());
        view->close(true);
        // Prompts left open would be counted by shownProbes() in the next case, which expects
        // exactly one.
        for (shelltest::ProbeBox* p : shownProbes()) p->close(true);
        engine->step(2);
    }
}

// Opens on gold, switches to diamond with the right arrow and back with the left, checking that
// the labels and the chest are redone for the roulette now shown.
TEST_F(HerosLotteryViewTest, LabelsArrowsAndTheChestSkinFollowTheRoulette) {
    player->m_barCountdown[0] = 0;
    tw::Kro::KroRouletteData gold = Roulette(1, 0, 10000), diamond = Roulette(2, 0, 280);
    HerosLotteryView* view = open(gold, {gold, diamond});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(visible(view, "Label_free_over"));
    EXPECT_FALSE(visible(view, "Panel_free_countdown"));
    // Ten draws cost nine times the single price: 10000 gives 90000.
    EXPECT_EQ(NamedWidgets::getText(widget(view, "Panel_bottom"), "BitmapLabel_47"), "90000");
    EXPECT_EQ(view->getChest()->getBone("ui_chouqu_a_1_b")->getDisplayIndex(), 0);

    // Set before the switch, because the labels are checked right after the arrow is tapped. 90000
    // seconds are 25 hours, which the label shows as 25:00:00 without wrapping at a day.
    player->m_barCountdown[1] = 90000;
    ASSERT_TRUE(tapNode(widget(view, "Image_arrow_right")));
    EXPECT_EQ(view->getRoulette().rouletteType, 2u);
    EXPECT_FALSE(visible(view, "Label_free_over"));
    EXPECT_TRUE(visible(view, "Panel_free_countdown"));
    EXPECT_EQ(NamedWidgets::getText(widget(view, "Panel_bottom"), "Label_time"), "25:00:00");
    EXPECT_EQ(view->getChest()->getBone("ui_chouqu_a_1_b")->getDisplayIndex(), 1);
    // Only the skinned bone changes its display with the roulette; this one stays at index 0 for
    // the diamond chest too.
    EXPECT_EQ(view->getChest()->getBone("Layer1")->getDisplayIndex(), 0);
    ASSERT_TRUE(tapNode(widget(view, "Image_arrow_left")));
    EXPECT_EQ(view->getRoulette().rouletteType, 1u);
    EXPECT_TRUE(draws().empty()) << "a bar roulette draws only when asked";
}

// The draw is sent by showing the popup, with no tap, so a test that opens a map roulette already
// has one request out.
TEST_F(HerosLotteryViewTest, AMapRouletteDrawsAtOnceWithoutArrows) {
    HerosLotteryView* view = open(Roulette(3, 0, 300));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0]->rouletteType, 3u);
    // No free draws are left on this roulette, so the request is marked as paid.
    EXPECT_FALSE(draws()[0]->flag);
    EXPECT_EQ(sent<tw::Kro::KroGameServerGetMapRouletteCountCommand>().size(), 1u)
        << "the count follows a draw";
    EXPECT_TRUE(visible(view, "Panel_map"));
    EXPECT_FALSE(visible(view, "Panel_bottom"));
    EXPECT_FALSE(visible(view, "Image_arrow_right"));
    EXPECT_EQ(NamedWidgets::getText(widget(view, "Panel_map"), "Label_map_cost"), "300");
    // Called directly because the hidden arrow cannot be tapped; the popup must stay on roulette
    // 3.
    view->next();
    EXPECT_EQ(view->getRoulette().rouletteType, 3u);
}

// Follows one reply of three rewards to the end: the first icon lands, the second is a hero and
// opens its card, the reveal stands still until that card goes, and the third icon then completes
// the row.
TEST_F(HerosLotteryViewTest, TheRevealFliesIconsInRowsAndAHerosCardPausesItHoweverItIsClosed) {
    // Enough for ten draws at nine times 280, which is 2520, so the tap sends the request instead
    // of the prompt to buy.
    player->m_diamond = 5000;
    HerosLotteryView* view = open(Roulette(2, 0, 280));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapNode(widget(view, "Button_zhaomu10")));
    // An item of quality 0, a hero the player owned, an item of quality 3.
    answerDraw(2, {KroMailAttachment{0, 201, 5}, KroMailAttachment{4, 4, 1}, KroMailAttachment{0, 204, 1}}, 1,
               {true, false, true});
    EXPECT_FALSE(tapNode(widget(view, "Button_zhaomu10"))) << "the draw buttons are off while revealing";
    ASSERT_TRUE(icons(view, 2));
    GetCharacterPopBox* card = nullptr;
    // The card comes only after the hero's icon has been launched, so the frames go on past the
    // second icon.
    ASSERT_TRUE(runUntil([&] { return (card = popup<GetCharacterPopBox>()) != nullptr; }, 60));
    EXPECT_EQ(card->getHeroId(), 4u);
    // The second flag in the reply is false, and the card shows that as a hero already owned.
    EXPECT_TRUE(card->alreadyOwned);
    // The card holds the very icon that was launched for this hero, the second in launch order,
    // not a copy.
    EXPECT_EQ(card->rewardIcon, view->getRewardIcons()[1]);
    // Sixty frames give a running reveal time to launch the third icon, so the count staying at 2
    // shows the pause.
    engine->step(60);
    EXPECT_EQ(view->getRewardIcons().size(), 2u) << "paused while the card is open";
    EXPECT_TRUE(view->getReveal().waitingForHero());

    // Closed without its OK: the card's going still lets the reveal go on.
    card->close(true);
    ASSERT_TRUE(icons(view, 3));
    // The third icon being launched is not the end: the reveal stays busy until the panels are
    // back, and only then are positions and buttons final.
    ASSERT_TRUE(runUntil([&] { return !view->getReveal().busy(); }, 120));
    // Three icons in a row below the chest, the third with its glow.
    const std::vector<BagItemIconWidget*>& shown = view->getRewardIcons();
    const float y = shown[0]->getPositionY();
    for (BagItemIconWidget* icon : shown) EXPECT_FLOAT_EQ(icon->getPositionY(), y);
    EXPECT_LT(shown[0]->getPositionX(), shown[1]->getPositionX());
    // A glow is an armature added as a child of the icon, so counting the armature children tells
    // whether there is one: none for quality 0, one for quality 3.
    auto glows = [](eng::Node* icon) {
        int n = 0;
        for (eng::Node* child : icon->getChildren()) n += dynamic_cast<eng::Armature*>(child) != nullptr;
        return n;
    };
    EXPECT_EQ(glows(shown[0]), 0);
    EXPECT_EQ(glows(shown[2]), 1);
    EXPECT_TRUE(widget(view, "Button_zhaomu10")->isTouchEnabled());
    EXPECT_TRUE(visible(view, "Image_arrow_left"));
}

// With no rewards there is no last icon whose landing could end the reveal, so the way back to
// idle is a separate path, checked here through the buttons, the arrow and the panel.
TEST_F(HerosLotteryViewTest, ADrawThatBringsNothingGivesThePanelsAndButtonsBack) {
    player->m_diamond = 5000;
    HerosLotteryView* view = open(Roulette(2, 0, 280));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapNode(widget(view, "Button_zhaomu10")));
    answerDraw(2, {});
    // The chest still has to open before the empty reveal ends, hence the wait of up to 300
    // frames.
    ASSERT_TRUE(runUntil([&] { return !view->getReveal().busy(); }, 300));
    EXPECT_TRUE(view->getRewardIcons().empty());
    EXPECT_TRUE(widget(view, "Button_zhaomu1")->isTouchEnabled());
    EXPECT_TRUE(visible(view, "Image_arrow_right"));
    // Full opacity, not just visibility: a panel that stopped halfway through fading in would fail
    // here.
    EXPECT_EQ(widget(view, "Panel_bottom")->getOpacity(), 255);
    // Drops the first draw's request so that the count below is the second one alone.
    commands.clear();
    ASSERT_TRUE(tapNode(widget(view, "Button_zhaomu10")));
    EXPECT_EQ(draws().size(), 1u) << "the popup draws again";
}

}  // namespace
}  // namespace recruittest
