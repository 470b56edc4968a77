/*
 * Exercises run-time class records and intrusive reference counts on small classes declared here.
 * Each record points to its parent's, and kind checks and casts follow that chain up to the root,
 * whose parent is null. Objects start with a count of zero, so a test has to call AddRef before
 * the Release that ends them. That last Release goes through a destroy hook, which Pooled
 * overrides to keep its objects alive.
 */
#include "framework/core/Object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Animal : public tw::BaseRefObject {
    TW_DECLARE_CLASS(Animal)
  public:
    static int s_destroyed;
    // Runs for a Dog as well, since Animal is its base, so a test that reads the counter has to
    // reset it first.
    ~Animal() override { ++s_destroyed; }
};
int Animal::s_destroyed = 0;

class Dog : public Animal {
    TW_DECLARE_CLASS(Dog)
};

class Stone : public tw::RefObject {
    TW_DECLARE_CLASS(Stone)
};

// No default constructor: record without a factory.
class Named : public tw::BaseRefObject {
    TW_DECLARE_CLASS(Named)
  public:
    explicit Named(int) {}
};

// Keeps its objects instead of deleting them at zero.
class Pooled : public tw::BaseRefObject {
  public:
    int destroyCalls = 0;
    // Nothing is freed here, which is what lets the tests place a Pooled on the stack.
    void Destroy(tw::BaseRefObject* obj) override {
        EXPECT_EQ(this, obj);
        ++destroyCalls;
    }
};

// The second argument names the parent record, so it has to match the real base class or IsKindOf
// would walk the wrong chain.
TW_DEFINE_CLASS(Animal, tw::BaseRefObject, "test::Animal")
TW_DEFINE_CLASS(Dog, Animal, "test::Dog")
TW_DEFINE_CLASS(Stone, tw::RefObject, "test::Stone")
TW_DEFINE_CLASS_NO_FACTORY(Named, tw::BaseRefObject, "test::Named")

TEST(ClassInfo, FrameworkRecords) {
    const tw::ClassInfo* root = tw::Object::StaticClassInfo();
    EXPECT_EQ(nullptr, root->parent);
    EXPECT_EQ(nullptr, root->name);
    EXPECT_EQ(nullptr, root->factory);
    EXPECT_EQ(root, tw::BaseRefObject::s_classInfo.parent);
    EXPECT_STREQ("tw::BaseRefObject", tw::BaseRefObject::s_classInfo.name);
    EXPECT_EQ(&tw::BaseRefObject::s_classInfo, tw::RefObject::s_classInfo.parent);
    EXPECT_STREQ("tw::RefObject", tw::RefObject::s_classInfo.name);
}

TEST(ClassInfo, IsKindOfWalksTheChain) {
    Dog* dog = new Dog();
    // The count starts at zero; this reference is the one that the Release below drops to delete
    // the dog.
    dog->AddRef();
    EXPECT_EQ(&Dog::s_classInfo, dog->GetClassInfo());
    EXPECT_TRUE(dog->IsKindOf(&Dog::s_classInfo));
    EXPECT_TRUE(dog->IsKindOf(&Animal::s_classInfo));
    EXPECT_TRUE(dog->IsKindOf(&tw::BaseRefObject::s_classInfo));
    EXPECT_TRUE(dog->IsKindOf(tw::Object::StaticClassInfo()));
    // RefObject is also a child of BaseRefObject, but it lies on another branch: the dog's chain
    // is Dog, Animal, BaseRefObject, Object.
    EXPECT_FALSE(dog->IsKindOf(&tw::RefObject::s_classInfo));
    EXPECT_FALSE(dog->IsKindOf(&Stone::s_classInfo));
    EXPECT_TRUE(dog->IsKindOf<Animal>());
    EXPECT_EQ(dog, tw::DynamicCast<Animal>(dog));
    EXPECT_EQ(nullptr, tw::DynamicCast<Stone>(dog));
    EXPECT_EQ(nullptr, tw::DynamicCast<Stone>(nullptr));
    dog->Release();

    tw::Object plain;
    EXPECT_TRUE(plain.IsKindOf(tw::Object::StaticClassInfo()));
    EXPECT_FALSE(plain.IsKindOf(&tw::BaseRefObject::s_classInfo));
}

