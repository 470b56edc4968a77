// The battle's small display pieces on the engine: the card sprite's frame colour, shadow and gray
// mode, the HP bar's two bars, and the stage background a name may choose.
#include <gtest/gtest.h>

#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/battle/scene/StageBackground.h"
#include "Classes/data/CSkill.h"
#include "platform/engine/scene/ProgressTimer.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

using BattleSpritesTest = BattleSceneTest;

TEST_F(BattleSpritesTest, ACardTakesItsFrameColourFromItsImageNamesSecondCharacter) {
    struct Case {
        const char* image;
        int colour;
    } cases[] = {{"x1", 0}, {"x2", 1}, {"a3_card", 2}, {"b4", 3},
                 {"c5", 0}, {"q", 0},  {"", 0},        {"card_3001", 0}};
    for (const Case& c : cases) EXPECT_EQ(battlenames::cardColour(c.image), c.colour) << c.image;
    // On the sprite: the name in the colour's name colour, the frame's image.
    CSkill* skill = CSkill::getSkill(3001);
    ASSERT_NE(skill, nullptr);
    std::string image = skill->m_image;
    skill->m_image = "c3rd";
    CActionCardSprite* card = CActionCardSprite::createWithImage("actioncards/card_3001.png");
    ASSERT_NE(card, nullptr);
    card->setSkillId(3001, skill);
    skill->m_image = image;
    showScreen(card);
    auto* name = find<eng::ui::Text*>("Label_5", card);
    auto* frame = find<eng::ui::ImageView*>("effect", card);
    ASSERT_TRUE(name && frame);
    EXPECT_EQ(name->getString(), skill->m_cardName);
    EXPECT_EQ(name->getTextColor().r, 56);
    EXPECT_EQ(name->getTextColor().b, 97);
    EXPECT_EQ(frame->getTextureFile(), "actioncards/purple_card_effect.png");
    // The shadow shows from an opacity of 10.
    card->setShadowAlpha(9);
    EXPECT_FALSE(card->shadow()->isVisible());
    card->setShadowAlpha(10);
    EXPECT_TRUE(card->shadow()->isVisible());
    EXPECT_EQ(card->shadow()->getOpacity(), 10);
    // A card id without a skill makes no card.
    EXPECT_EQ(CActionCardSprite::create(999999), nullptr);
    EXPECT_NE(CActionCardSprite::create(3001), nullptr);
}

TEST_F(BattleSpritesTest, AnHpBarShowsALossAtOnceOnTheSecondBarAndAGainOnTheFirst) {
    CHpProgress* bar = CHpProgress::create(1);
    ASSERT_NE(bar, nullptr);
    showScreen(bar);
    EXPECT_EQ(bar->percentage(), 100);
    bar->setPercentage(40, true);
    EXPECT_FLOAT_EQ(bar->secondBar()->getPercentage(), 40.0f);
    engine->advance(0.25f);
    float sliding = bar->firstBar()->getPercentage();
    EXPECT_GT(sliding, 40.0f);
    EXPECT_LT(sliding, 100.0f);
    engine->advance(0.3f);
    EXPECT_FLOAT_EQ(bar->firstBar()->getPercentage(), 40.0f);
    // A gain: the first bar at once, the second slides up.
    bar->setPercentage(70, true);
    EXPECT_FLOAT_EQ(bar->firstBar()->getPercentage(), 70.0f);
    EXPECT_FLOAT_EQ(bar->secondBar()->getPercentage(), 40.0f);
    engine->advance(0.55f);
    EXPECT_FLOAT_EQ(bar->secondBar()->getPercentage(), 70.0f);
    // Without animation both at once.
    bar->setPercentage(10, false);
    EXPECT_FLOAT_EQ(bar->firstBar()->getPercentage(), 10.0f);
    EXPECT_FLOAT_EQ(bar->secondBar()->getPercentage(), 10.0f);
}

TEST_F(BattleSpritesTest, AStageBackgroundIsTakenOnlyFromADigitNameWhoseImageExists) {
    struct Case {
        const char* name;
        int background;
    } cases[] = {{"12", 12}, {"7", 7},    {"21", 21}, {"22", 0},          {"bg_1", 0}, {"0", 0},
                 {"", 0},    {"../7", 0}, {"7/", 0},  {"12345678901", 0}, {" 7", 0},   {"+7", 0}};
    for (const Case& c : cases) EXPECT_EQ(backgroundFromName(c.name), c.background) << c.name;
    // On screen: a stage whose name is a number with its picture gets that background.
    campaignStage(2, {4}, 40);
    CChapterSection* section = ChapterData::getSection(2);
    ASSERT_NE(section, nullptr);
    std::string name = section->m_text3;
    section->m_text3 = "12";
    FightScene* battle = openBattle();
    section->m_text3 = name;
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->backgroundNumber(), 12);
    EXPECT_EQ(find<eng::ui::ImageView*>("Image_7")->getTextureFile(), "FightScene/12.png");
}

}  // namespace
}  // namespace battlescenetest
