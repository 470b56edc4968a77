/*
 * Checks the scene tree's rules: drawing order, look-ups, enter and exit calls, timers and
 * actions, coordinate conversion, cading of opacity and colour, and who holds a reference. Nodes
 * come from create functions and are autoreleased, so a test that uses one after it has left its
 * parent, or across a frame without a parent, retains it first and releases it at the end.
 * LoggingNode and SelfRemover override the life calls to make their order and number visible.
 */
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// Records its life calls into a shared log.
class LoggingNode : public Node {
  public:
    static LoggingNode* create(const std::string& name, std::vector<std::string>* log) {
        auto* n = new LoggingNode();
        n->init();
        n->setName(name);
        // Set after init and before the node can enter a stage; the life calls below use the
        // pointer without a check.
        n->_log = log;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        // Each override logs before it calls the base, which passes the call on to the children.
        // That puts a parent ahead of its children in the log.
        _log->push_back(getName() + ".onEnter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back(getName() + ".onEnterTransitionDidFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _log->push_back(getName() + ".onExitTransitionDidStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back(getName() + ".onExit");
        Node::onExit();
    }
    void cleanup() override {
        _log->push_back(getName() + ".cleanup");
        Node::cleanup();
    }
    void sortAllChildren() override {
        // Sorting is counted and not logged, so it cannot disturb the tests that compare the whole
        // log.
        ++sorts;
        Node::sortAllChildren();
    }
    int sorts = 0;

  private:
    // Borrowed from the test, which must keep the vector alive longer than the node.
    std::vector<std::string>* _log = nullptr;
};

class NodeTest : public test::EngineTest {
  protected:
    std::vector<std::string> log;  // outlives the scene, which is torn down after the test body
};

std::vector<std::string> childNames(Node* n) {
    // Sorts explicitly, because no frame has run that would have put the children in drawing
    // order.
    n->sortAllChildren();
    std::vector<std::string> out;
    for (Node* c : n->getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, ChildrenOrderByZThenArrival) {
    Node* root = engine->runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 1, "a");
    root->addChild(b, 0, "b");
    root->addChild(c, 1, "c");
    root->addChild(d, -1, "d");
    // Sorted by z this is -1, 0, 1, 1; "a" and "c" tie, and "a" came first.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"d", "b", "a", "c"}));
    a->setLocalZOrder(1);  // unchanged z keeps the place
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"d", "b", "a", "c"}));
    root->reorderChild(a, 1);  // a reorder counts as a new arrival
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(NodeTest, LookUpByNameTagAndType) {
    Node* root = engine->runScene();
    Sprite* s = Sprite::create();
    root->addChild(s, 0, "icon");
    Node* holder = Node::create();
    // An integer as third argument sets the tag, where a string sets the name.
    root->addChild(holder, 0, 7);
    Layer* deep = Layer::create();
    deep->setName("deep");
    holder->addChild(deep);
    EXPECT_EQ(root->getChildByName("icon"), s);
    EXPECT_EQ(root->getChildByName<Sprite*>("icon"), s);
    EXPECT_EQ(root->getChildByName<Layer*>("icon"), nullptr) << "typed look-up checks the type";
    EXPECT_EQ(root->getChildByTag(7), holder);
    // The plain look-up sees direct children only; "deep" sits one level further down, under the
    // holder.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->findChildByNameRecursive<Layer*>("deep"), deep);
    int found = 0;
    // The leading "//" searches the whole subtree. Returning false lets the search go on, so a
    // second match would be counted too.
    root->enumerateChildren("//deep", [&](Node* n) {
        EXPECT_EQ(n, deep);
        ++found;
        return false;
    });
    EXPECT_EQ(found, 1);
    EXPECT_EQ(deep->getScene(), root);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutKeepsThem) {
    Node* root = engine->runScene();
    Node* child = Node::create();
    // Removal drops the parent's reference, and this one keeps the child usable until it is added
    // again.
    child->retain();
    root->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(RepeatForever::create(RotateBy::create(1.0f, 60.0f)));
    engine->step(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(child->getRotation(), 0.0f);

    child->removeFromParentAndCleanup(false);  // off stage: paused, not stopped
    float rotation = child->getRotation();
    engine->step(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(child->getRotation(), rotation);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1);
    root->addChild(child);  // back on stage: resumed
    engine->step(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_GT(child->getRotation(), rotation);

    child->removeFromParent();  // with cleanup
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Coming back on stage does not revive what the cleanup dropped: ticks stays at 3 through two
    // more frames.
    root->addChild(child);
    engine->step(2);
    EXPECT_EQ(ticks, 3);
    child->release();
}

TEST_F(NodeTest, EnterAndExitOrder) {
    Scene* scene = engine->runScene();
    LoggingNode* parent = LoggingNode::create("p", &log);
    // The parent is not on stage yet, so this adds nothing to the log; both nodes enter when the
    // scene, already running, takes the parent.
    parent->addChild(LoggingNode::create("c", &log));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"p.onEnter", "c.onEnter", "p.onEnterTransitionDidFinish",
                                             "c.onEnterTransitionDidFinish"}));
    log.clear();
    parent->removeFromParent();
    // Each phase runs through the whole subtree before the next begins, so "c" has left the stage
    // before "p" is cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"p.onExitTransitionDidStart", "c.onExitTransitionDidStart",
                                             "p.onExit", "c.onExit", "p.cleanup", "c.cleanup"}));
}

