#include "platform/engine/base/RefPtr.h"

#include <unordered_set>
#include <utility>

#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/test/EngineTest.h"
#include "tests/platform/engine/DeathProbe.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENG_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_TEST_ASAN 1
#endif
#endif

namespace eng {
namespace {

using test::Probe;

class RefPtrTest : public test::EngineTest {
  protected:
    int deaths = 0;  // outlives objects the pool frees at teardown
};

TEST_F(RefPtrTest, KeepsWhatItTakesPastTheFrameAndDropsItOnReset) {
    RefPtr<Probe> held(Probe::create(&deaths));
    EXPECT_EQ(held->getReferenceCount(), 2u);  // the pool's and the holder's
    engine->step(3);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(held);
}

TEST_F(RefPtrTest, CopiesCountMovesDoNot) {
    Probe* p = Probe::create(&deaths);
    RefPtr<Probe> a(p);
    RefPtr<Probe> b = a;
    EXPECT_EQ(p->getReferenceCount(), 3u);
    RefPtr<Probe> c = std::move(b);
    EXPECT_EQ(p->getReferenceCount(), 3u);
    EXPECT_FALSE(b);
    EXPECT_EQ(c, a);
    RefPtr<Ref> base = c;  // to a base class: one more count
    EXPECT_EQ(p->getReferenceCount(), 4u);
    engine->step();
    a = nullptr;
    c = nullptr;
    EXPECT_EQ(deaths, 0);
    base.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefPtrTest, AssigningWhatItHoldsOrWhatHangsBelowItIsSafe) {
    RefPtr<Probe> p(Probe::create(&deaths));
    engine->step();
    const RefPtr<Probe>& same = p;
    p = same;  // self-assignment must not release to zero first
    p = p.get();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->getReferenceCount(), 1u);

    // The holder is the parent's only owner; moving to a child kept by that parent must take the
    // child before the parent goes.
    RefPtr<Node> n(Node::create());
    Node* child = Node::create();
    n->addChild(child);
    engine->step();
    n = n->getChildren().at(0);
    EXPECT_EQ(n.get(), child);
    EXPECT_EQ(n->getParent(), nullptr) << "the parent is gone and detached its child";
    EXPECT_EQ(child->getReferenceCount(), 1u);

    std::unordered_set<RefPtr<Node>> set{n};
    EXPECT_EQ(set.count(n), 1u);
}

TEST_F(RefPtrTest, DetachHandsTheReferenceOver) {
    RefPtr<Probe> p(Probe::create(&deaths));
    engine->step();
    Probe* raw = p.detach();
    EXPECT_FALSE(p);
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    raw->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefPtrTest, AReplacedSceneHeldByARefPtrStaysUsable) {
    RefPtr<Scene> first(engine->runScene());
    Director::getInstance()->replaceScene(Scene::create());
    engine->step();
    EXPECT_NE(engine->runningScene(), first.get());
    EXPECT_FALSE(first->isRunning());
    first->addChild(Node::create());
    EXPECT_EQ(first->getChildrenCount(), 1);
}

#ifdef ENG_TEST_ASAN
using RefPtrDeathTest = RefPtrTest;

// The same through a raw pointer: the replaced scene is freed at once (no pooling of engine
// objects hides it), and its next use is the address sanitizer's report, not a silent crash.
TEST_F(RefPtrDeathTest, AReplacedSceneReusedThroughAStalePointerIsAUseAfterFreeReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scene* stale = engine->runScene();
            Director::getInstance()->replaceScene(Scene::create());
            engine->step();
            stale->getChildrenCount();
        },
        "heap-use-after-free");
}
#endif

}  // namespace
}  // namespace eng