TEST(ClassInfo, FactoriesMakeUncountedObjectsOfTheirClass) {
    struct Case {
        const tw::ClassInfo* info;
    } cases[] = {{&tw::BaseRefObject::s_classInfo},
                 {&tw::RefObject::s_classInfo},
                 {&Animal::s_classInfo},
                 {&Dog::s_classInfo},
                 {&Stone::s_classInfo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info->name);
        tw::Object* obj = c.info->CreateObject();
        ASSERT_NE(nullptr, obj);
        EXPECT_EQ(c.info, obj->GetClassInfo());
        // The cast holds because each record in the table belongs to BaseRefObject or a class
        // derived from it.
        auto* counted = static_cast<tw::BaseRefObject*>(obj);
        EXPECT_EQ(0, counted->GetRefCount());
        counted->AddRef();
        EXPECT_EQ(0, counted->Release());  // deletes; ASan reports a leak otherwise
    }
    // A record without a factory yields null instead of an object, and so does the root record.
    EXPECT_EQ(nullptr, Named::s_classInfo.CreateObject());
    EXPECT_EQ(nullptr, tw::Object::StaticClassInfo()->CreateObject());
    EXPECT_EQ(nullptr, Named::CreateObject());
}

TEST(BaseRefObject, LastReleaseDestroysOnce) {
    Animal::s_destroyed = 0;
    Animal* a = new Animal();
    EXPECT_EQ(0, a->GetRefCount());
    EXPECT_EQ(1, a->AddRef());
    EXPECT_EQ(2, a->AddRef());
    EXPECT_EQ(1, a->Release());
    EXPECT_EQ(0, Animal::s_destroyed);
    // The object is gone after this call, so only the static counter may be read.
    EXPECT_EQ(0, a->Release());
    EXPECT_EQ(1, Animal::s_destroyed);
}

TEST(BaseRefObject, DestroyIsTheHookAtZero) {
    Pooled p;
    p.AddRef();
    EXPECT_EQ(0, p.Release());
    EXPECT_EQ(1, p.destroyCalls);
    // The object outlived its first trip to zero and can be counted again, so the count runs 1, 2,
    // 1, 0 and reaches the hook a second time.
    p.AddRef();
    p.AddRef();
    EXPECT_EQ(1, p.Release());
    EXPECT_EQ(1, p.destroyCalls);
    EXPECT_EQ(0, p.Release());
    EXPECT_EQ(2, p.destroyCalls);
}

TEST(BaseRefObject, CopyStartsUncounted) {
    Pooled a;
    a.AddRef();
    // The references held on a belong to its own users. A copied count of 1 would stand for a
    // reference that nobody releases.
    Pooled b(a);
    EXPECT_EQ(0, b.GetRefCount());
    b = a;
    EXPECT_EQ(0, b.GetRefCount());
    EXPECT_EQ(1, a.GetRefCount());
    a.Release();
}

class CountedImplTarget : public tw::IRefCounted {
  public:
    virtual int Value() const = 0;
};

class CountedImpl : public tw::RefCountedImpl<CountedImplTarget> {
  public:
    // The counter belongs to the caller and must outlive this object, because the destructor
    // writes to it.
    explicit CountedImpl(int* deleted) : m_deleted(deleted) {}
    ~CountedImpl() override { ++*m_deleted; }
    int Value() const override { return 7; }

  private:
    int* m_deleted;
};

class CountedV : public tw::RefCountedV {
  public:
    explicit CountedV(int* deleted) : m_deleted(deleted) {}
    ~CountedV() override { ++*m_deleted; }

  private:
    int* m_deleted;
};

TEST(RefCounted, InterfaceCountsStartAtZeroAndDeleteAtZero) {
    int deleted = 0;
    CountedImpl* impl = new CountedImpl(&deleted);
    EXPECT_EQ(0, impl->GetRefCount());
    // Counting through the interface shows that the last Release still reaches the destructor of
    // the concrete class.
    tw::IRefCounted* asInterface = impl;
    EXPECT_EQ(1, asInterface->AddRef());
    EXPECT_EQ(2, asInterface->AddRef());
    EXPECT_EQ(1, asInterface->Release());
    EXPECT_EQ(0, deleted);
    EXPECT_EQ(0, asInterface->Release());
    EXPECT_EQ(1, deleted);

    CountedV* v = new CountedV(&deleted);
    EXPECT_EQ(0, v->GetRefCount());
    v->AddRef();
    EXPECT_EQ(0, v->Release());
    // The counter is shared with the object above, so the second deletion takes it from 1 to 2.
    EXPECT_EQ(2, deleted);

    Stone* s = new Stone();
    s->AddRef();
    EXPECT_EQ(0, s->Release());
}

}  // namespace
