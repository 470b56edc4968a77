/*
 * Checks the reward popup: where its rows, texts and heading go, how it drives the guide, and how
 * a hero reward changes with ownership. The tests build reward records, show the popup without its
 * enter animation, step the engine, and read the result from the node tree through panelOf,
 * iconsOf and labelsOf. Guide and hero cards are reached through replaceable global hooks, so
 * recorders are put in before a popup is created and the former ones are put back at the end. The
 * hero tests add loaded game tables to the base fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "Classes/ui/popups/RewardHeroCards.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/eng.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/ui/base/SamplePackage.h"
#include "tests/support/TempDir.h"

namespace {

using Rewards = AwardItemsMessagePopBox::Rewards;

class AwardPopupsTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        // The shared UI resources are loaded before a popup is built, and released in TearDown
        // before the base fixture shuts down.
        m_store = new CommonUIS();
        m_store->loadRes();
    }
    void TearDown() override {
        m_store->release();
        SamplePackageTest::TearDown();
    }
    // Sets just the kind and the count; a test that needs an item id fills it in afterwards.
    static tw::Kro::KroMailAttachment reward(tw::Kro::KroPlayerItemType kind, uint32_t count) {
        tw::Kro::KroMailAttachment a;
        a.kind = kind;
        a.count = count;
        return a;
    }
    // The reward panel inside the shown popup, and its rows' icons bottom first.
    static eng::Node* panelOf(AwardItemsMessagePopBox* box) {
        eng::Node* inner = eng::ui::Helper::seekNodeByName(box->getLayoutRoot(), "Image_xiaokuang");
        // The panel is taken to be the last child of the frame image. Null when the frame is
        // missing or has no children.
        return inner && inner->getChildrenCount() > 0 ? inner->getChildren().back() : nullptr;
    }
    // Direct children only, in the panel's child order, which the layout tests rely on when they
    // index the result.
    static std::vector<BagItemIconWidget*> iconsOf(eng::Node* panel) {
        std::vector<BagItemIconWidget*> icons;
        for (eng::Node* child : panel->getChildren())
            if (auto* icon = dynamic_cast<BagItemIconWidget*>(child)) icons.push_back(icon);
        return icons;
    }
    // Texts nested deeper are left out, which is why the heading of a second list needs its own
    // search.
    static std::vector<std::string> labelsOf(eng::Node* panel) {
        std::vector<std::string> texts;
        for (eng::Node* child : panel->getChildren())
            if (auto* t = dynamic_cast<eng::ui::Text*>(child)) texts.push_back(t->getString());
        return texts;
    }
    void closeAll(PopBox* box) {
        // An immediate close and two steps take the popup off the scene, so the next one in the
        // same test starts from a clear screen.
        box->close(true);
        engine->step(2);
    }

    CommonUIS* m_store = nullptr;
};

TEST_F(AwardPopupsTest, RewardsGoBottomUpWithTheTextAboveTheLastRow) {
    Rewards rewards = {reward(tw::Kro::KroPlayerItemTypeGold, 500),
                       reward(tw::Kro::KroPlayerItemTypeDiamond, 20),
                       reward(tw::Kro::KroPlayerItemTypeEnergy, 1)};
    eng::RefPtr<AwardItemsMessagePopBox> box = AwardItemsMessagePopBox::create("奖励", "明天再来", rewards);
    ASSERT_TRUE(box);
    UiShell::showPopBox(box.get(), false);
    engine->step();
    eng::Node* panel = panelOf(box.get());
    ASSERT_TRUE(panel);
    std::vector<BagItemIconWidget*> icons = iconsOf(panel);
    ASSERT_EQ(icons.size(), 3u);
    // Rows are 89 apart and the first icon sits at 49: 49, then 49 + 89 = 138, then 138 + 89 =
    // 227.
    EXPECT_FLOAT_EQ(icons[0]->getPositionY(), 49);
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), 138);
    EXPECT_FLOAT_EQ(icons[2]->getPositionY(), 227);
    EXPECT_FLOAT_EQ(icons[0]->getScaleX(), 0.7f);
    // The count is written in the row's text, such as "×500", so the icon's own label is hidden.
    EXPECT_FALSE(icons[0]->getCountLabel()->isVisible());
    // The message is the last text, after one label for each reward.
    EXPECT_EQ(labelsOf(panel), (std::vector<std::string>{"金币 ×500", "钻石 ×20", "体力 ×1", "明天再来"}));
    auto* text = dynamic_cast<eng::ui::Text*>(panel->getChildren().back());
    // Three rows take 3 × 89 = 267, and the message is placed 44 above that, at 311.
    EXPECT_FLOAT_EQ(text->getPositionY(), 267 + 44);
    // The panel grows with the message: the rows, the text's own height and 6 more.
    EXPECT_FLOAT_EQ(panel->getContentSize().height, 267 + text->getContentSize().height + 6);
    // The click of a reward.
    bool played = false;
    // The journal is searched for the sound rather than compared whole, so other audio calls do
    // not matter.
    for (const auto& call : engine->audioJournal())
        if (call.op == "playEffect" && call.path == AwardItemsMessagePopBox::kSound) played = true;
    EXPECT_TRUE(played);
    closeAll(box.get());
}

TEST_F(AwardPopupsTest, AnEmptyListAndRecordsWithoutItemsStillBuildAFrame) {
    Rewards none;
    // One hero card without an id and one kind cast from 99. Neither gives an icon, so this list
    // must look the same as the empty one.
    Rewards unknown = {reward(tw::Kro::KroPlayerItemTypeHeroCard, 1),
                       reward(static_cast<tw::Kro::KroPlayerItemType>(99), 3)};
    for (Rewards* list : {&none, &unknown}) {
        eng::RefPtr<AwardItemsMessagePopBox> box = AwardItemsMessagePopBox::create("奖励", *list);
        ASSERT_TRUE(box);
        UiShell::showPopBox(box.get(), false);
        engine->step();
        eng::Node* panel = panelOf(box.get());
        ASSERT_TRUE(panel);
        EXPECT_TRUE(iconsOf(panel).empty());
        // The frame keeps a height of 114 when there are no rows to size it by.
        EXPECT_FLOAT_EQ(
            eng::ui::Helper::seekNodeByName(box->getLayoutRoot(), "Image_xiaokuang")->getContentSize().height,
            114);
        closeAll(box.get());
    }
}

TEST_F(AwardPopupsTest, TheSecondListComesUnderItsHeading) {
    Rewards first = {reward(tw::Kro::KroPlayerItemTypeGold, 1)};
    Rewards second = {reward(tw::Kro::KroPlayerItemTypeDiamond, 2)};
    eng::RefPtr<AwardItemsMessagePopBox> box = AwardItemsMessagePopBox::create("奖励", first, second);
    UiShell::showPopBox(box.get(), false);
    engine->step();
    eng::Node* panel = panelOf(box.get());
    std::vector<BagItemIconWidget*> icons = iconsOf(panel);
    ASSERT_EQ(icons.size(), 2u);
    // The first row takes 49 + 40 = 89, the heading 70, and the second list's icon sits 49 above
    // that: 208 in all.
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), 49 + 40 + 70 + 49);
    bool heading = false;
    // The heading's text is inside a child of the panel, so the search goes one level deeper than
    // labelsOf.
    for (eng::Node* child : panel->getChildren())
        for (eng::Node* inner : child->getChildren())
            if (auto* t = dynamic_cast<eng::ui::Text*>(inner))
                heading = heading || t->getString() == "额外奖励";
    EXPECT_TRUE(heading);
    closeAll(box.get());
}

}  // namespace

namespace {

// A guide that records what the popups report.
class RecordingGuide : public UiGuide {
  public:
    void pauseOther(eng::Ref*) override {}
    void resumeOther() override {}
    void pushListener(eng::Ref* owner, const GuideCallback&, const StepCallback& onStep) override {
        listeners.push_back(owner);
        stepCallback = onStep;
    }
    void removeListener(eng::Ref* owner) override { removed.push_back(owner); }
    // Packs both arguments into one number, so doStep(85, 1) is stored as 851. This stays
    // unambiguous while the flag is a single digit.
    void doStep(int stepType, int flag) override { steps.push_back(stepType * 10 + flag); }
    bool isSuspend() const override { return false; }
    void setSuspend(bool) override {}
    // True only when guide and step both match what the test has set.
    bool isGuideWithStep(int guideType, int stepType) const override {
        return guideType == currentGuide && stepType == currentStep;
    }
    int getStepType(const GuideStep*) const override { return currentStep; }
    void showStep(GuideStep*, eng::Node* node) override { shownOn = node; }
    int currentGuideType() const override { return currentGuide; }

    std::vector<eng::Ref*> listeners, removed;
    std::vector<int> steps;
    StepCallback stepCallback;
    int currentGuide = 0;
    int currentStep = 0;
    eng::Node* shownOn = nullptr;
};

TEST_F(AwardPopupsTest, TheRewardPopupPointsTheGuideAtItsCloseButtonAndAdvancesItWhenGone) {
    RecordingGuide guide;
    // Installed before create, because the popup registers its listener while it is being built.
    // The guide is a local, so the previous one must be back in place before this function ends.
    UiGuide* previous = UiGuide::set(&guide);
    Rewards rewards = {reward(tw::Kro::KroPlayerItemTypeGold, 5)};
    eng::RefPtr<AwardItemsMessagePopBox> box = AwardItemsMessagePopBox::create("奖励", rewards);
    ASSERT_EQ(guide.listeners.size(), 1u);
    UiShell::showPopBox(box.get(), false);
    engine->step();
    guide.currentStep = 87;
    // At step 87 the callback passes the close button to showStep, yet still returns false.
    EXPECT_FALSE(guide.stepCallback(nullptr, false));
    EXPECT_EQ(guide.shownOn, eng::ui::Helper::seekNodeByName(box->getLayoutRoot(), "Button_7"));
    // The reward guide (7) is told on exit whatever its step (the engine moves on from its
    // pass-through step only).
    guide.currentGuide = 7;
    guide.currentStep = 41;
    // Saved now because box is set to null before the removal is checked; the pointer is compared
    // and not followed.
    eng::Ref* owner = box.get();
    box->close(true);
    engine->step(2);
    // Closing reports step 85 with flag 1. The test still holds a reference, so what happens on
    // the last release can be checked apart from this.
    EXPECT_EQ(guide.steps, (std::vector<int>{851}));
    box = nullptr;
    engine->step();
    // Dropping the last reference reports 85 once more and then 87, both with flag 1, and takes
    // the listener off.
    EXPECT_EQ(guide.steps, (std::vector<int>{851, 851, 871}));
    EXPECT_EQ(guide.removed, (std::vector<eng::Ref*>{owner}));
    UiGuide::set(previous);
}

}  // namespace

namespace {

// The hero screens' side of a hero reward.
class RecordingCards : public RewardHeroCards {
  public:
    // The same answer for whatever hero is asked about, except that id 0 is never owned.
    bool isHeroOwned(unsigned heroId) override { return owned && heroId != 0; }
    // Keeps every hero id, but the ownership flag and icon of the latest call only.
    void showHeroCard(unsigned heroId, bool isOwned, eng::Node* rowIcon) override {
        shown.push_back(heroId);
        lastOwned = isOwned;
        lastIcon = rowIcon;
    }
    bool owned = false;
    std::vector<unsigned> shown;
    bool lastOwned = false;
    eng::Node* lastIcon = nullptr;
};

// The sample world's hero and fragment tables: hero 1 (林风) starts at star 1 and takes 18
// fragments (林风魂魄).
class HeroRewardTest : public AwardPopupsTest {
  protected:
    void SetUp() override {
        AwardPopupsTest::SetUp();
        // The tables are read through the platform layer, so it has to be up before they load. The
        // temporary directories are fixture members and outlive the Finalize in TearDown.
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        // ASSERT ends SetUp at once, so no test body runs on missing tables.
        ASSERT_TRUE(CCharacterDataBase::loadCharacterData("dat/char.dat"));
        ASSERT_TRUE(CCharacterFragmentData::load("dat/charfrag.dat"));
        m_previous = RewardHeroCards::set(&m_cards);
    }
    void TearDown() override {
        RewardHeroCards::set(m_previous);
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
        AwardPopupsTest::TearDown();
    }
    // Shows a popup with one card of the given hero and returns its row texts, read before the
    // popup is closed.
    std::vector<std::string> rowsFor(unsigned heroId) {
        Rewards rewards = {reward(tw::Kro::KroPlayerItemTypeHeroCard, 1)};
        rewards[0].id = heroId;
        eng::RefPtr<AwardItemsMessagePopBox> box = AwardItemsMessagePopBox::create("奖励", rewards);
        UiShell::showPopBox(box.get(), false);
        engine->step();
        std::vector<std::string> rows = labelsOf(panelOf(box.get()));
        closeAll(box.get());
        return rows;
    }

    tw::test::TempDir m_data, m_docs;
    RecordingCards m_cards;
    RewardHeroCards* m_previous = nullptr;
};

TEST_F(HeroRewardTest, AnOwnedHeroTurnsIntoItsFragmentsAndANewOneShowsItsCard) {
    EXPECT_EQ(rowsFor(1), (std::vector<std::string>{"林风 ×1"}));
    // The flag and icon start out as false and null, so this entry is what proves that the card
    // was asked for at all.
    EXPECT_EQ(m_cards.shown, (std::vector<unsigned>{1}));
    EXPECT_FALSE(m_cards.lastOwned);
    EXPECT_EQ(m_cards.lastIcon, nullptr);
    m_cards.owned = true;
    // The same reward, one card of hero 1, now reads as 18 fragments, the amount in the hero
    // table.
    EXPECT_EQ(rowsFor(1), (std::vector<std::string>{"林风魂魄 ×18"}));
    EXPECT_TRUE(m_cards.lastOwned);
    // The popup is closed by now, so the icon pointer is only tested for null.
    EXPECT_NE(m_cards.lastIcon, nullptr);
}

}  // namespace
