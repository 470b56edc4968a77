// The guide steps of the equipment popups, on a guide that records what it is asked.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/equip/EquipLoadPopBox.h"
#include "Classes/equip/ItemGetPopBox.h"
#include "tests/Classes/equip/EquipScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;

// Adds a recording guide to the equipment screen fixture, so that tests can offer steps to a popup
// and read back what it showed and reported.
class EquipGuideTest : public equiptest::EquipScreenTest {
  protected:
    void SetUp() override {
        EquipScreenTest::SetUp();
        guide.reset(new kro_ui_test::FakeGuide());
    }
    // The order is the reverse of SetUp: the guide is still there while the base takes its screens
    // down.
    void TearDown() override {
        EquipScreenTest::TearDown();
        guide.reset();
    }
    // Calls are recorded as texts such as "doStep 29 1" and must match completely to be counted.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(guide->calls.begin(), guide->calls.end(), call));
    }
    // The last entry of that type wins. An empty name means that nothing was shown for the step,
    // or that it was shown without a node.
    std::string shownOn(int type) const {
        std::string name;
        for (const auto& s : guide->shown)
            if (s.type == type && s.node) name = s.node->getName();
        return name;
    }
    std::unique_ptr<kro_ui_test::FakeGuide> guide;
};

TEST_F(EquipGuideTest, TheLoadingPopupShowsItsButtonAndReportsBothStepsOnATap) {
    CharacterItem* hero = own(1, 9, 0, 1, 0);
    ASSERT_NE(hero, nullptr);
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, 1);
    EquipLoadPopBox* box = show(EquipLoadPopBox::create(hero, 0));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(guide->offerStep(EquipLoadPopBox::kStepEquip));
    EXPECT_EQ(shownOn(EquipLoadPopBox::kStepEquip), "Button_equip") << "the piece can be put on";
    EXPECT_TRUE(guide->offerStep(EquipLoadPopBox::kStepEquipAgain));
    EXPECT_EQ(shownOn(EquipLoadPopBox::kStepEquipAgain), "Button_equip");
    // A step the popup does not know is refused, unlike the two above.
    EXPECT_FALSE(guide->offerStep(26));
    EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
    // One tap reports both steps, whichever of them the guide is waiting for.
    EXPECT_EQ(count("doStep 29 1"), 1);
    EXPECT_EQ(count("doStep 25 1"), 1);

    // Nothing to put on: the put-on step is taken but not shown.
    guide->shown.clear();
    // The record of shown nodes was cleared because shownOn searches all of it and would still
    // find the earlier button. The first popup has to be gone before the second opens.
    box->close(true);
    engine->step(3);
    hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece, 0);
    ASSERT_NE(show(EquipLoadPopBox::create(hero, 0)), nullptr);
    EXPECT_TRUE(guide->offerStep(EquipLoadPopBox::kStepEquip));
    // The step was accepted, but with no piece held there is no button to point at, so the name
    // stays empty.
    EXPECT_EQ(shownOn(EquipLoadPopBox::kStepEquip), "");
}

// Unlike the loading popup, this one answers false even when it shows the node, so both the answer
// and the recorded node are checked.
TEST_F(EquipGuideTest, TheSourcesPopupShowsItsStepsAndAdvancesTheCloseStepOnLeaving) {
    tw::Ref<ItemValue> entry = ItemValue::createByType(Kind::KroPlayerItemTypeItem, 201);
    ASSERT_TRUE(entry);
    ItemGetPopBox* box = show(ItemGetPopBox::create(entry.Get()));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(guide->offerStep(ItemGetPopBox::kStepClose)) << "shown, yet the guide goes on offering";
    EXPECT_EQ(shownOn(ItemGetPopBox::kStepClose), "Button_close");
    EXPECT_FALSE(guide->offerStep(ItemGetPopBox::kStepSource));
    EXPECT_EQ(shownOn(ItemGetPopBox::kStepSource), "Button_tz_1");
    EXPECT_TRUE(tap("ItemGetPopBox/Button_close"));
    // The close step is not expected right after the tap, so the test runs on until it is
    // recorded, within a limit of 120. The next line makes sure it came exactly once.
    runUntil([this] { return count("doStep 86 1") > 0; }, 120);
    EXPECT_EQ(count("doStep 86 1"), 1);
    // Leaving must also take the popup off the guide's listeners, so that no further step is
    // offered to it.
    EXPECT_FALSE(guide->hasListener(box));
}

}  // namespace
