#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

using Rewards = AwardItemsMessagePopBox::Rewards;

class AwardPopupsTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        m_store = new CommonUIS();
        m_store->loadRes();
    }
    void TearDown() override {
        m_store->release();
        SamplePackageTest::TearDown();
    }
    static tw::Kro::KroMailAttachment reward(tw::Kro::KroPlayerItemType kind, uint32_t count) {
        tw::Kro::KroMailAttachment a;
        a.kind = kind;
        a.count = count;
        return a;
    }
    // The reward panel inside the shown popup, and its rows' icons bottom first.
    static eng::Node* panelOf(AwardItemsMessagePopBox* box) {
        eng::Node* inner = eng::ui::Helper::seekNodeByName(box->getLayoutRoot(), "Image_xiaokuang");
        return inner && inner->getChildrenCount() > 0 ? inner->getChildren().back() : nullptr;
    }
    static std::vector<BagItemIconWidget*> iconsOf(eng::Node* panel) {
        std::vector<BagItemIconWidget*> icons;
        for (eng::Node* child : panel->getChildren())
            if (auto* icon = dynamic_cast<BagItemIconWidget*>(child)) icons.push_back(icon);
        return icons;
    }
    static std::vector<std::string> labelsOf(eng::Node* panel) {
        std::vector<std::string> texts;
        for (eng::Node* child : panel->getChildren())
            if (auto* t = dynamic_cast<eng::ui::Text*>(child)) texts.push_back(t->getString());
        return texts;
    }
    void closeAll(PopBox* box) {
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
    EXPECT_FLOAT_EQ(icons[0]->getPositionY(), 49);
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), 138);
    EXPECT_FLOAT_EQ(icons[2]->getPositionY(), 227);
    EXPECT_FLOAT_EQ(icons[0]->getScaleX(), 0.7f);
    EXPECT_FALSE(icons[0]->getCountLabel()->isVisible());
    EXPECT_EQ(labelsOf(panel), (std::vector<std::string>{"金币 ×500", "钻石 ×20", "体力 ×1", "明天再来"}));
    auto* text = dynamic_cast<eng::ui::Text*>(panel->getChildren().back());
    EXPECT_FLOAT_EQ(text->getPositionY(), 267 + 44);
    EXPECT_FLOAT_EQ(panel->getContentSize().height, 267 + text->getContentSize().height + 6);
    // The click of a reward.
    bool played = false;
    for (const auto& call : engine->audioJournal())
        if (call.op == "playEffect" && call.path == AwardItemsMessagePopBox::kSound) played = true;
    EXPECT_TRUE(played);
    closeAll(box.get());
}

TEST_F(AwardPopupsTest, AnEmptyListAndRecordsWithoutItemsStillBuildAFrame) {
    Rewards none;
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
    EXPECT_FLOAT_EQ(icons[1]->getPositionY(), 49 + 40 + 70 + 49);
    bool heading = false;
    for (eng::Node* child : panel->getChildren())
        for (eng::Node* inner : child->getChildren())
            if (auto* t = dynamic_cast<eng::ui::Text*>(inner))
                heading = heading || t->getString() == "额外奖励";
    EXPECT_TRUE(heading);
    closeAll(box.get());
}

}  // namespace
