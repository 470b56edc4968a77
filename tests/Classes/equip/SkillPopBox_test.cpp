// The skill popup on GameApp's test stand with the sample world: hero 1 at level 10 and grade 2
// (quality 1: its first two skills open), its skill levels as the tests set them.
#include "Classes/equip/SkillPopBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/Characters.h"
#include "Classes/equip/EquipScreens.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/resources/GLProgram.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/shell/ShellScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

constexpr uint32_t kHero = 1;

// Plays the server's part for the popup. The observer collects the commands the popup sends, the
// tests change the hero's levels by hand, and answerUpgrade() then reports the upgrade as done.
class SkillPopBoxTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        registerEquipScreens();
        // Keeps a reference to each command, so a test can look into it after it was sent.
        handler->setCommandObserver(
            [this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) { commands.push_back(c); });
        // The roster is made here and destroyed in TearDown, and hero is a plain pointer into it,
        // so it is good only between the two.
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
    // Goes in the reverse order of SetUp: what this class added is dropped before the base class
    // takes down the rest.
    void TearDown() override {
        commands.clear();
        Characters::destroy();
        ShellScreenTest::TearDown();
    }
    // Starts a new scene at each call, so a test can open the popup several times. The check is an
    // EXPECT because an ASSERT can't be used in a function that returns a value; callers assert on
    // the result themselves.
    SkillPopBox* open() {
        eng::Scene* scene = eng::Scene::create();
        showScreen(scene);
        SkillPopBox* skills = SkillPopBox::create(hero);
        EXPECT_NE(skills, nullptr);
        if (skills) app->showPopBox(skills, false);
        engine->step(2);
        return skills;
    }
    // The event carries a type but no new level, so a test sets m_skillLevels first if the row is
    // to change. The value points to the local answer, which lives until the dispatch has
    // returned.
    void answerUpgrade() {
        tw::Kro::KroNetworkServiceEvent answer;
        answer.type = tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpgradeSkill;
        UpdateTypeNetworkEventHandValue value(answer.type, &answer);
        SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    }
    // Other commands can be recorded as well, so they are told apart by their type; a failed cast
    // adds 0.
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
    // The level shown is one above the stored one: a skill stored at 0 reads Lv.1.
    EXPECT_EQ(textOf("SkillPopBox/Panel_skill_1/Label_skill_lv"), "Lv.1");
    EXPECT_EQ(textOf("SkillPopBox/BitmapLabel_dianshu"), "3");
    // The third skill opens at quality 2 and the hero has quality 1, so the row names the quality
    // to reach and offers no button.
    EXPECT_EQ(textOf("SkillPopBox/Panel_skill_3/Label_skill_lv"),
              "进阶到" + CommonUIS::getCharacterQualityName(2) + "开启");
    EXPECT_FALSE(isShown("SkillPopBox/Panel_skill_3/Button_skill_add"));

    EXPECT_TRUE(tap("SkillPopBox/Panel_skill_1/Button_skill_add"));
    ASSERT_EQ(upgradesSent(), 1);
    auto* up = dynamic_cast<tw::Kro::KroGameServerCharacterUpgradeSkillCommand*>(commands.back().Get());
    EXPECT_EQ(up->heroId, kHero);
    // The command counts skills from 0, while the panel names count from 1.
    EXPECT_EQ(up->skillIndex, 0);
    EXPECT_EQ(up->levels, 1);
}

