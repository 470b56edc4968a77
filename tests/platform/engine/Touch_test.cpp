/*
 * Pins down the order in which touches, keys and custom events reach their listeners. The fixture
 * runs a scene and area() places nodes on it that write to a shared log, which the tests compare
 * entry by entry. A touch asks the listeners from the topmost node down; one that answers true
 * claims it and gets the later moves and the end, and a swallowing claimer stops the asking.
 * Listeners with a fixed priority stand before the nodes when the number is negative and after
 * them when it is positive.
 */
#include <string>
#include <vector>

#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class TouchTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine->runScene();
    }
    // A node covering the rectangle, with a listener that claims touches inside it and logs.
    Node* area(const std::string& name, const Rect& r, bool swallow, int z = 0, Node* parent = nullptr) {
        Node* n = Node::create();
        n->setName(name);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        (parent ? parent : scene)->addChild(n, z);
        // The callbacks copy the name but keep the bare node pointer, which holds because the
        // listener is bound to that node.
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, n, name](Touch* t, Event* e) {
            EXPECT_EQ(e->getCurrentTarget(), n);
            // In node space the area starts at zero, so the same test works for a node nested in a
            // parent.
            Vec2 p = n->convertTouchToNodeSpace(t);
            bool inside = Rect(Vec2::ZERO, n->getContentSize()).containsPoint(p);
            log.push_back(name + (inside ? ".began" : ".passed"));
            // The answer is the claim: after false this listener hears no more of the touch.
            return inside;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // Bound to the node, the listener takes its turn by where the node is drawn, not by when
        // it was registered.
        engine->director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(TouchTest, LaterDrawnNodesAreAskedFirstAndSwallowingHidesTheTouch) {
    area("bottom", Rect(0, 0, 640, 1136), false);
    area("popup", Rect(100, 100, 200, 200), true, 5);
    area("button", Rect(150, 150, 50, 50), true);  // below the popup: drawn earlier
    // The point lies in all three areas: popup covers 100 to 300 and button 150 to 200. Popup is
    // asked first for its z order of 5 and swallows the touch.
    engine->tap(Vec2(160, 160));
    EXPECT_EQ(log, (std::vector<std::string>{"popup.began", "popup.ended"}));
    log.clear();
    engine->tap(Vec2(500, 900));  // outside the popup: it passes, the rest get it
    EXPECT_EQ(log,
              (std::vector<std::string>{"popup.passed", "button.passed", "bottom.began", "bottom.ended"}));
}

TEST_F(TouchTest, NonSwallowingClaimerLetsLowerListenersClaimToo) {
    area("under", Rect(0, 0, 640, 1136), true);
    area("toast", Rect(0, 0, 640, 1136), false, 10);
    engine->touchDown(Vec2(10, 10));
    engine->touchMove(Vec2(20, 20));
    engine->touchUp(Vec2(20, 20));
    // Each event runs through both claimers, topmost first, before the next event starts. The
    // swallowing one is the lower of the two, so it takes nothing from the toast.
    EXPECT_EQ(log, (std::vector<std::string>{"toast.began", "under.began", "toast.moved", "under.moved",
                                             "toast.ended", "under.ended"}));
}

TEST_F(TouchTest, MovedAndEndedGoOnlyToTheClaimer) {
    area("left", Rect(0, 0, 100, 100), false);
    area("right", Rect(200, 0, 100, 100), false);
    engine->touchDown(Vec2(50, 50));
    // The right node refused the touch at its start, so moving over it does not bring it in.
    engine->touchMove(Vec2(250, 50));  // into the other node
    engine->touchUp(Vec2(250, 50));
    EXPECT_EQ(log, (std::vector<std::string>{"right.passed", "left.began", "left.moved", "left.ended"}));
    log.clear();
    engine->touchDown(Vec2(250, 50));
    // A cancel replaces the end: the claimer logs "cancelled" and no "ended".
    engine->touchCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"right.began", "left.passed", "right.cancelled"}));
}

TEST_F(TouchTest, GlobalSwitchBlocksEverything) {
    area("a", Rect(0, 0, 640, 1136), false);
    int keys = 0;
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(k, 1);
    // The switch covers keys as well as touches, hence the keyboard listener beside the area.
    engine->director()->getEventDispatcher()->setEnabled(false);
    engine->tap(Vec2(5, 5));
    engine->pressBack();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keys, 0);
    engine->director()->getEventDispatcher()->setEnabled(true);
    engine->tap(Vec2(5, 5));
    engine->pressBack();
    // One tap logs two entries, began and ended.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(keys, 1);
}

TEST_F(TouchTest, FixedPrioritiesAroundTheSceneGraph) {
    area("node", Rect(0, 0, 640, 1136), false);
    auto fixed = [&](const std::string& name, int prio) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            // Refusing the touch keeps each fixed listener to one log entry per tap and lets the
            // next one be asked.
            return false;
        };
        engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, prio);
    };
    // Registered out of order on purpose; the log must come out sorted by number, with the node
    // between -100 and 3.
    fixed("late", 3);
    fixed("guide", -100);
    fixed("first", -200);
    engine->tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "guide", "node.began", "late", "node.ended"}));
}

