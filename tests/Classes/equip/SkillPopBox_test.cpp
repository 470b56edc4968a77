// The skill popup on GameApp's test stand with the sample world: hero 1 at level 10 and grade 2
// (quality 1: its first two skills open), its skill levels as the tests set them.
#include "Classes/equip/SkillPopBox.h"

#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/Characters.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/ui/base/CommonUIS.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace {

constexpr uint32_t kHero = 1;

class SkillPopBoxTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        registerEquipScreens();
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        Characters::create();
        tw::Ref<tw::Kro::KroPlayerCharacter> r(new tw::Kro::KroPlayerCharacter());
        r->characterId = kHero;
        r->level = 10;
        r->grade = 2;
        r->star = 2;
        Characters::getInstance()->updateCharacter(r);
        hero = Characters::getInstance()->getCharacter(kHero);
        player->m_gold = 1000000;
        player->m_skillPoints = 3;
        player->m_skillPointTimer = 0;
    }
    void TearDown() override {
        commands.clear();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }
    SkillPopBox* open() {
        eng::Scene* scene = eng::Scene::create();
        showScreen(scene);
        SkillPopBox* skills = SkillPopBox::create(hero);
        EXPECT_NE(skills, nullptr);
        if (skills) app->showPopBox(skills, false);
        engine->step(2);
        return skills;
    }
    int upgradesSent() const {
        int n = 0;
        for (const auto& c : commands)
            n += dynamic_cast<tw::Kro::KroGameServerCharacterUpgradeSkillCommand*>(c.Get()) != nullptr;
        return n;
    }
    std::vector<tw::Ref<tw::Kro::KroGameServerCommand>> commands;
    CharacterItem* hero = nullptr;
};

TEST_F(SkillPopBoxTest, AnOpenSkillIsRaisedForAPointAndGoldAndAClosedOneNamesItsQuality) {
    ASSERT_NE(hero, nullptr);
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf("SkillPopBox/Panel_skill_1/Label_skill_lv"), "Lv.1");
    EXPECT_EQ(textOf("SkillPopBox/BitmapLabel_dianshu"), "3");
    EXPECT_EQ(textOf("SkillPopBox/Panel_skill_3/Label_skill_lv"),
              "进阶到" + CommonUIS::getCharacterQualityName(2) + "开启");
    EXPECT_FALSE(isShown("SkillPopBox/Panel_skill_3/Button_skill_add"));

    EXPECT_TRUE(tap("SkillPopBox/Panel_skill_1/Button_skill_add"));
    ASSERT_EQ(upgradesSent(), 1);
    auto* up = dynamic_cast<tw::Kro::KroGameServerCharacterUpgradeSkillCommand*>(commands.back().Get());
    EXPECT_EQ(up->heroId, kHero);
    EXPECT_EQ(up->skillIndex, 0);
    EXPECT_EQ(up->levels, 1);
}

TEST_F(SkillPopBoxTest, WithoutPointsOrGoldNothingIsSentAndAtItsLimitTheSkillIsDimmed) {
    player->m_skillPoints = 0;
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    box->onUpgradeSkill(0);
    EXPECT_EQ(upgradesSent(), 0) << "no point left";
    box->close(true);
    engine->step(2);

    player->m_skillPoints = 3;
    player->m_gold = 99;
    hero->m_skillLevels[0] = 1;  // 100 gold to raise
    box = open();
    ASSERT_NE(box, nullptr);
    box->onUpgradeSkill(0);
    EXPECT_EQ(upgradesSent(), 0) << "not enough gold";
    player->m_gold = 100;
    box->onUpgradeSkill(0);
    EXPECT_EQ(upgradesSent(), 1) << "a cost equal to the gold is allowed";
    box->close(true);
    engine->step(2);

    player->m_gold = 1000000;
    hero->m_skillLevels[1] = 10;  // the limit of the second skill at level 10
    box = open();
    ASSERT_NE(box, nullptr);
    auto* add = find<eng::ui::Widget*>("SkillPopBox/Panel_skill_2/Button_skill_add");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isTouchEnabled());
    EXPECT_FALSE(add->isBright());
}

TEST_F(SkillPopBoxTest, TheCountdownReadsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
        bool shown;
    };
    const Case cases[] = {
        {125.f, "(02:05)", true}, {90.f, "(01:30)", true}, {59.5f, "(00:59)", true}, {0.f, "", false}};
    for (const Case& c : cases) {
        player->m_skillPointTimer = c.seconds;
        SkillPopBox* box = open();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(isShown("SkillPopBox/Label_time"), c.shown) << c.seconds;
        if (c.shown) {
            EXPECT_EQ(textOf("SkillPopBox/Label_time"), c.text) << c.seconds;
        }
        box->close(true);
        engine->step(2);
    }
}

TEST_F(SkillPopBoxTest, TheAnswerFloatsTheGrowthAndLeavesTheLiveEffectAlone) {
    tw::Ref<CSkill> skill = hero->getSkill(0);
    ASSERT_TRUE(skill);
    ASSERT_FALSE(skill->m_effects.empty());
    const int valueBefore = skill->m_effects[0]->m_value;
    const int chanceBefore = skill->m_effects[0]->m_chance;
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    box->onUpgradeSkill(0);
    hero->m_skillLevels[0] = 1;
    tw::Kro::KroNetworkServiceEvent answer;
    answer.type = tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeSkill;
    UpdateTypeNetworkEventHandValue value(answer.type, &answer);
    SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    EXPECT_EQ(textOf("SkillPopBox/Panel_skill_1/Label_skill_lv"), "Lv.2");
    EXPECT_EQ(skill->m_effects[0]->m_value, valueBefore);
    EXPECT_EQ(skill->m_effects[0]->m_chance, chanceBefore);
}

}  // namespace
