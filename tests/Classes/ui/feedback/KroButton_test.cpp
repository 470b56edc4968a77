/*
 * Plays finger touches and code-made style changes on a KroButton in a simulated engine, then
 * reads back the scale, colour and visibility of its renderers and the sounds played. The fixture
 * prepares the sound switch, the images and a running scene; a test then creates a button, sets it
 * up and hands it to add(), which puts it in the scene and runs one frame before anything touches
 * it. Time moves when a test calls step() or advance(), so a check made right after touchDown sees
 * the state before any animation has run. Clicks are counted from the engine's audio journal,
 * which is how a silent press is told from a sounding one.
 */
#include "Classes/ui/feedback/KroButton.h"

#include <gtest/gtest.h>

#include "Classes/app/SoundService.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/resources/ResourceManifest.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/test/ScreenTest.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

using eng::Size;
using eng::Vec2;

class KroButtonTest : public eng::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SoundService::getInstance()->setEngine(nullptr);
        // SoundService is a singleton, so its switch outlives a test. Setting it here gives each
        // test the same start, whatever ran before.
        SoundService::getInstance()->setEffectEnable(true);
        engine->manifest().addImage("b.png", Size(96, 40));
        engine->manifest().addImage("b_on.png", Size(96, 40));
        engine->manifest().addSound(KroButton::CLICK_SOUND);
        engine->runScene();
    }
    KroButton* add(KroButton* b) {
        b->setName("btn");
        b->setPosition(Vec2(320, 568));
        engine->runningScene()->addChild(b);
        engine->step();
        return b;
    }
    // Counts the whole journal of the test, not the clicks since the last call. The comparison
    // adds 0 or 1 per entry, so other sounds and other operations leave the number alone.
    int clicks() const {
        int n = 0;
        for (const auto& c : engine->audioJournal())
            n += c.op == "playEffect" && c.path == KroButton::CLICK_SOUND;
        return n;
    }
    // (48, 20) is half of the 96 x 40 image, so this is the middle only of a button that keeps its
    // image's size. The resized button of the fitting-scale test is not touched through it.
    Vec2 centre(eng::Node* n) const { return n->convertToWorldSpace(Vec2(48, 20)); }
    static Vec2 scaleOf(eng::Node* n) { return Vec2(n->getScaleX(), n->getScaleY()); }
};

TEST_F(KroButtonTest, AFingerClicksAndBouncesACodePressOnlyEnlarges) {
    KroButton* b = add(KroButton::create("b.png"));
    eng::Sprite* normal = b->getRendererNormal();
    engine->touchDown(centre(b));
    EXPECT_EQ(clicks(), 1);
    engine->advance(0.1f);
    EXPECT_GT(normal->getScaleX(), 1.1f);  // growing towards 1.2, past the first step
    engine->advance(0.15f);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.2f);  // and held there
    EXPECT_FLOAT_EQ(normal->getScaleY(), 1.2f);
    engine->touchUp(centre(b));
    engine->advance(0.12f);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.0f);

    // A press made by code jumps to 1.0 + 0.1 = 1.1 with no frame in between, and the count stays
    // at the 1 left by the finger.
    b->setBrightStyle(eng::ui::Widget::BrightStyle::HIGHLIGHT, false);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.1f);
    EXPECT_EQ(clicks(), 1);
    b->setBrightStyle(eng::ui::Widget::BrightStyle::NORMAL, false);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.0f);
}

TEST_F(KroButtonTest, TheBounceIsOfTheScaleThatFitsTheButton) {
    KroButton* b = KroButton::create("b.png");
    // Without this the widget would follow the image's size, and the fit would be 1 x 1. With it
    // the image is stretched to the given size: 192 / 96 = 2 and 20 / 40 = 0.5.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(192, 20));
    add(b);
    EXPECT_EQ(b->getNormalFitScale(), Vec2(2.0f, 0.5f));
    b->setBrightStyle(eng::ui::Widget::BrightStyle::HIGHLIGHT, false);
    // The zoom is added to the fit, not multiplied by it: 2.0 + 0.1 and 0.5 + 0.1. Multiplying by
    // 1.1 would give 2.2 and 0.55.
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 2.1f);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleY(), 0.6f);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(KroButtonTest, ANineSliceButtonTurnsGrayWithoutSound) {
    KroButton* b = KroButton::create("b.png");
    b->setScale9Enabled(true);
    add(b);
    engine->touchDown(centre(b));
    EXPECT_EQ(b->getRendererNormal()->getColor(), eng::Color3B(128, 128, 128));
    EXPECT_EQ(clicks(), 0);
    engine->touchUp(centre(b));
    EXPECT_EQ(b->getRendererNormal()->getColor(), eng::Color3B::WHITE);
}

TEST_F(KroButtonTest, APressedImageShowsAndZoomsWithoutSound) {
    KroButton* b = KroButton::create("b.png", "b_on.png");
    b->setPressedActionEnabled(true);
    add(b);
    engine->touchDown(centre(b));
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    // The normal image is hidden yet goes to its zoomed scale at once, while the visible pressed
    // image gets there within 0.06 s. On release the roles swap: the pressed image snaps back to
    // 1.0 and the normal one is animated.
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.1f);
    engine->advance(0.06f);
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.1f);
    EXPECT_EQ(clicks(), 0);
    engine->touchUp(centre(b));
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.0f);
    engine->advance(0.06f);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.0f);
}

TEST_F(KroButtonTest, DisabledShowsOnlyTheDisabledImageAtTheFittingScale) {
    KroButton* b = KroButton::create("b.png", "", "b_on.png");
    add(b);
    // The highlight leaves the normal image at 1.1, so the final check proves that disabling takes
    // the zoom back to 1.0 and does not just hide the image.
    b->setBrightStyle(eng::ui::Widget::BrightStyle::HIGHLIGHT, false);
    b->setBright(false);
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.0f);
}

TEST_F(KroButtonTest, EveryButtonOfALayoutGetsThePressFeedback) {
    // The hook has to be in place before the layout is read, since that is when its buttons are
    // made. It and the registered description are global, so both are taken away before the first
    // assertion that could end the test early.
    KroButton::installInLayouts();
    eng::ui::LayoutReader::registerDescription(
        "press.csb", R"({"root": {"type": "Layout", "size": [640, 1136], "children": [
            {"type": "Button", "name": "btn_go", "image": "b.png", "position": [320, 300]}]}})");
    loadScreen("press.csb");
    KroButton::uninstallFromLayouts();
    eng::ui::LayoutReader::clearRegisteredDescriptions();
    ASSERT_NE(find<KroButton*>("btn_go"), nullptr);
    EXPECT_TRUE(tap("btn_go"));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(KroButtonTest, EffectsSwitchedOffMeanNoClick) {
    SoundService::getInstance()->setEffectEnable(false);
    KroButton* b = add(KroButton::create("b.png"));
    engine->touchDown(centre(b));
    // The journal already holds whatever the touch played, so switching effects on again before
    // counting cannot change the result.
    SoundService::getInstance()->setEffectEnable(true);
    EXPECT_EQ(clicks(), 0);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.0f);  // the bounce starts next frame
}

}  // namespace
