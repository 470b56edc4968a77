/*
 * Exercises how tw::Callback1 and tw::Callback2 bind, call, compare and clear. The targets append
 * a tagged piece of text to a Recorder, reached through the context pointer for static functions
 * and through rec for members, so one string comparison shows which function ran, with which
 * arguments and in what order. The Recorder is held by plain pointer and has to outlive the
 * objects and callbacks that write to it.
 */
#include "framework/core/Callback.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Recorder {
    std::string log;
};

void StaticHit(void* context, int arg) {
    static_cast<Recorder*>(context)->log += "static:" + std::to_string(arg) + ";";
}

void StaticPair(void* context, int a, const char* b) {
    static_cast<Recorder*>(context)->log += std::to_string(a) + b + ";";
}

class Base {
  public:
    explicit Base(Recorder* r) : rec(r) {}
    virtual ~Base() = default;
    virtual void OnValue(int v) { rec->log += "base:" + std::to_string(v) + ";"; }
    void Plain(int v) { rec->log += "plain:" + std::to_string(v) + ";"; }
    void Peek(int v) const { rec->log += "const:" + std::to_string(v) + ";"; }
    void OnPair(int a, const char* b) { rec->log += "pair:" + std::to_string(a) + b + ";"; }
    Recorder* rec;
};

class Derived : public Base {
  public:
    using Base::Base;
    void OnValue(int v) override { rec->log += "derived:" + std::to_string(v) + ";"; }
};

// A second base shifts the Base subobject: binding must adjust the object pointer.
class Other {
  public:
    virtual ~Other() = default;
    int pad[3] = {};
};
// Other comes first and has data of its own, so Base does not start at the address of a Mixed.
// Without the adjustment, Base::Plain would read rec from the wrong place.
class Mixed : public Other, public Derived {
  public:
    using Derived::Derived;
};

TEST(Callback, EmptyDoesNothing) {
    tw::Callback1<int> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty);
    empty(3);
    tw::Callback1<int> nullStatic(nullptr, nullptr);
    EXPECT_TRUE(nullStatic.IsEmpty());
    nullStatic(3);
    Base* none = nullptr;
    // A null object makes the callback empty even with a valid method, so calling it does nothing
    // instead of running Plain on null.
    tw::Callback1<int> nullObject(none, &Base::Plain);
    EXPECT_TRUE(nullObject.IsEmpty());
    nullObject(3);
    tw::Callback2<int, const char*> empty2;
    EXPECT_TRUE(empty2.IsEmpty());
    empty2(1, "x");
}

TEST(Callback, StaticAndMemberCalls) {
    Recorder rec;
    Derived d(&rec);
    Mixed m(&rec);
    const Base& constRef = d;

    tw::Callback1<int> calls[] = {
        tw::Callback1<int>(&StaticHit, &rec),
        tw::Callback1<int>(&d, &Base::Plain),
        tw::Callback1<int>(static_cast<Base*>(&d), &Base::OnValue),  // virtual: the override runs
        tw::Callback1<int>(&m, &Base::OnValue),
        tw::Callback1<int>(&m, &Base::Plain),
        tw::Callback1<int>(&constRef, &Base::Peek),
    };
    // The index doubles as the argument, so the number in the log names the entry that wrote it:
    // calls[3] logs "derived:3", the override reached through a Mixed.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(calls[i].IsEmpty());
        calls[i](i);
    }
    EXPECT_EQ("static:0;plain:1;derived:2;derived:3;plain:4;const:5;", rec.log);

    rec.log.clear();
    tw::Callback2<int, const char*> s(&StaticPair, &rec);
    tw::Callback2<int, const char*> member(&m, &Base::OnPair);
    s(1, "a");
    member(2, "b");
    EXPECT_EQ("1a;pair:2b;", rec.log);
}

TEST(Callback, ComparesByTarget) {
    Recorder rec;
    Derived d(&rec);
    Derived e(&rec);
    EXPECT_EQ(tw::Callback1<int>(&d, &Base::Plain), tw::Callback1<int>(&d, &Base::Plain));
    EXPECT_NE(tw::Callback1<int>(&d, &Base::Plain), tw::Callback1<int>(&e, &Base::Plain));
    // Same object, different method: the object alone does not make two callbacks equal.
    EXPECT_NE(tw::Callback1<int>(&d, &Base::Plain), tw::Callback1<int>(&d, &Base::OnValue));
    EXPECT_EQ(tw::Callback1<int>(&StaticHit, &rec), tw::Callback1<int>(&StaticHit, &rec));
    EXPECT_EQ(&rec, tw::Callback1<int>(&StaticHit, &rec).GetContext());
    tw::Callback1<int> c(&d, &Base::Plain);
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(tw::Callback1<int>(), c);
}

}  // namespace