TEST_F(SkillPopBoxTest, WithoutPointsOrGoldNothingIsSentAndAtItsLimitTheSkillIsDimmed) {
    player->m_skillPoints = 0;
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    // Calls the handler directly, so it is the handler's own check of points and gold that is
    // tested and not the state of the button.
    box->onUpgradeSkill(0);
    EXPECT_EQ(upgradesSent(), 0) << "no point left";
    box->close(true);
    engine->step(2);

    // The points are given back first, so that only the gold can stop the next upgrade.
    player->m_skillPoints = 3;
    player->m_gold = 99;
    hero->m_skillLevels[0] = 1;  // 100 gold to raise
    box = open();
    ASSERT_NE(box, nullptr);
    box->onUpgradeSkill(0);
    EXPECT_EQ(upgradesSent(), 0) << "not enough gold";
    // The popup stays open: the gold is looked at when the upgrade is asked for, not when the
    // popup was made.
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
    // 125 seconds are 2 minutes and 5 seconds, each written with two digits. 59.5 is cut down to
    // 59 and not rounded up to a full minute. At 0 the label is hidden, so its text isn't
    // compared.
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
    // Kept to show that working out the growth text leaves the hero's live effect unchanged.
    const int valueBefore = skill->m_effects[0]->m_value;
    const int chanceBefore = skill->m_effects[0]->m_chance;
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    // The second round shows that the text and the effect can be played again once the first have
    // gone.
    for (int answer = 1; answer <= 2; ++answer) {
        SCOPED_TRACE(answer);
        box->onUpgradeSkill(0);
        // Done before the answer because the row reads the stored level: 1 gives Lv.2 and 2 gives
        // Lv.3.
        hero->m_skillLevels[0] = answer;
        answerUpgrade();
        EXPECT_EQ(textOf("SkillPopBox/Panel_skill_1/Label_skill_lv"), "Lv." + std::to_string(answer + 1));
        EXPECT_EQ(skill->m_effects[0]->m_value, valueBefore);
        EXPECT_EQ(skill->m_effects[0]->m_chance, chanceBefore);
        // The growth floats from the row's mark, shadowed, above the row's other widgets.
        auto* text = find<eng::ui::Text*>("SkillPopBox/Panel_skill_1/SkillFloat");
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(box->lastFloatText().empty());
        EXPECT_EQ(text->getString(), box->lastFloatText());
        EXPECT_EQ(text->getLocalZOrder(), 1000);
        EXPECT_TRUE(text->isShadowEnabled());
        EXPECT_EQ(text->getShadowColor(), eng::Color4B(0, 0, 0, 150));
        EXPECT_EQ(text->getShadowOffset(), eng::Size(0, -2));
        // Read before the engine is stepped, while the text still stands at its starting point;
        // the climb is measured from here further down.
        auto* mark = find<eng::ui::Widget*>("SkillPopBox/Panel_skill_1/Image_d");
        const eng::Vec2 from = mark->getPosition();
        EXPECT_EQ(text->getPosition(), from);
        // The success effect plays over the raised skill's icon.
        eng::Armature* effect = box->getEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->isVisible());
        EXPECT_EQ(effect->getAnimation()->getCurrentMovementID(), "play");
        auto* icon = find<eng::ui::Widget*>("SkillPopBox/Panel_skill_1/Button_skilll_icon");
        // The effect is placed in the popup's space and the icon in its row's, so the two
        // positions can only be compared in world space.
        EXPECT_EQ(box->convertToWorldSpace(effect->getPosition()),
                  icon->getParent()->convertToWorldSpace(icon->getPosition()));
        // Half way up and faded, then gone: no answer leaves a text behind.
        engine->step(90);
        // Must be checked before the next steps, since the text is removed at the end of its climb
        // and the pointer is not to be used after that.
        EXPECT_GT(text->getPositionY(), from.y + 50);
        EXPECT_LT(text->getOpacity(), 128);
        EXPECT_FALSE(effect->isVisible()) << "hidden when its movement is over";
        engine->step(95);
        EXPECT_EQ(find("SkillPopBox/Panel_skill_1/SkillFloat"), nullptr);
    }
    // A long growth wraps within the mark's width less 30.
    auto* row = const_cast<CSkill*>(CSkill::getSkill(static_cast<int>(skill->m_id)));
    ASSERT_NE(row, nullptr);
    const std::string kept = row->m_text;
    row->m_text = std::string(60, 'x');
    box->onUpgradeSkill(0);
    answerUpgrade();
    row->m_text = kept;
    auto* text = find<eng::ui::Text*>("SkillPopBox/Panel_skill_1/SkillFloat");
    ASSERT_NE(text, nullptr);
    // The mark is 300 wide, which leaves 270 for the text.
    EXPECT_FLOAT_EQ(text->getContentSize().width, 300 - 30);
}

