// The newbie guide on the field: where each step points, which presses advance it, the finger
// that shows the first drag, a press that may not drag while the guide points at a head, and
// the full-field guide that may start only once every open slot holds a hero.
#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/field/MagneticFieldDetailView.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/Classes/field/FieldScreenTest.h"
#include "tests/Classes/ui/base/FakeGuide.h"

namespace {

using eng::ui::Helper;

// Stands for a guide: only its type.
struct FakeGuideOfType {
    int type;
};

class TypedGuide : public kro_ui_test::FakeGuide {
  public:
    int getGuideType(const NewhandGuide* g) const override {
        return reinterpret_cast<const FakeGuideOfType*>(g)->type;
    }
    bool offerGuide(int type) {
        FakeGuideOfType g{type};
        return !listeners.empty() && listeners.back().onGuide(reinterpret_cast<NewhandGuide*>(&g));
    }
    bool did(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class FieldGuideTest : public fieldtest::FieldScreenTest {
  protected:
    void SetUp() override {
        FieldScreenTest::SetUp();
        // The guide service loads its finger's file.
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kFinger);
    }
    void TearDown() override {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kFinger);
        FieldScreenTest::TearDown();
    }
    static constexpr const char* kFinger = "publish/ui_effect/ui_guide.csb";
    TypedGuide guide;
};

TEST_F(FieldGuideTest, StepsPointAtTheCoreTheFirstHeadAndTheFirstSlot) {
    const uint32_t a = own(0, 0), b = own(1, 0);
    info->fieldSlots[3] = a;
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(guide.hasListener(view));
    struct Case {
        int step;
        eng::Node* on;
    } cases[] = {{MagneticFieldView::kStepCore, screen->find("MagneticFieldView/Image_flash")},
                 {MagneticFieldView::kStepCoreDetail, screen->find("MagneticFieldView/Image_flash")},
                 {MagneticFieldView::kStepSlotHead, view->slotImage(3)},
                 {MagneticFieldView::kStepDrag, view->slotImage(0)}};
    for (const Case& c : cases) {
        guide.shown.clear();
        EXPECT_FALSE(guide.offerStep(c.step)) << "the field never claims a step";
        ASSERT_EQ(guide.shown.size(), 1u) << c.step;
        EXPECT_EQ(guide.shown[0].node, c.on) << c.step;
    }
    // The first drag: the step takes its touch on the first bottom head, a finger shows the way.
    ASSERT_EQ(guide.clickNodes.size(), 1u);
    EXPECT_EQ(guide.clickNodes[0].node, bottomHead(view, b));
    EXPECT_NE(view->hint(), nullptr);
    guide.shown.clear();
    EXPECT_FALSE(guide.offerStep(12));
    EXPECT_TRUE(guide.shown.empty());
}

TEST_F(FieldGuideTest, TheFirstPlacementEndsTheDragStepAndItsFinger) {
    own(0, 0);
    const uint32_t b = own(1, 0);
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    guide.offerStep(MagneticFieldView::kStepDrag);
    ASSERT_NE(view->hint(), nullptr);
    dragTo(bottomHead(view, b), centreOfSlot(view, 0));
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_TRUE(guide.did("doStep 71 1"));
    EXPECT_EQ(view->hint(), nullptr);
    // A board redraw with slot 0 filled forces the step on, however the hero got there.
    info->fieldSlots[0] = b;
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateMagneticField10040);
    EXPECT_TRUE(guide.did("doStep 71 3"));
}

TEST_F(FieldGuideTest, TheCoresTapAdvancesItsStepsAndAPointedHeadOnlyOpens) {
    const uint32_t a = own(0, 0);
    info->fieldSlots[2] = a;
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tap("MagneticFieldView/Image_flash"));
    EXPECT_TRUE(guide.did("doStep 76 1"));
    EXPECT_TRUE(guide.did("doStep 75 1"));
    ASSERT_NE(standing<MagneticFieldDetailView>(), nullptr);
    popup<MagneticFieldDetailView>()->close(true);
    engine->step(3);
    // While the guide points at a head, a press there cannot drag it away.
    guide.currentGuide = MagneticFieldView::kGuideField;
    guide.currentStep = MagneticFieldView::kStepSlotHead;
    dragTo(headOf(view, 2), centreOfSlot(view, 0));
    EXPECT_TRUE(fills().empty());
    EXPECT_EQ(heroIn(view, 2), a);
}

TEST_F(FieldGuideTest, TheAttributesPointAtTheLevelUpAndCatchATapAnywhere) {
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tap("MagneticFieldView/Image_flash"));
    auto* detail = standing<MagneticFieldDetailView>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(guide.hasListener(detail));
    app->showWaiting(false, 1.0f);  // the field information's request
    guide.shown.clear();
    EXPECT_FALSE(guide.offerStep(77));
    ASSERT_EQ(guide.shown.size(), 1u);
    EXPECT_EQ(guide.shown[0].node->getName(), "Button_level_up");
    guide.shown.clear();
    EXPECT_FALSE(guide.offerStep(16));
    EXPECT_FALSE(guide.offerStep(16));
    ASSERT_EQ(guide.shown.size(), 1u) << "one catcher, however often the step is offered";
    EXPECT_EQ(guide.shown[0].node->getName(), "click_any_place");
    ASSERT_TRUE(tap("MagneticFieldDetailView/click_any_place"));
    engine->step(2);
    EXPECT_TRUE(guide.did("doStep 16 1"));
    EXPECT_FALSE(isShown("MagneticFieldDetailView/click_any_place")) << "it goes once tapped";
    EXPECT_NE(popup<MagneticFieldDetailView>(), nullptr) << "the tap does not close the popup";
    ASSERT_TRUE(tap("MagneticFieldDetailView/Button_level_up"));
    EXPECT_TRUE(guide.did("doStep 77 1"));
}

TEST_F(FieldGuideTest, TheFullFieldGuideWaitsForEveryOpenSlot) {
    MagneticFieldView* view = open();
    ASSERT_NE(view, nullptr);
    const Formation* row = Formation::getData(info->fieldFormationId);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(guide.offerGuide(MagneticFieldView::kGuideFull));
    for (unsigned s = 0; s < row->m_slotCount; ++s) info->fieldSlots[s] = 100 + s;
    EXPECT_TRUE(guide.offerGuide(MagneticFieldView::kGuideFull));
    EXPECT_FALSE(guide.offerGuide(MagneticFieldView::kGuideField));
}

}  // namespace
