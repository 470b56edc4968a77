/*
 * Checks the two ways an item's tip is shown: while a finger holds an icon, and as a popup of its
 * own. Both tests use one gold item built in SetUp without game tables. The first finds the tip by
 * its z order in the running scene, the second follows whether the popup still has a parent.
 */
#include <gtest/gtest.h>

#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/ItemTipPopBox.h"
#include "platform/engine/eng.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

class ItemTipTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        m_store = new CommonUIS();
        m_store->loadRes();
        tw::Ref<ItemBase> base(new ItemBase());
        base->m_id = 0;
        base->m_name = "金币";
        base->m_mainType = tw::Kro::KroPlayerItemTypeGold;
        m_item = ItemValue::create(base.Get());
        m_item->m_count = 3;
    }
    void TearDown() override {
        // The item is let go before the engine is shut down by the base fixture.
        m_item = nullptr;
        m_store->release();
        SamplePackageTest::TearDown();
    }
    // Looks at the scene's direct children and returns the first at the tip's z order, or null
    // when no tip is up.
    eng::Node* shownTip() {
        for (eng::Node* child : engine->runningScene()->getChildren())
            if (child->getLocalZOrder() == TouchTip::TIP_Z) return child;
        return nullptr;
    }

    CommonUIS* m_store = nullptr;
    tw::Ref<ItemValue> m_item;
};

TEST_F(ItemTipTest, HoldingAnIconShowsTheItemsTipUntilTheFingerLifts) {
    eng::RefPtr<BagItemIconWidget> icon = BagItemIconWidget::create(m_item.Get());
    icon->setPosition(eng::Vec2(320, 300));
    icon->showTouchTip(true);
    engine->runningScene()->addChild(icon.get());
    engine->step();
    engine->touchDown(eng::Vec2(320, 300));
    // No step is needed in between: the tip is there as soon as the touch is delivered, and gone
    // just as promptly on release.
    eng::Node* tip = shownTip();
    ASSERT_TRUE(tip);
    engine->touchUp(eng::Vec2(320, 300));
    EXPECT_EQ(shownTip(), nullptr);
    icon->showTouchTip(false);
    // Turning the tip off also stops the icon from taking touches.
    EXPECT_FALSE(icon->isTouchEnabled());
    icon->removeFromParent();
}

TEST_F(ItemTipTest, TheItemTipPopupClosesOnATapBesideTheTipOnly) {
    eng::RefPtr<ItemTipPopBox> box = ItemTipPopBox::create(m_item.Get(), "");
    ASSERT_TRUE(box);
    UiShell::showPopBox(box.get(), false);
    // The taps wait for the enter transition, so they land on a popup that has settled.
    ASSERT_TRUE(runUntil([&] { return box->isPopboxEnterTransitionDidFinish(); }, 60));
    engine->tap(eng::Vec2(320, 568));  // on the centred tip
    // The same wait as after the closing tap below, so a wrongly started close would have finished
    // and been noticed.
    engine->advance(0.5f);
    EXPECT_NE(box->getParent(), nullptr);
    engine->tap(eng::Vec2(10, 10));
    engine->advance(0.5f);
    EXPECT_EQ(box->getParent(), nullptr);
    // Without an item there is no popup.
    EXPECT_EQ(ItemTipPopBox::create(nullptr, ""), nullptr);
}

}  // namespace
