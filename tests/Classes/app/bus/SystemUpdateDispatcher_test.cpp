// The event bus: registration forms, and one table of re-entrancy cases.
#include "Classes/app/bus/SystemUpdateDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The members serve only as listener targets, which the bus compares by address; their values are
// never read.
struct Targets {
    int a, b, c, d;  // distinct addresses
};

// Each test gets its own bus, targets and log. Creating the bus also makes it the one that
// getInstance returns, as the first test checks.
class Bus : public ::testing::Test {
  public:
    SystemUpdateDispatcher bus;
    Targets t{};
    std::vector<std::string> log;

    // A listener that records "name:code" and then runs `then`.
    void add(void* target, const std::string& name, std::vector<int32_t> codes,
             std::function<void(UpdateListenerEvent&)> then = nullptr) {
        // The callback holds copies of name and then, because add's parameters are gone by the
        // time an event arrives.
        bus.addListener(
            target,
            [this, name, then](void*, UpdateListenerEvent& e) {
                // The line is written before the extra action runs. What the action causes, such
                // as a nested dispatch, therefore appears after it in the log.
                log.push_back(name + ":" + std::to_string(e.type));
                if (then) then(e);
            },
            codes);
    }
};

TEST_F(Bus, RegistrationForms) {
    EXPECT_EQ(SystemUpdateDispatcher::getInstance(), &bus);
    // First code, further codes, the terminator: the terminator and what follows are not stored.
    UpdateListener* l = bus.addListener(
        &t.a, [](void*, UpdateListenerEvent&) {}, kUpdateRedDot, kUpdateBagChanged, kUpdateListEnd);
    ASSERT_NE(l, nullptr);
    // Written as numbers on purpose of the check: it pins the values of the two named codes as
    // well as their order.
    EXPECT_EQ(l->getCodes(), (std::vector<int32_t>{10024, 10005}));
    UpdateListener* one = bus.addListener(
        &t.a, [](void*, UpdateListenerEvent&) {}, 10001, kUpdateListEnd);
    EXPECT_EQ(one->getCodes(), (std::vector<int32_t>{10001}));
    // The form for a single code takes the code before the callback and needs no terminator.
    UpdateListener* single = bus.addListener(&t.b, 126, [](void*, UpdateListenerEvent&) {});
    EXPECT_EQ(single->getCodes(), (std::vector<int32_t>{126}));
    // A listener without a target is refused with null and not counted: the 3 are the two on t.a
    // and the one on t.b.
    EXPECT_EQ(bus.addListener(nullptr, [](void*, UpdateListenerEvent&) {}, {10000}), nullptr);
    EXPECT_EQ(bus.getListenerCount(), 3);
    // Removing the null target is allowed and removes nothing.
    bus.removeListenerByTarget(nullptr);
    EXPECT_EQ(bus.getListenerCount(), 3);
    bus.removeListenerByTarget(&t.a);  // both of its listeners
    EXPECT_EQ(bus.getListenerCount(), 1);
    // The target comes back as the callback's first argument; the event keeps its data.
    void* seen = nullptr;
    void* data = nullptr;
    bus.addListener(&t.c, [&](void* target, UpdateListenerEvent& e) { seen = target, data = e.data; }, {5});
    int payload = 0;
    UpdateListenerEvent e(5, &payload);
    bus.dispatchListener(e);
    EXPECT_EQ(seen, &t.c);
    EXPECT_EQ(data, &payload);
}

// The client codes run from 10000 to 10053. A number just outside gives an empty string and not
// null, and the loop finds any code in between that has no name.
TEST_F(Bus, CodeNamesComeFromTheList) {
    EXPECT_STREQ(getUpdateCodeName(10000), "kUpdatePlayerInfo");
    EXPECT_STREQ(getUpdateCodeName(10024), "kUpdateRedDot");
    EXPECT_STREQ(getUpdateCodeName(10053), "kUpdateRotaryStopped");
    EXPECT_STREQ(getUpdateCodeName(9999), "");
    EXPECT_STREQ(getUpdateCodeName(10054), "");
    for (int32_t c = kUpdateFirstClientCode; c <= kUpdateLastClientCode; ++c)
        EXPECT_STRNE(getUpdateCodeName(c), "") << c;
}

