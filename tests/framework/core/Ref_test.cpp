#include "framework/core/Ref.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/Object.h"

namespace {

// A chain of plain-counted nodes: each holds the only reference to its child.
class Node : public tw::BaseRefObject {
  public:
    explicit Node(int v, int* deleted) : value(v), m_deleted(deleted) {}
    ~Node() override { ++*m_deleted; }
    int value;
    tw::Ref<Node> child;

  private:
    int* m_deleted;
};

TEST(Ref, FirstRefOwnsAndLastReleaseDeletes) {
    int deleted = 0;
    Node* n = new Node(1, &deleted);
    {
        tw::Ref<Node> a(n);
        EXPECT_EQ(1, n->GetRefCount());
        tw::Ref<Node> b = a;
        EXPECT_EQ(2, n->GetRefCount());
        tw::Ref<Node> c = std::move(b);
        EXPECT_TRUE(b.IsNull());
        EXPECT_EQ(2, n->GetRefCount());
        EXPECT_TRUE(a == c);
        EXPECT_TRUE(a == n);
        EXPECT_TRUE(a != nullptr);
        EXPECT_TRUE(b == nullptr);
        EXPECT_EQ(1, c->value);
        EXPECT_EQ(1, (*c).value);
        c.Reset();
        EXPECT_EQ(1, n->GetRefCount());
        EXPECT_EQ(0, deleted);
    }
    EXPECT_EQ(1, deleted);
}

TEST(Ref, SelfAssignmentKeepsTheObject) {
    int deleted = 0;
    tw::Ref<Node> a(new Node(1, &deleted));
    tw::Ref<Node>& alias = a;
    a = alias;
    EXPECT_EQ(0, deleted);
    EXPECT_EQ(1, a->GetRefCount());
    a = a.Get();
    EXPECT_EQ(0, deleted);
    a = std::move(alias);
    EXPECT_EQ(0, deleted);
    ASSERT_TRUE(a);
    EXPECT_EQ(1, a->GetRefCount());
}

// `a = a->child` while `a` is the only holder: the parent dies during the assignment and
// takes its `child` member with it; the child must survive (ASan catches a use after free).
TEST(Ref, AssignFromMemberOfTheOnlyHeldObject) {
    int deleted = 0;
    tw::Ref<Node> a(new Node(1, &deleted));
    a->child = new Node(2, &deleted);
    a->child->child = new Node(3, &deleted);

    a = a->child;  // copy from a Ref that lives inside the dying object
    EXPECT_EQ(1, deleted);
    ASSERT_TRUE(a);
    EXPECT_EQ(2, a->value);
    EXPECT_EQ(1, a->GetRefCount());

    a = std::move(a->child);  // the same through a move
    EXPECT_EQ(2, deleted);
    ASSERT_TRUE(a);
    EXPECT_EQ(3, a->value);
    EXPECT_EQ(1, a->GetRefCount());

    a = a->child;  // null child: releases the last node
    EXPECT_EQ(3, deleted);
    EXPECT_FALSE(a);
}

TEST(Ref, ConvertsFromDerivedAndAttaches) {
    int deleted = 0;
    tw::Ref<Node> n(new Node(1, &deleted));
    tw::Ref<tw::BaseRefObject> base = n;
    EXPECT_EQ(2, n->GetRefCount());
    tw::Ref<tw::BaseRefObject> moved = std::move(n);
    EXPECT_EQ(2, moved->GetRefCount());
    base = nullptr;
    EXPECT_EQ(1, moved->GetRefCount());
    tw::BaseRefObject* raw = moved.Detach();
    EXPECT_EQ(1, raw->GetRefCount());
    tw::Ref<tw::BaseRefObject> again;
    again.Attach(raw);
    EXPECT_EQ(1, raw->GetRefCount());
    again.Reset();
    EXPECT_EQ(1, deleted);
}

class Shared : public tw::RefCountedV {
  public:
    explicit Shared(std::atomic<int>* deleted) : m_deleted(deleted) {}
    ~Shared() override { m_deleted->fetch_add(1); }

  private:
    std::atomic<int>* m_deleted;
};

class SharedObject : public tw::RefObject {
  public:
    explicit SharedObject(std::atomic<int>* deleted) : m_deleted(deleted) {}
    ~SharedObject() override { m_deleted->fetch_add(1); }

  private:
    std::atomic<int>* m_deleted;
};

// Many references dropped from 8 threads at once: exactly one release deletes.
template <class T>
void ReleaseFromEightThreads() {
    constexpr int kThreads = 8;
    constexpr int kRefsPerThread = 200;
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> deleted{0};
        std::vector<std::vector<tw::Ref<T>>> refs(kThreads);
        {
            tw::Ref<T> origin(new T(&deleted));
            for (auto& v : refs) v.assign(kRefsPerThread, origin);
        }
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load()) {
                }
                for (auto& r : refs[t]) {
                    tw::Ref<T> copy = r;  // add and drop concurrently too
                    r.Reset();
                }
            });
        }
        go = true;
        for (auto& th : threads) th.join();
        ASSERT_EQ(1, deleted.load());
    }
}

TEST(Ref, AtomicCountReleasedFromEightThreadsDeletesOnce) {
    ReleaseFromEightThreads<Shared>();
    ReleaseFromEightThreads<SharedObject>();
}

}  // namespace