TEST_F(SkillPopBoxTest, EachSkillShowsItsIconWithATipAndAClosedOneIsGray) {
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    // A node counts as gray when its program was built from the gray fragment source; a missing
    // node or program counts as not gray.
    auto isGray = [](eng::Node* n) {
        return n && n->getGLProgram() && n->getGLProgram()->getFragmentSource() == KroUI::kGrayFragmentSource;
    };
    for (int slot = 0; slot < SkillPopBox::kSkills; ++slot) {
        SCOPED_TRACE(slot);
        const std::string row = "SkillPopBox/Panel_skill_" + std::to_string(slot + 1);
        auto* icon = find<eng::Sprite*>(row + "/Button_skilll_icon/SkillIcon");
        ASSERT_NE(icon, nullptr);
        const std::string picture = "/icon/" + hero->getSkill(slot)->m_image + ".png";
        const std::string& path = icon->getTexture()->getPath();
        // Compares only the end of the path, since the folder before it may differ. The min keeps
        // substr within range when the path is shorter than the expected ending.
        EXPECT_EQ(path.substr(path.size() - std::min(path.size(), picture.size())), picture);
        // Slots 0 and 1 are open and in colour, 2 and 3 are closed and gray.
        EXPECT_EQ(isGray(icon), slot >= 2) << "quality 1 opens the first two";
        EXPECT_NE(dynamic_cast<TouchTip*>(icon->getUserObject()), nullptr);
    }
    // Held, the tip stands 50 to the right with its arrow over the icon.
    auto* button = find<eng::ui::Widget*>("SkillPopBox/Panel_skill_1/Button_skilll_icon");
    // The tip hangs on the icon as its user object and is not a child, so it can't be found by
    // name.
    auto* tip = dynamic_cast<TouchTip*>(
        find("SkillPopBox/Panel_skill_1/Button_skilll_icon/SkillIcon")->getUserObject());
    const eng::Vec2 centre = eng::test::Engine::centreOf(button);
    // The tip exists only while the touch is held, so everything about it is read before touchUp.
    engine->touchDown(centre);
    auto* shown = dynamic_cast<eng::ui::Widget*>(tip->getTip());
    ASSERT_NE(shown, nullptr);
    auto* arrow = eng::ui::Helper::seekByName<eng::ui::Widget*>(shown, "Image_16");
    ASSERT_NE(arrow, nullptr);
    // Worked out from where the tip really stands: for every unit the tip moves to the right the
    // arrow has to move one to the left to stay over the icon.
    EXPECT_FLOAT_EQ(arrow->getPositionX(), 200 + centre.x - shown->getPositionX());
    engine->touchUp(centre);
    EXPECT_EQ(tip->getTip(), nullptr);
}

TEST_F(SkillPopBoxTest, TheGuidesRaiseAndCloseStepsPointIntoThePopupAndAreReported) {
    // Has to stand before the popup is opened, because the popup registers with the guide as it
    // comes up.
    kro_ui_test::FakeGuide guide;
    hero->m_skillLevels[0] = 10;  // at its limit: the first skill to raise is the second
    SkillPopBox* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(guide.hasListener(box));
    EXPECT_TRUE(guide.offerStep(SkillPopBox::kStepRaise));
    ASSERT_FALSE(guide.shown.empty());
    EXPECT_EQ(guide.shown.back().node, find("SkillPopBox/Panel_skill_2/Button_skill_add"));
    EXPECT_TRUE(guide.offerStep(SkillPopBox::kStepClose));
    EXPECT_EQ(guide.shown.back().node, find("SkillPopBox/Button_close"));
    // A step that isn't one of the popup's own is turned down.
    EXPECT_FALSE(guide.offerStep(37));
    EXPECT_TRUE(tap("SkillPopBox/Panel_skill_2/Button_skill_add"));
    // A reported step is logged as its number and how it ended: "38 1" is the raise step done by
    // the tap, and "38 3" further down is the same step forced past.
    EXPECT_EQ(std::count(guide.calls.begin(), guide.calls.end(), "doStep 38 1"), 1);
    EXPECT_EQ(upgradesSent(), 1);
    // Closing the popup also completes the close step, logged as "86 1".
    box->close(true);
    engine->step(2);
    EXPECT_FALSE(guide.hasListener(box)) << "gone with the popup";
    EXPECT_EQ(std::count(guide.calls.begin(), guide.calls.end(), "doStep 86 1"), 1);
    EXPECT_EQ(std::count(guide.calls.begin(), guide.calls.end(), "doStep 38 3"), 0);

    // Every skill at its limit: the raise step is forced past at once, and nothing is shown for it.
    for (int i = 0; i < SkillPopBox::kSkills; ++i)
        hero->m_skillLevels[i] = CharacterItem::getSkillUpgradeLimitLv(static_cast<int>(hero->m_level), i);
    // Only the shown steps are cleared. The calls still hold the first popup's entries, and the
    // count of 1 below relies on the 0 just checked for "doStep 38 3".
    guide.shown.clear();
    box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::count(guide.calls.begin(), guide.calls.end(), "doStep 38 3"), 1);
    // The popup still answers for the step although it has no button to point to.
    EXPECT_TRUE(guide.offerStep(SkillPopBox::kStepRaise));
    EXPECT_TRUE(guide.shown.empty());
}

}  // namespace
