// The level-up and unlocked-feature popups the shell opens on a level-up.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/city/PlayerUpgradeLevelPopBox.h"
#include "Classes/city/ViewOpenPopBox.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/city/CityScreenTest.h"

namespace {

using citytest::CityScreenTest;

// A guide that only keeps its suspend flag.
class SuspendOnlyGuide : public UiGuide {
  public:
    void pauseOther(eng::Ref*) override {}
    void resumeOther() override {}
    void pushListener(eng::Ref*, const GuideCallback&, const StepCallback&) override {}
    void removeListener(eng::Ref*) override {}
    void doStep(int, int) override {}
    bool isSuspend() const override { return suspend; }
    void setSuspend(bool on) override { suspend = on; }
    // Answers no for each step asked about, so code that checks for a running guide step finds
    // none during these tests.
    bool isGuideWithStep(int, int) const override { return false; }
    int getStepType(const GuideStep*) const override { return 0; }
    void showStep(GuideStep*, eng::Node*) override {}
    bool suspend = false;
};

// Puts the stub guide in the place of the installed one for the length of a test. The guide is a
// member of the fixture and dies with it, so the installed pointer must not outlast the test.
class LevelUpTest : public CityScreenTest {
  protected:
    void SetUp() override {
        CityScreenTest::SetUp();
        // Reuses a scene that is already running and starts one only when there is none; the
        // popups are looked up on this scene.
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
        // The call hands back the guide that was installed before, kept so that TearDown can put
        // it back.
        m_previousGuide = UiGuide::set(&guide);
    }
    void TearDown() override {
        UiGuide::set(m_previousGuide);
        CityScreenTest::TearDown();
    }
    eng::Scene* scene = nullptr;
    SuspendOnlyGuide guide;

  private:
    UiGuide* m_previousGuide = nullptr;
};

TEST_F(LevelUpTest, TwoLevelsAtOnceShowTheOldAndNewNumbersAndHoldTheGuidesSuspendFlag) {
    // From stored level 4 to 6 with 15 energy: the rows of levels 5 and 4 granted 21.
    record().level = 6;
    record().energy = 15;
    player->resume();
    // The event carries the number of levels gained, 2, not the new level, so the record has to
    // hold level 6 before the dispatch.
    UpdateTypePlayerLvUp up(2);
    SystemUpdateDispatcher::getInstance()->dispatchListener(up);
    engine->step(30);
    PlayerUpgradeLevelPopBox* levelUp = eng::test::topPopup<PlayerUpgradeLevelPopBox>(scene);
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(levelUp->getLocalZOrder(), PlayerUpgradeLevelPopBox::kZOrder);
    // Labels ending in 1 show the state before, those ending in 2 the state after. Levels read one
    // above the stored number: 4 shows as 5 and 6 as 7. Energy before would be 15 - 21 = -6, and
    // the popup shows 0 instead of a negative number.
    const struct {
        const char* label;
        const char* text;
    } kTexts[] = {{"BitmapLabel_lv_1", "5"},          {"BitmapLabel_lv_2", "7"},
                  {"BitmapLabel_energy_1", "0"},      {"BitmapLabel_energy_2", "15"},
                  {"BitmapLabel_energy_max_1", "68"}, {"BitmapLabel_energy_max_2", "72"},
                  {"BitmapLabel_lv_max_1", "15"},     {"BitmapLabel_lv_max_2", "17"}};
    for (const auto& t : kTexts) EXPECT_EQ(textOf(t.label, levelUp), t.text) << t.label;
    EXPECT_TRUE(guide.suspend);
    ASSERT_TRUE(tap("Button_close"));
    engine->step(30);
    EXPECT_FALSE(guide.suspend);
}

TEST_F(LevelUpTest, TheFeatureListStacksTheLastUnlockedFirstAndLeadsBackToTheCity) {
    record().level = 6;
    app->viewOpen(2);
    engine->step(5);
    ViewOpenPopBox* list = eng::test::topPopup<ViewOpenPopBox>(scene);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getLocalZOrder(), ViewOpenPopBox::kZOrder);
    // Ids in the order they were collected; the rows below run the other way, so id 10 takes the
    // first row and id 8 the second.
    EXPECT_EQ(list->getViews(), (std::vector<unsigned>{8, 10}));
    eng::Node* rows = find("Image_1", list);
    ASSERT_NE(rows, nullptr);
    std::vector<eng::Node*> items;
    for (eng::Node* c : rows->getChildren())
        if (c->getName() == "Image_item") items.push_back(c);
    // Stops the test here unless both rows exist, since the next lines index them.
    ASSERT_EQ(items.size(), 2u);
    // The last collected id first, at the template's place; the next one row height + 10 above.
    eng::Node* first = items[0];
    eng::Node* second = items[1];
    EXPECT_EQ(textOf("Label_8", first), "商城");
    EXPECT_EQ(textOf("Label_8", second), "聊天");
    // Y grows upwards, so a positive difference puts the second row above the first.
    EXPECT_FLOAT_EQ(second->getPositionY() - first->getPositionY(), first->getContentSize().height + 10);
    // The frame grows by the same step that separates the rows, row height + 10, once for the one
    // extra row.
    EXPECT_FLOAT_EQ(rows->getContentSize().height, 150 + first->getContentSize().height + 10);
    ASSERT_TRUE(tapNode(find("Button_3", first)));
    engine->step(30);
    EXPECT_EQ(eng::test::topPopup<ViewOpenPopBox>(scene), nullptr);
}

TEST_F(LevelUpTest, NothingUnlockedShowsNoFeatureListAndMissionsCarryAFinger) {
    record().level = 9;  // only the elite campaign opens at 9
    app->viewOpen(1);
    // Gives a popup frames to appear, so that finding none means something.
    engine->step(5);
    EXPECT_EQ(eng::test::topPopup<ViewOpenPopBox>(scene), nullptr);

    record().level = 4;  // missions open at 4: a finger, and no closing by a tap outside
    app->viewOpen(1);
    engine->step(20);
    ViewOpenPopBox* list = eng::test::topPopup<ViewOpenPopBox>(scene);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getViews(), (std::vector<unsigned>{9}));
    EXPECT_TRUE(list->m_keepOpen);
    ASSERT_TRUE(tapAt(eng::Vec2(20, 20)));
    engine->step(20);
    // An open popup is a child of the scene, so this parent shows that the tap outside left the
    // list standing.
    EXPECT_EQ(list->getParent(), scene);
}

}  // namespace