TEST_F(NodeTest, SortHookRunsOncePerVisitedNodePerFrame) {
    Scene* scene = engine->runScene();
    LoggingNode* shown = LoggingNode::create("shown", &log);
    LoggingNode* hidden = LoggingNode::create("hidden", &log);
    LoggingNode* underHidden = LoggingNode::create("under", &log);
    hidden->setVisible(false);
    hidden->addChild(underHidden);
    scene->addChild(shown);
    scene->addChild(hidden);
    // Three frames visit the shown node three times. The hidden one is not visited, and neither is
    // the visible node under it.
    engine->step(3);
    EXPECT_EQ(shown->sorts, 3);
    EXPECT_EQ(hidden->sorts, 0);
    EXPECT_EQ(underHidden->sorts, 0);
}

TEST_F(NodeTest, SpaceConversionFollowsPositionAnchorScaleAndRotation) {
    Node* root = engine->runScene();
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(300, 400);
    parent->setScale(2.0f);
    root->addChild(parent);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setPosition(20, 30);
    child->setRotation(90.0f);  // clockwise
    parent->addChild(child);

    // Parent: origin at 300 - 2*100 = 100, 400 - 2*50 = 300, scaled by 2.
    Vec2 w = parent->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(w.x, 100.0f);
    EXPECT_FLOAT_EQ(w.y, 300.0f);
    // Child point (1, 0) turns clockwise to (0, -1) in the parent, at (20, 29).
    Vec2 c = child->convertToWorldSpace(Vec2(1, 0));
    // The child's (20, 29) is scaled by 2 and moved by the parent's origin, which gives (140,
    // 358).
    EXPECT_NEAR(c.x, 100.0f + 2 * 20.0f, 1e-3);
    EXPECT_NEAR(c.y, 300.0f + 2 * 29.0f, 1e-3);
    Vec2 back = child->convertToNodeSpace(c);
    EXPECT_NEAR(back.x, 1.0f, 1e-4);
    EXPECT_NEAR(back.y, 0.0f, 1e-4);
    // This variant measures from the anchor and not from the lower left corner, and the anchor
    // sits exactly at the parent's position.
    Vec2 ar = parent->convertToNodeSpaceAR(Vec2(300, 400));
    EXPECT_NEAR(ar.x, 0.0f, 1e-4);
    EXPECT_NEAR(ar.y, 0.0f, 1e-4);

    // The box is in the space of the node's own parent, with the scale applied: 200x100 becomes
    // 400x200.
    Rect box = parent->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100.0f);
    EXPECT_FLOAT_EQ(box.origin.y, 300.0f);
    EXPECT_FLOAT_EQ(box.size.width, 400.0f);
    EXPECT_FLOAT_EQ(box.size.height, 200.0f);
    // Turning the 10x10 square clockwise about (20, 30) makes it cover x 20..30 and y 20..30. The
    // parent's scale plays no part here.
    Rect rotated = child->getBoundingBox();
    EXPECT_NEAR(rotated.origin.x, 20.0f, 1e-4);
    EXPECT_NEAR(rotated.origin.y, 20.0f, 1e-4);
    EXPECT_NEAR(rotated.size.width, 10.0f, 1e-4);
}

