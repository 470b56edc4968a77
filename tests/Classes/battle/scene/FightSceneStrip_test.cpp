// The card strip on screen, touched through the engine's dispatcher: a card dragged up far enough
// is played, one dragged less springs back, a swipe pages to the next card and shows the blocks it
// costs, and touches above the strip do nothing.
#include <gtest/gtest.h>

#include "Classes/battle/scene/CActionCardSprite.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

class FightSceneStripTest : public BattleSceneTest {
  protected:
    FightScene* playerTurn() {
        campaignStage(2, {4}, 40);
        FightScene* battle = openBattle();
        if (!battle) return nullptr;
        FightController* c = battle->controller();
        if (!runUntil([c] { return c->mainState() == StatePlayerTurn && c->currentSide() == 0; }, 60 * 60)) {
            ADD_FAILURE() << "no player turn; state " << c->mainState();
            return nullptr;
        }
        engine->step(1);
        return battle;
    }
    // Presses at `from`, moves by (dx, dy) in five steps with a frame after each, lets go.
    void drag(eng::Vec2 from, float dx, float dy) {
        engine->touchDown(from);
        engine->step(1);
        for (int i = 1; i <= 5; ++i) {
            engine->touchMove(from + eng::Vec2(dx * i / 5, dy * i / 5));
            engine->step(1);
        }
        engine->touchUp(from + eng::Vec2(dx, dy));
        engine->step(1);
    }
    const eng::Vec2 centre{CardStrip::kCentreX, 120};
};

// Mid-swipe every card takes the fan's geometry of its x: height, scale and angle, its face
// fading with the distance from the centre (hidden at 5 or less) and its shadow by its place.
TEST_F(FightSceneStripTest, EachCardTakesTheFansGeometryOfItsOffsetWhileSwiping) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    engine->touchDown(centre);
    engine->step(1);
    engine->touchMove(centre + eng::Vec2(-15, 0));
    engine->step(1);
    engine->touchMove(centre + eng::Vec2(-40, 0));
    // The faces follow the layout a frame later (shading runs before the cards move).
    engine->step(2);
    ASSERT_TRUE(battle->strip().isDraggingHorizontally());
    const int c = battle->strip().current();
    int checked = 0;
    for (size_t i = 0; i < battle->cards().size(); ++i) {
        CActionCardSprite* card = battle->cards()[i];
        if (!card->isVisible()) continue;
        SCOPED_TRACE(i);
        const float x = card->getPositionX();
        EXPECT_FLOAT_EQ(x, battle->strip().cardX(static_cast<int>(i)));
        EXPECT_FLOAT_EQ(card->getPositionY(), FightScene::getActionCardY(x));
        EXPECT_FLOAT_EQ(card->getScale(), FightScene::getActionCardScale(x));
        EXPECT_FLOAT_EQ(card->getRotation(), FightScene::getActionCardAngle(card->getPosition()));
        if (card->face()) {
            const int alpha = FightScene::getActionCardAlpha(x);
            EXPECT_EQ(card->face()->getOpacity(), alpha);
            EXPECT_EQ(card->face()->isVisible(), alpha > 5);
        }
        EXPECT_EQ(card->shadow()->getOpacity(), std::min(255, 25 * std::abs(static_cast<int>(i) - c)));
        ++checked;
    }
    EXPECT_GE(checked, 3);
    // 40 of a 94.5 step: less than half, so the fan settles back on the same card.
    engine->touchUp(centre + eng::Vec2(-40, 0));
    ASSERT_TRUE(runUntil([&] { return battle->strip().paging() == CardStrip::PagingIdle; }, 120));
    EXPECT_EQ(battle->strip().current(), c);
    EXPECT_EQ(FightScene::getActionCardScrollNum(&battle->controller()->team(0)),
              battle->controller()->team(0).m_actionPower / 1000);
}

TEST_F(FightSceneStripTest, ACardDraggedUpTwentyUnitsIsPlayedAndLessSpringsBack) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    int free = c->freeIndex();
    // 19 units up: the card goes back, the turn goes on.
    drag(centre, 0, 19);
    EXPECT_EQ(c->mainState(), StatePlayerTurn);
    // Above the strip (y 320 and up) a drag does nothing at all.
    drag(eng::Vec2(110, 330), 0, 200);
    EXPECT_EQ(c->mainState(), StatePlayerTurn);
    // 25 units up: the centre card is played.
    drag(centre, 0, 25);
    EXPECT_NE(c->mainState(), StatePlayerTurn);
    EXPECT_EQ(c->centreIndex(), free);
    EXPECT_EQ(c->chosenSkillId(), c->deck()[static_cast<size_t>(free)]);
}