// One row of the table: setup registers the listeners, the codes are then dispatched one after the
// other, and expected is the log of all these dispatches together. liveAfter counts the listeners
// still registered at the end.
struct ReentrancyCase {
    const char* name;
    std::function<void(Bus*)> setup;
    std::vector<int32_t> dispatches;
    std::vector<std::string> expected;
    int liveAfter;
};

// Adds nothing to the fixture; it only gives the table a suite name of its own.
class ReentrancyTable : public Bus {};

TEST_F(ReentrancyTable, EveryCase) {
    const std::vector<ReentrancyCase> cases = {
        {"code listed twice is called once",
         [](Bus* b) {
             b->add(&b->t.a, "A", {10024, 10024});
         },
         {10024},
         {"A:10024"},
         1},
        {"nobody listens to 10006 or 10019",
         [](Bus* b) { b->add(&b->t.a, "A", {10024}); },
         {10006, 10019},
         {},
         1},
        {"listeners are called in registration order",
         [](Bus* b) {
             // t.b is registered before t.a although its address is higher, so an order by address
             // would fail here.
             b->add(&b->t.b, "B", {1});
             b->add(&b->t.a, "A", {1, 2});
             b->add(&b->t.c, "C", {2});
         },
         {1, 2},
         {"B:1", "A:1", "A:2", "C:2"},
         3},
        {"a listener added during the dispatch is reached in the same dispatch",
         [](Bus* b) {
             // D goes to the end of the list while the dispatch is still walking it, so it is
             // reached after B. Code 1 is dispatched only once, since A would add another D each
             // time.
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) { b->add(&b->t.d, "D", {1}); });
             b->add(&b->t.b, "B", {1});
         },
         {1},
         {"A:1", "B:1", "D:1"},
         3},
        {"a listener added for another code is not called",
         [](Bus* b) { b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) { b->add(&b->t.d, "D", {2}); }); },
         {1},
         {"A:1"},
         2},
        {"a callback that removes itself completes and the next listener still hears the event",
         [](Bus* b) {
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) {
                 // The line "A done" proves that the rest of the callback still runs after its own
                 // listener was removed. The second dispatch shows that A is really gone.
                 b->bus.removeListenerByTarget(&b->t.a);
                 b->log.push_back("A done");
             });
             b->add(&b->t.b, "B", {1});
             b->add(&b->t.c, "C", {1});
         },
         {1, 1},
         {"A:1", "A done", "B:1", "C:1", "B:1", "C:1"},
         2},
        {"removing a later listener: it is not called, the ones after it are",
         [](Bus* b) {
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) { b->bus.removeListenerByTarget(&b->t.b); });
             b->add(&b->t.b, "B", {1});
             b->add(&b->t.c, "C", {1});
         },
         {1},
         {"A:1", "C:1"},
         2},
        {"removing an earlier listener does not skip anybody",
         [](Bus* b) {
             b->add(&b->t.a, "A", {1});
             // Taking A out of the list at once would move the later ones up by one place, and C
             // would be passed over. C and D must be heard in both dispatches.
             b->add(&b->t.b, "B", {1}, [b](UpdateListenerEvent&) { b->bus.removeListenerByTarget(&b->t.a); });
             b->add(&b->t.c, "C", {1});
             b->add(&b->t.d, "D", {1});
         },
         {1, 1},
         {"A:1", "B:1", "C:1", "D:1", "B:1", "C:1", "D:1"},
         3},
        {"a nested dispatch finishes before the outer one goes on",
         [](Bus* b) {
             // C listens to both codes and shows the order: it hears 2 from inside A's callback,
             // before the outer dispatch reaches it with 1.
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) { b->bus.dispatchListener(2); });
             b->add(&b->t.b, "B", {2});
             b->add(&b->t.c, "C", {1, 2});
         },
         {1},
         {"A:1", "B:2", "C:2", "C:1"},
         3},
        {"a removal in a nested dispatch holds for the rest of the outer one",
         [](Bus* b) {
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) { b->bus.dispatchListener(2); });
             // B removes itself and C while code 2 is being sent. C would have heard 2 next and 1
             // later, but hears neither; the outer dispatch goes on to D. The final dispatch of 2
             // finds nobody, so the log gets no further line.
             b->add(&b->t.b, "B", {2}, [b](UpdateListenerEvent&) {
                 b->bus.removeListenerByTarget(&b->t.b);
                 b->bus.removeListenerByTarget(&b->t.c);
             });
             b->add(&b->t.c, "C", {1, 2});
             b->add(&b->t.d, "D", {1});
         },
         {1, 2},
         {"A:1", "B:2", "D:1"},
         2},
        {"a listener removed and added again during the dispatch is called once, as the new one",
         [](Bus* b) {
             b->add(&b->t.a, "A", {1}, [b](UpdateListenerEvent&) {
                 // The target is the same but the listener is not: the old B must stay silent
                 // although it was registered when the dispatch began, and B2 is heard as a newly
                 // added one.
                 b->bus.removeListenerByTarget(&b->t.b);
                 b->add(&b->t.b, "B2", {1});
             });
             b->add(&b->t.b, "B", {1});
         },
         {1},
         {"A:1", "B2:1"},
         2},
    };
    for (const ReentrancyCase& c : cases) {
        // Adds the name of the case to each failure message, as the checks below are the same for
        // all cases.
        SCOPED_TRACE(c.name);
        // Each case starts from an empty bus.
        for (void* p : {(void*)&t.a, (void*)&t.b, (void*)&t.c, (void*)&t.d}) bus.removeListenerByTarget(p);
        log.clear();
        c.setup(this);
        for (int32_t code : c.dispatches) bus.dispatchListener(code);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(bus.getListenerCount(), c.liveAfter);
        // Every dispatch, nested ones included, must have counted itself down again; otherwise
        // later removals would be treated as if a dispatch were still running.
        EXPECT_EQ(bus.getDispatchDepth(), 0);
    }
}