TEST_F(NodeTest, NormalizedPositionFollowsTheParentsSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    child->setNormalizedPosition(Vec2(0.5f, 1.0f));
    parent->addChild(child);
    EXPECT_EQ(child->getPosition(), Vec2(100, 100));
    parent->setContentSize(Size(400, 50));
    // Recomputed from the new size without a frame: 0.5 * 400 = 200 and 1.0 * 50 = 50.
    EXPECT_EQ(child->getPosition(), Vec2(200, 50));
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(200, 50));
    // An absolute position ends the normalized mode, so later changes of the parent's size no
    // longer move the child.
    child->setPosition(1, 2);
    EXPECT_FALSE(child->isUsingNormalizedPosition());
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // 200 * 128 / 255 is 100 in integer arithmetic. Only the displayed value changes; the child's
    // own opacity stays 200.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(child->getOpacity(), 200);
    Node* late = Node::create();
    parent->addChild(late);
    // A child added later takes part at once: its own 255 times 128 / 255 gives 128.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(100, 100, 255));
    // Each channel is multiplied on its own: 100 * 255 / 255 = 100, 100 * 0 = 0, 255 * 128 / 255 =
    // 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 0, 128));
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* n = Node::create();
    n->retain();
    Node* obj = Node::create();
    n->setUserObject(obj);
    // The step empties the autorelease pool, so the one reference left on obj is the one n holds.
    engine->step();
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    n->setUserObject(nullptr);
    n->release();
}

TEST_F(NodeTest, ScenesAndLayersFillTheWindow) {
    Scene* s = engine->runScene();
    EXPECT_EQ(s->getContentSize(), Size(640, 1136));
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 187));
    EXPECT_EQ(dim->getContentSize(), Size(640, 1136));
    EXPECT_EQ(dim->getOpacity(), 187);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
    s->addChild(dim);
    EXPECT_EQ(dim->convertToWorldSpace(Vec2::ZERO), Vec2::ZERO) << "layers ignore their anchor for position";
}

TEST_F(NodeTest, ClippingNodeEntersItsStencil) {
    Scene* s = engine->runScene();
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    s->addChild(clip);
    // The stencil was never added as a child, yet it follows the clipping node on and off the
    // stage.
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A node whose exit removes it from its parent once more.
class SelfRemover : public Node {
  public:
    static SelfRemover* create() {
        auto* n = new SelfRemover();
        n->init();
        n->autorelease();
        return n;
    }
    void onExit() override {
        ++exits;
        // Runs while the outer removal is still under way. It must not start a second exit, or
        // exits would go past 1.
        removeFromParent();
        Node::onExit();
    }
    int exits = 0;
};

class NodeReentryTest : public test::EngineTest {};

TEST_F(NodeReentryTest, RemovalFromInsideOnExitIsSafe) {
    Scene* s = engine->runScene();
    SelfRemover* n = SelfRemover::create();
    s->addChild(n);
    // Without this the removal could destroy the node before its fields are read below.
    n->retain();
    n->removeFromParent();
    EXPECT_EQ(n->exits, 1);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(s->getChildrenCount(), 0);
    n->release();
    s->addChild(SelfRemover::create());
    // Here the nested removal happens while the parent is going through all its children, and
    // nobody else holds the node.
    s->removeAllChildren();
    EXPECT_EQ(s->getChildrenCount(), 0);
}

}  // namespace
}  // namespace eng
