/*
 * Opens the two battle popups in the running app, steps frames and checks nodes looked up by name.
 * Sweep results are built from the sample tables and passed to the sweep popup as a list, whose
 * rows then appear over time, so those checks depend on exact frame counts. The record popup takes
 * no arguments: its values go through the network handler before it is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/battle/popups/RecordPopBox.h"
#include "Classes/battle/popups/SaoDangPopbox.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "platform/engine/ui/ListView.h"
#include "tests/Classes/battle/popups/PopupsFixture.h"

namespace popuptest {
namespace {

class SweepAndRecordTest : public PopupsTest {
  protected:
    void SetUp() override {
        PopupsTest::SetUp();
        ASSERT_TRUE(logIn());
    }
    // One sweep's result with `rewards` items of the sample tables (and one without definition).
    static SaoDangData* sweep(int rewards) {
        // Item ids cycle from 201 to 205, so twelve rewards repeat some of them. The undefined
        // 99999 is always added last: sweep(0) still sends one reward but ends up with none.
        tw::Kro::KroPveMopUpItem round;
        round.exp = 30;
        round.gold = 120;
        for (int i = 0; i < rewards; ++i)
            round.rewards.push_back({tw::Kro::KroPlayerItemTypeItem, 201u + static_cast<uint32_t>(i % 5), 2});
        round.rewards.push_back({tw::Kro::KroPlayerItemTypeItem, 99999, 1});
        return SaoDangData::create(round);
    }
    eng::ui::ListView* list() { return find<eng::ui::ListView*>("ListView_29"); }
    // Counts the descendants named "icon" at any depth below the row. A missing row also gives 0,
    // the same as a row without icons.
    int icons(const std::string& row) {
        int n = 0;
        eng::Node* r = find(row);
        std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
            for (eng::Node* c : node->getChildren()) {
                n += c->getName() == "icon";
                walk(c);
            }
        };
        if (r) walk(r);
        return n;
    }
};

TEST_F(SweepAndRecordTest, ASweepWithoutRewardShowsItsTextThenTheClosingRowLater) {
    ASSERT_EQ(sweep(0)->m_rewards.size(), 0u) << "the reward without definition is left out";
    auto* box = SaoDangPopbox::create({sweep(0)});
    ASSERT_NE(box, nullptr);
    app->showPopBox(box, false);
    runFrames(1);
    EXPECT_EQ(list()->getItems().size(), 1u);
    EXPECT_TRUE(isShown("row_0/Label_49"));
    EXPECT_EQ(textOf("row_0/Label_index_num"), "1");
    EXPECT_EQ(textOf("row_0/BitmapLabel_gold"), "120");
    runFrames(76);  // 1.28 s
    EXPECT_EQ(list()->getItems().size(), 1u);
    // At 60 frames a second the closing row is due between frame 77 (1.28 s) and frame 80 (1.33
    // s).
    runFrames(3);
    EXPECT_EQ(list()->getItems().size(), 2u);
    EXPECT_NE(find("finish_row"), nullptr);
    runFrames(120);
    EXPECT_EQ(list()->getItems().size(), 2u) << "nothing after the closing row";
}

TEST_F(SweepAndRecordTest, TwelveRewardsShowTenIconsInTwoRowsAndTenSweepsMakeElevenRows) {
    auto* big = SaoDangPopbox::create({sweep(12)});
    ASSERT_NE(big, nullptr);
    app->showPopBox(big, false);
    runFrames(1);
    EXPECT_EQ(icons("row_0"), 10);
    EXPECT_FALSE(isShown("row_0/Label_49"));
    // Both boxes use the same node names, so the first has to be gone before the second is looked
    // up.
    big->close(true);
    runFrames(2);
    eng::Vector<SaoDangData*> ten;
    for (int i = 0; i < 10; ++i) ten.pushBack(sweep(1));
    auto* box = SaoDangPopbox::create(ten);
    ASSERT_NE(box, nullptr);
    app->showPopBox(box, false);
    // The close button is usable 0.6 s after the first row, long before the reveal ends.
    eng::ui::Widget* close = find<eng::ui::Widget*>("Button_6");
    // With the frame already run this makes 35 frames, about 0.58 s; four more give 39, or 0.65 s,
    // just past the 0.6 s limit.
    runFrames(34);
    EXPECT_FALSE(close->isTouchEnabled());
    runFrames(4);
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_LT(list()->getItems().size(), 3u);
    // One reward: a row each 1.1 s; the closing row after the tenth.
    runFrames(60 * 12);
    // Ten rows at 1.1 s take about 11 s of the 12 s run; the closing row makes eleven.
    EXPECT_EQ(list()->getItems().size(), 11u);
    EXPECT_EQ(box->rowsShown(), 11);
}

TEST_F(SweepAndRecordTest, TheRecordShowsTheResultValuesAndClosesOnlyThroughItsButton) {
    tw::Kro::KroPVEEndStoryEvent answer;
    answer.result = 0;
    answer.rawResult = 0;
    answer.detail = new tw::Kro::KroPveEndStoryDetail();
    answer.detail->resultValues[0] = 12;
    answer.detail->resultValues[1] = 7;
    // Larger than a signed 32-bit integer can hold (2147483647), so the label must print it as
    // unsigned.
    answer.detail->resultValues[2] = 3000000000u;
    handler->HandleServiceEvent(answer);
    auto* record = RecordPopBox::create();
    ASSERT_NE(record, nullptr);
    // Keeps the box alive after it leaves the scene, so that getParent() can still be called at
    // the end.
    eng::RefPtr<RecordPopBox> held(record);
    app->showPopBox(record, true);
    runFrames(20);
    EXPECT_EQ(textOf("BitmapLabel_26"), "12");
    EXPECT_EQ(textOf("BitmapLabel_29"), "7");
    EXPECT_EQ(textOf("Label_34"), "3000000000");
    EXPECT_NE(find("word"), nullptr) << "the banner plays";
    // A tap near the screen corner, away from the button, must leave the box open.
    tapAt(eng::Vec2(5, 5));
    runFrames(20);
    EXPECT_NE(record->getParent(), nullptr);
    runFrames(40);
    EXPECT_EQ(find("word"), nullptr) << "the first banner gives way to the steady one";
    ASSERT_TRUE(tap("Button_ok"));
    runFrames(20);
    EXPECT_EQ(record->getParent(), nullptr);
}

}  // namespace
}  // namespace popuptest