TEST_F(TouchTest, OffStageListenersArePausedAndSubtreesCanBeCleared) {
    Node* panel = area("panel", Rect(0, 0, 640, 1136), false);
    area("child", Rect(0, 0, 640, 1136), false, 0, panel);
    // Leaving the scene drops the parent's reference, so the test holds its own until the panel is
    // added again.
    panel->retain();
    // Without cleanup the listeners stay registered but paused, and adding the panel back wakes
    // them.
    panel->removeFromParentAndCleanup(false);
    engine->tap(Vec2(3, 3));
    EXPECT_TRUE(log.empty());
    scene->addChild(panel);
    panel->release();
    engine->tap(Vec2(3, 3));
    // Panel and child both claim, since neither swallows: two began and two ended.
    EXPECT_EQ(log.size(), 4u);
    log.clear();
    // The flag takes in the subtree, so the child's listener goes along with the panel's.
    engine->director()->getEventDispatcher()->removeEventListenersForTarget(panel, true);
    engine->tap(Vec2(3, 3));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(engine->director()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchTest, ListenerRemovedDuringDispatchIsNotCalledAgain) {
    Node* top = area("top", Rect(0, 0, 640, 1136), false, 2);
    Node* low = area("low", Rect(0, 0, 640, 1136), false, 1);
    auto* l = EventListenerTouchOneByOne::create();
    // This second listener on top runs after top's own and before low is asked. Low was registered
    // when the tap began, yet it must not appear in the log.
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("remover");
        low->removeFromParent();  // its node goes, and with it its listener
        return false;
    };
    engine->director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, top);
    engine->tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "remover", "top.ended"}));
}

// The layer's own handlers, the back key and backspace as the game uses them.
class KeyLayer : public Layer {
  public:
    static KeyLayer* create() {
        auto* l = new KeyLayer();
        l->init();
        l->autorelease();
        return l;
    }
    // Keeps the raw key number, so the test can compare the codes themselves.
    void onKeyReleased(KeyCode key, Event*) override { released.push_back(static_cast<int>(key)); }
    bool onTouchBegan(Touch* t, Event*) override {
        began.push_back(t->getLocation());
        return true;
    }
    std::vector<int> released;
    std::vector<Vec2> began;
};

TEST_F(TouchTest, LayerHandlersAndKeys) {
    KeyLayer* layer = KeyLayer::create();
    scene->addChild(layer);
    layer->setKeyboardEnabled(true);
    layer->setTouchEnabled(true);
    engine->pressBack();
    engine->pressKey(KeyCode::KEY_BACKSPACE);
    // The back key arrives as 6 and backspace as 7.
    EXPECT_EQ(layer->released, (std::vector<int>{6, 7}));
    Node* target = Node::create();
    target->setContentSize(Size(40, 20));
    target->setPosition(100, 200);
    scene->addChild(target);
    // The layer took the touch, not the plain node under it.
    EXPECT_EQ(engine->tapNode(target).taker(), layer);
    ASSERT_EQ(layer->began.size(), 1u);
    // tapNode aims at the middle of the node: 100 + 40 / 2 = 120 and 200 + 20 / 2 = 210.
    EXPECT_EQ(layer->began[0], Vec2(120, 210));
    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    engine->pressBack();
    // Still the two from before: the back key after switching off was not delivered.
    EXPECT_EQ(layer->released.size(), 2u);
}

TEST_F(TouchTest, TouchKnowsWhereItStartedAndTheViewPoint) {
    Vec2 start, prev, now, view;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // Runs for both moves and overwrites the values, so the checks see the second move.
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        prev = t->getPreviousLocation();
        now = t->getLocation();
        view = t->getLocationInView();
    };
    engine->director()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    engine->touchDown(Vec2(10, 10));
    engine->touchMove(Vec2(15, 12));
    engine->touchMove(Vec2(30, 40));
    engine->touchUp(Vec2(30, 40));
    EXPECT_EQ(start, Vec2(10, 10));
    // The previous location is that of the first move, not of the start.
    EXPECT_EQ(prev, Vec2(15, 12));
    EXPECT_EQ(now, Vec2(30, 40));
    // View coordinates count y from the top of the 1136 high screen, so 40 becomes 1096.
    EXPECT_EQ(view, Vec2(30, 1136 - 40));
}

TEST_F(TouchTest, CustomEventsReachTheirListeners) {
    void* got = nullptr;
    int x = 0;
    engine->director()->getEventDispatcher()->addCustomEventListener(
        "refresh", [&](EventCustom* e) { got = e->getUserData(); });
    // An event of another name must leave the listener alone.
    engine->director()->getEventDispatcher()->dispatchCustomEvent("other", &x);
    EXPECT_EQ(got, nullptr);
    engine->director()->getEventDispatcher()->dispatchCustomEvent("refresh", &x);
    // The listener receives the very pointer that was dispatched, so the data has to live until
    // the dispatch returns.
    EXPECT_EQ(got, &x);
}

}  // namespace
}  // namespace eng
