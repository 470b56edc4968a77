/*
 * Checks the test harness itself: dumping the scene tree as text, running frames until a condition
 * holds, and turning seconds into whole frames. The expected counts rest on a fixed step of 1/60
 * s.
 */
#include <string>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class HarnessTest : public test::EngineTest {};

TEST_F(HarnessTest, DumpShowsTheVisibleTreeInDrawingOrder) {
    engine->manifest().addImage("common/redspot.png", Size(24, 24));
    Scene* scene = engine->runScene();
    Layer* layer = Layer::create();
    scene->addChild(layer, 2, "Panel_main");
    Sprite* spot = Sprite::create("common/redspot.png");
    spot->setPosition(10, 20);
    layer->addChild(spot, 1, 99);
    Node* hidden = Node::create();
    // Hiding a node cuts its whole subtree from the dump, so its visible child is missing there
    // too.
    hidden->setVisible(false);
    hidden->addChild(Node::create());
    layer->addChild(hidden, 0, "hidden");
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 187));
    // Added last but with z 1 against the layer's 2, so it is dumped first.
    scene->addChild(dim, 1);
    EXPECT_EQ(engine->dumpTree(),
              "Scene pos=(0,0) size=(640,1136)\n"
              "  LayerColor pos=(0,0) size=(640,1136) z=1 opacity=187 color=(0,0,0)\n"
              "  Layer \"Panel_main\" pos=(0,0) size=(640,1136) z=2\n"
              "    Sprite tag=99 pos=(10,20) size=(24,24) z=1 texture=\"common/redspot.png\"\n");
}

TEST_F(HarnessTest, RunUntilStopsWhenTheConditionHolds) {
    Scene* scene = engine->runScene();
    bool done = false;
    scene->scheduleOnce([&](float) { done = true; }, 0.5f, "done");
    unsigned long long start = engine->director()->getTotalFrames();
    EXPECT_TRUE(engine->runUntil([&] { return done; }));
    // 0.5 s at 60 frames a second is 30 frames.
    EXPECT_EQ(engine->director()->getTotalFrames() - start, 30u);
    EXPECT_FALSE(engine->runUntil([] { return false; }, 5));
}

TEST_F(HarnessTest, AdvanceStepsWholeFrames) {
    engine->runScene();
    EXPECT_EQ(engine->advance(1.0f), 60);
    // 0.01 s is 0.6 of a frame and still costs a whole one.
    EXPECT_EQ(engine->advance(0.01f), 1);
    EXPECT_EQ(engine->advance(0.0f), 0);
}

}  // namespace
}  // namespace eng
