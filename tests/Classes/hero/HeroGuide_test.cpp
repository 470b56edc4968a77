// The guide steps the hero screens show and report, on a guide that records what it is asked, and
// what the detail popup tells its list after a piece put on:
// hero 1 of the sample world wearing its first five pieces, the sixth (106) in the bag.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/equip/EquipLoadPopBox.h"
#include "Classes/hero/CharacterShowPopBox.h"
#include "Classes/hero/UpgradeGradeSucPopBox.h"
#include "tests/Classes/hero/HeroScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;

// Adds jumps and guide offers as text to the same calls list that holds the doStep entries, so
// that tests can count any report by its exact wording.
class RecordingGuide : public kro_ui_test::FakeGuide {
  public:
    void jumpToStep(int stepType) override { calls.push_back("jump " + std::to_string(stepType)); }
    void offerGuide(int guideType, int value) override {
        calls.push_back("guide " + std::to_string(guideType) + " " + std::to_string(value));
    }
    // Matches the whole text, so "doStep 23 3" and "doStep 23 1" are counted apart.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The node the step was last shown on, null when it was not.
    eng::Node* shownOn(int type) const {
        eng::Node* last = nullptr;
        // The later entry wins, because a step may be shown again on another popup, as step 30 is
        // in the success popup's two rounds.
        for (const Shown& s : shown)
            if (s.type == type) last = s.node;
        return last;
    }
};

class HeroGuideTest : public herotest::HeroScreenTest {
  protected:
    void SetUp() override {
        HeroScreenTest::SetUp();
        guide.reset(new RecordingGuide());
    }
    void TearDown() override {
        // The guide goes after the base teardown, in the reverse of the set-up order, since a
        // detail popup reports to it while closing.
        HeroScreenTest::TearDown();
        guide.reset();
    }
    // Opens the detail of hero 1 with the given number of pieces worn and the sixth piece in the
    // bag, without a list behind it. Returns null when the hero could not be made, so callers
    // assert the result first.
    CharacterShowPopBox* openDetail(int worn) {
        CharacterItem* hero = own(1, 19, 0, 1, worn);
        if (!hero) return nullptr;
        hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece + 5, 1);
        return show(CharacterShowPopBox::create(hero, nullptr));
    }
    std::unique_ptr<RecordingGuide> guide;
};

