/*
 * Tests reference counting: who owns an object, when the autorelease pool gives up its share, and
 * what containers and parent nodes add. Probe reports its destruction through an int that the
 * fixture owns, so the usual pattern is to create probes, take references, step the engine to end
 * a frame and drain the pool, then compare the death count. The tests under ENG_LIVE_OBJECTS
 * compare the registry's count of live objects instead, and expect an over-release to end the
 * process.
 */
#include "platform/engine/base/Ref.h"

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Integer.h"
#include "platform/engine/base/Map.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/scene/Node.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

// Counts destructions so a test can see exactly when an object goes.
class Probe : public Ref {
  public:
    // The one reference a new Probe starts with is handed to the pool, so a caller that wants the
    // object past the frame's end must retain it.
    static Probe* create(int* deaths) {
        Probe* p = new Probe(deaths);
        p->autorelease();
        return p;
    }
    ~Probe() override { ++*_deaths; }

  private:
    explicit Probe(int* deaths) : _deaths(deaths) {}
    int* _deaths;
};

class RefTest : public test::EngineTest {
  protected:
    int deaths = 0;  // outlives objects the pool frees at teardown
};

TEST_F(RefTest, PoolDrainsOncePerFrameAndRetainKeeps) {
    Probe* kept = Probe::create(&deaths);
    Probe::create(&deaths);
    // The count is now two, the pool's and this one; the step below takes the pool's and leaves 1.
    kept->retain();
    EXPECT_EQ(deaths, 0);
    engine->step();
    EXPECT_EQ(deaths, 1) << "the unretained object goes when the frame ends";
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    engine->step(3);
    EXPECT_EQ(deaths, 1);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ObjectAutoreleasedTwiceNeedsTwoReferences) {
    Probe* p = Probe::create(&deaths);
    // Without this extra reference the pool would owe two releases for an object that has one.
    p->retain();
    p->autorelease();  // the pool now owns both references
    engine->step();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, ScopedPoolReleasesAtItsEnd) {
    {
        // The scope's own pool takes the probe created inside it, so the death comes with the
        // closing brace and needs no engine step.
        AutoreleasePoolScope scope;
        Probe::create(&deaths);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, VectorAndMapHoldTheirElements) {
    {
        Vector<Probe*> v;
        Map<std::string, Probe*> m;
        Probe* a = Probe::create(&deaths);
        Probe* b = Probe::create(&deaths);
        v.pushBack(a);
        v.pushBack(b);
        v.pushBack(a);
        m.insert("a", a);
        m.insert("b", b);
        engine->step();
        EXPECT_EQ(deaths, 0);
        // Two slots in the vector and one in the map: a duplicate element counts again, and the
        // pool's share went with the step.
        EXPECT_EQ(a->getReferenceCount(), 3u);
        // With true, both slots that hold a are erased, taking its count from 3 to 1.
        v.eraseObject(a, true);
        EXPECT_EQ(v.size(), 1u);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        m.insert("a", b);  // replacing releases the old value
        EXPECT_EQ(deaths, 1);
        // A copied vector retains its elements: b had one reference from v and two from the map,
        // and the copy makes four.
        Vector<Probe*> copy = v;
        EXPECT_EQ(b->getReferenceCount(), 4u);
        EXPECT_EQ(m.at("missing"), nullptr);
        EXPECT_EQ(v.getIndex(b), 0);
    }
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, BoxedIntegersInARetainingVector) {
    Vector<Integer*> ids;
    for (int id : {1, 2, 3}) ids.pushBack(Integer::create(id));
    engine->step();
    ids.popBack();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.back()->getValue(), 2);
    EXPECT_EQ(ids.front()->getValue(), 1);
}

TEST_F(RefTest, ParentRetainsChildren) {
    // Other objects may already be alive, so the test compares with this baseline and not with
    // zero.
    int before = static_cast<int>(test::Engine::liveObjectCount());
    Node* parent = Node::create();
    parent->retain();
    parent->addChild(Node::create());
    engine->step();
    EXPECT_EQ(parent->getChildrenCount(), 1);
    parent->release();
    if (ENG_LIVE_OBJECTS) {
        EXPECT_EQ(static_cast<int>(test::Engine::liveObjectCount()), before);
    }
}

#if ENG_LIVE_OBJECTS
TEST_F(RefTest, RegistryReportsLiveObjects) {
    Probe* p = Probe::create(&deaths);
    p->retain();
    EXPECT_GE(test::Engine::liveObjectCount(), 1u);
    std::string report = test::Engine::liveObjectReport();
    EXPECT_NE(report.find("Probe"), std::string::npos) << report;
    p->release();
}

TEST_F(RefTest, AnObjectKeptForTheProcessIsNoLeak) {
    size_t before = test::Engine::liveObjectCount();
    Probe* p = Probe::create(&deaths);
    p->retain();
    debug::keepForProcess(p);
    EXPECT_EQ(test::Engine::liveObjectCount(), before);
    EXPECT_EQ(test::Engine::liveObjectReport().find("Probe"), std::string::npos);
    EXPECT_TRUE(debug::isLive(p));
    p->release();
    EXPECT_EQ(test::Engine::liveObjectCount(), before);
    Probe* q = Probe::create(&deaths);  // may reuse the address: counted again
    q->retain();
    EXPECT_EQ(test::Engine::liveObjectCount(), before + 1);
    q->release();
}

using RefDeathTest = RefTest;

TEST_F(RefDeathTest, OverReleaseAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Probe* p = Probe::create(&deaths);
            p->retain();
            p->release();
            p->release();  // the pool still owns this reference
        },
        "over-release");
    // The cleared pool has dropped its reference, so the first release deletes the probe and the
    // second touches freed memory; either message is accepted.
    EXPECT_DEATH(
        {
            Probe* p = Probe::create(&deaths);
            p->retain();
            PoolManager::getInstance()->getCurrentPool()->clear();
            p->release();
            p->release();  // already deleted: the registry (or the address sanitizer) stops it
        },
        "over-release|heap-use-after-free");
}
#endif

}  // namespace
}  // namespace eng