TEST_F(FightSceneStripTest, ASwipeOfMoreThanHalfAStepPagesAndShowsTheBlocksItCosts) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    c->team(0).m_actionPower = 3000;
    battle->refreshStrip(c->freeIndex(), c->freeIndex(), 3);
    int free = c->freeIndex();
    // The centre card glows while the player chooses.
    ASSERT_GT(battle->cards().size(), static_cast<size_t>(free + 4));
    EXPECT_EQ(battle->glowingCard(), battle->cards()[static_cast<size_t>(free)]);
    // Left by 40 units, less than half a step: back to the same card.
    drag(centre, -40, 0);
    engine->step(60);
    EXPECT_EQ(battle->strip().current(), free);
    EXPECT_FLOAT_EQ(battle->strip().offset(), 0.0f);
    // Left by 60 units: the next card comes to the centre.
    drag(centre, -60, 0);
    engine->step(60);
    EXPECT_EQ(battle->strip().current(), free + 1);
    EXPECT_FLOAT_EQ(battle->strip().offset(), 0.0f);
    // The glow moved with the centre.
    CActionCardSprite* next = battle->cards()[static_cast<size_t>(free + 1)];
    EXPECT_EQ(battle->glowingCard(), next);
    EXPECT_NE(next->getChildByName("test_redcard"), nullptr);
    EXPECT_EQ(battle->cards()[static_cast<size_t>(free)]->getChildByName("test_redcard"), nullptr);
    // Playing it costs the top block of three: it blinks yellow, the others stay green.
    auto* third = find<eng::ui::ImageView*>("myenergy/text/energyblock3");
    auto* second = find<eng::ui::ImageView*>("myenergy/text/energyblock2");
    ASSERT_TRUE(third && second);
    EXPECT_EQ(third->getTextureFile(), "FightScene/0-fightscene-yellow.png");
    EXPECT_EQ(second->getTextureFile(), "FightScene/0-fightscene-green.png");
    // Three points reach three cards past the free one; the card after those is gray.
    for (int i = free; i <= free + 3; ++i)
        EXPECT_EQ(battle->cards()[static_cast<size_t>(i)]->grayMode(), CActionCardSprite::GrayOff) << i;
    EXPECT_EQ(battle->cards()[static_cast<size_t>(free + 4)]->grayMode(), CActionCardSprite::GrayOn);
    // Lifted, the card one place after the free one is played.
    drag(centre, 0, 40);
    EXPECT_NE(c->mainState(), StatePlayerTurn);
    EXPECT_EQ(c->centreIndex(), free + 1);
    EXPECT_EQ(battle->glowingCard(), nullptr);
}

TEST_F(FightSceneStripTest, TheStripRollsWithTheBattleAndARollOfNoStepsEndsAtOnce) {
    FightScene* battle = playerTurn();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    int free = c->freeIndex();
    // Two steps over the battle's 0.4 s: half way the fan is between the cards, then on the third.
    c->rollActionCard(2, StateAutoChoice);
    EXPECT_TRUE(battle->strip().isRolling());
    engine->step(12);
    float offset = battle->strip().offset();
    EXPECT_LT(offset, -10.0f);
    EXPECT_GT(offset, -2 * CardStrip::kStep);
    ASSERT_TRUE(runUntil([&] { return c->mainState() != StateRoll; }, 60));
    EXPECT_FALSE(battle->strip().isRolling());
    EXPECT_EQ(battle->strip().current(), c->centreIndex());
    EXPECT_EQ(c->centreIndex(), free + 2);
    EXPECT_FLOAT_EQ(battle->strip().offset(), 0.0f);
    // A roll of nothing takes no time and moves nothing (no 0/0 speed on the way).
    ASSERT_TRUE(
        runUntil([&] { return c->mainState() == StatePlayerTurn && c->currentSide() == 0; }, 60 * 60));
    int centre = c->centreIndex();
    c->rollActionCard(0, StateAutoChoice);
    EXPECT_FALSE(battle->strip().isRolling());
    engine->step(1);
    EXPECT_NE(c->mainState(), StateRoll);
    EXPECT_FLOAT_EQ(battle->strip().offset(), 0.0f);
    EXPECT_EQ(battle->strip().current(), centre);
}

}  // namespace
}  // namespace battlescenetest