// The listener and the state its callback captured stay alive until the callback returns, even
// when the callback removes it (AddressSanitizer reports a use after free otherwise).
TEST_F(Bus, ListenerLivesUntilItsCallbackReturns) {
    // Strings of 64 characters live on the heap, so reading them after they were freed is
    // something AddressSanitizer can see.
    auto big = std::make_shared<std::vector<std::string>>(100, std::string(64, 'x'));
    std::string seen;
    bus.addListener(&t.a,
                    [this, big, &seen](void*, UpdateListenerEvent&) {
                        bus.removeListenerByTarget(&t.a);
                        // The end of this inner dispatch must not clear away the removed listener,
                        // because its callback is still running in the outer one.
                        bus.dispatchListener(2);  // a nested dispatch after the removal
                        seen = (*big)[99];        // the captured state is still ours
                    },
                    {1});
    std::weak_ptr<std::vector<std::string>> watch = big;
    // From here on the callback holds the only strong reference, so watch shows exactly when the
    // bus lets go of it.
    big.reset();
    bus.dispatchListener(1);
    EXPECT_EQ(seen, std::string(64, 'x'));
    EXPECT_TRUE(watch.expired());  // dropped once the outermost dispatch ended
    EXPECT_EQ(bus.getListenerCount(), 0);
}

// Removing a target while no dispatch runs drops its listeners at once.
TEST_F(Bus, RemovalOutsideADispatchIsImmediate) {
    auto big = std::make_shared<int>(1);
    std::weak_ptr<int> watch = big;
    bus.addListener(&t.a, [big](void*, UpdateListenerEvent&) {}, {1});
    // As above, only the listener keeps the value alive now. No dispatch is running, so the
    // removal itself must free it without waiting for a later one.
    big.reset();
    EXPECT_FALSE(watch.expired());
    bus.removeListenerByTarget(&t.a);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