TEST_F(HeroGuideTest, TheDetailForcesTheWornSlotsStepsAndShowsItsTargets) {
    CharacterShowPopBox* box = openDetail(5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(guide->count("doStep 23 3"), 5) << "one for each worn piece";
    EXPECT_EQ(guide->count("doStep 29 3"), 5);
    EXPECT_EQ(guide->count("jump 35"), 0) << "a slot is still empty";

    struct Case {
        int step;
        const char* target;
    };
    // Steps 23 and 24 share the sixth slot, the one left empty with five pieces worn.
    const Case cases[] = {
        {23, "Image_equip6"}, {24, "Image_equip6"}, {35, "Button_33"}, {37, "Button_44"}, {86, "Button_60"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(guide->offerStep(c.step)) << c.step;
        // Asserted rather than expected, because the next line reads the node's name.
        ASSERT_NE(guide->shownOn(c.step), nullptr) << c.step;
        EXPECT_EQ(guide->shownOn(c.step)->getName(), c.target) << c.step;
    }
    EXPECT_FALSE(guide->offerStep(30)) << "not the detail's step";

    // The sixth slot with five worn and its piece in the bag: the guide moves on to putting it on.
    EXPECT_TRUE(tap("CharacterShowPopBox/Image_equip6"));
    // The tap reports with value 1, while the five worn slots were reported with 3 on opening, so
    // the two counts do not mix.
    EXPECT_EQ(guide->count("doStep 23 1"), 1);
    EXPECT_EQ(guide->count("doStep 24 1"), 1);
    EXPECT_EQ(guide->count("jump 29"), 1);
    EXPECT_TRUE(guide->offerStep(29)) << "the equipment popup on top shows the put-on step";
    ASSERT_NE(guide->shownOn(29), nullptr);
    EXPECT_EQ(guide->shownOn(29)->getName(), "Button_equip");
}

// Step 35 is jumped to once all six slots are worn. The skill guide depends on the player's level:
// level 2 offers nothing, level 3 does.
TEST_F(HeroGuideTest, AFullyEquippedHeroJumpsToTheGradeUpAndClosingAdvancesTheBackStep) {
    player->m_level = 2;
    CharacterShowPopBox* box = openDetail(6);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(guide->count("jump 35"), 1);
    EXPECT_EQ(guide->count("guide 24 1"), 0) << "the player is below level 3";
    EXPECT_TRUE(tap("CharacterShowPopBox/Button_33"));
    EXPECT_EQ(guide->count("doStep 35 1"), 1);
    // Step 35 is reported by the tap itself, before the question is answered; cancelling does not
    // take it back.
    ASSERT_TRUE(press("Button_cancel")) << "the grade-up asks first";
    box->close(true);
    engine->step(3);
    EXPECT_EQ(guide->count("doStep 86 1"), 1);
    // The popup may be gone by now, so box serves only as the address to look for and must not be
    // called through.
    EXPECT_FALSE(guide->hasListener(box));

    // The calls list is not cleared between the two openings. The count was 0 at level 2, so the 1
    // below comes from this one.
    player->m_level = 3;
    ASSERT_NE(openDetail(6), nullptr);
    EXPECT_EQ(guide->count("guide 24 1"), 1) << "a skill below its limit starts the skill guide";
}

TEST_F(HeroGuideTest, TheListShowsItsStepsAndReportsTheRowTapped) {
    ASSERT_NE(own(1, 19, 0, 1, 6), nullptr);
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    // Rows are built over several frames; the guide can only point at a row, and the tap only hit
    // it, once it exists.
    buildAll(list);
    EXPECT_TRUE(guide->offerStep(5));
    ASSERT_NE(guide->shownOn(5), nullptr);
    EXPECT_TRUE(guide->offerStep(86));
    ASSERT_NE(guide->shownOn(86), nullptr);
    EXPECT_EQ(guide->shownOn(86)->getName(), "Button_15");
    EXPECT_FALSE(guide->offerStep(23)) << "not the list's step";
    EXPECT_TRUE(tap("FTableView_people/0/TouchWiget"));
    EXPECT_EQ(guide->count("doStep 5 1"), 1);
    EXPECT_EQ(guide->count("doStep 22 1"), 1);
    // The detail popup holds the list: closed, so that both go.
    engine->step(2);
    CharacterShowPopBox* detail = shown<CharacterShowPopBox>();
    ASSERT_NE(detail, nullptr);
    detail->close(true);
    engine->step(3);
}

TEST_F(HeroGuideTest, TheSuccessPopupShowsItsOkAndAdvancesOnlyInTheGrowthGuide) {
    CharacterItem* hero = own(1, 19, 1, 1, 6);
    ASSERT_NE(hero, nullptr);
    int current = 5;
    // The hook reads current at each call, so assigning it in the loop switches the running guide
    // without setting the hook again.
    GameAppHooks::get().guide.currentGuideType = [&current] { return current; };
    for (int type : {5, 7}) {
        current = type;
        UpgradeGradeSucPopBox* box =
            show(UpgradeGradeSucPopBox::create(hero, UpgradeGradeSucPopBox::Advance));
        ASSERT_NE(box, nullptr);
        // The popup shows the step and still answers false, so the return value does not tell
        // whether it was shown; shownOn does.
        EXPECT_FALSE(guide->offerStep(30));
        ASSERT_NE(guide->shownOn(30), nullptr);
        EXPECT_EQ(guide->shownOn(30)->getName(), "Button_queding");
        box->close(true);
        engine->step(3);
    }
    // The count covers both rounds, so exactly one of the two closings reported the step.
    EXPECT_EQ(guide->count("doStep 30 1"), 1) << "only while the growth guide runs";
}

}  // namespace

namespace {

// A list that only keeps count of its pauses.
class PausedList : public HeroListPause {
  public:
    void setPauseRefreshList(bool paused) override { this->paused = paused; }
    // The list itself lives on the test's stack and is not reference counted; whoever retains it
    // through this call holds the node instead.
    eng::Ref* asRef() override { return holder.get(); }
    bool paused = false;
    eng::RefPtr<eng::Node> holder{eng::Node::create()};
};

// Closing the detail sends one notice: 10045 when a piece was put on, 10047 when nothing changed.
TEST_F(HeroGuideTest, APiecePutOnFromTheDetailTellsTheListSomethingChanged) {
    struct Case {
        bool equip;
        int told;  // the closing notice after the selected row's refresh
    };
    const Case cases[] = {{true, 10045}, {false, 10047}};
    for (const Case& c : cases) {
        // Made anew in each round, because the first one puts the sixth piece on and uses up the
        // one in the bag.
        CharacterItem* hero = own(1, 19, 0, 1, 5);
        ASSERT_NE(hero, nullptr);
        hold(Kind::KroPlayerItemTypeEquipment, kFirstPiece + 5, 1);
        PausedList list;
        std::vector<int> notices;
        // Only its address matters: it identifies the listener when it is added and removed.
        int listener = 0;
        SystemUpdateDispatcher::getInstance()->addListener(
            &listener, [&notices](void*, UpdateListenerEvent& e) { notices.push_back(e.type); },
            {10045, 10047});
        CharacterShowPopBox* box = show(CharacterShowPopBox::create(hero, &list));
        ASSERT_NE(box, nullptr);
        if (c.equip) {
            EXPECT_TRUE(tap("CharacterShowPopBox/Image_equip6"));
            engine->step(2);
            EXPECT_TRUE(tap("EquipLoadPopBox/Button_equip"));
            answer(tw::Kro::KroNetworkServiceEvent::EventTypeEquipChar);
            // The equipment popup leaves only after the answer, so the detail below it is closed
            // once that has happened.
            runUntil([this] { return shown<EquipLoadPopBox>() == nullptr; }, 120);
        }
        box->close(true);
        engine->step(3);
        // Compares the whole vector, so a second notice, or one sent while the piece was being put
        // on, fails as well.
        EXPECT_EQ(notices, std::vector<int>{c.told}) << c.equip;
        // The callback refers to this round's notices, which end with the round; left registered,
        // it would write to a destroyed vector in the next one.
        SystemUpdateDispatcher::getInstance()->removeListenerByTarget(&listener);
    }
}

}  // namespace
