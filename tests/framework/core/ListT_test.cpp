/*
 * Tests an intrusive list, whose links live inside the nodes, so a node can be in one list at a
 * time and the list never owns its storage. The fixture keeps six items named a to f and two
 * lists; tests link items by letter and compare the resulting order as a string through Check. The
 * last test uses links held in a member instead of a base class.
 */
#include "framework/core/ListT.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item : tw::ListNodeT<Item> {
    explicit Item(char n) : name(n) {}
    char name;
};
using List = tw::ListT<Item>;

// Walks both ways and checks every link, the count and the ownership marks.
std::string Check(const List& list) {
    std::string forward;
    const Item* prev = nullptr;
    int n = 0;
    for (Item* it = list.Head(); it; it = List::Next(it)) {
        EXPECT_EQ(prev, List::Prev(it));
        EXPECT_TRUE(list.Contains(it));
        forward += it->name;
        prev = it;
        // Stops a forward walk whose links form a loop; the tests link six items at most, so the
        // count comparison below then fails instead of the test hanging.
        if (++n > 100) break;
    }
    // After the walk prev is the last node visited, or null for an empty list, so this covers both
    // cases.
    EXPECT_EQ(prev, list.Tail());
    EXPECT_EQ(n, list.Count());
    std::string backward;
    // Inserting at the front turns the tail-to-head walk back into head-to-tail order, which makes
    // the two strings comparable.
    for (Item* it = list.Tail(); it; it = List::Prev(it)) backward.insert(backward.begin(), it->name);
    EXPECT_EQ(forward, backward);
    return forward;
}

class ListTest : public ::testing::Test {
  protected:
    ListTest() {
        // All items are added before any is linked: a growing vector relocates its elements, and a
        // list would be left pointing at the old addresses.
        for (char c = 'a'; c <= 'f'; ++c) items.emplace_back(c);
    }
    Item* at(char c) { return &items[c - 'a']; }
    // Members are destroyed in reverse order of declaration, so this has to stay above the lists,
    // whose destructors still unlink nodes stored here.
    std::vector<Item> items;  // outlives the lists
    List list;
    List other;
};

TEST_F(ListTest, LinkingOrders) {
    EXPECT_TRUE(list.PushBack(at('b')));
    EXPECT_TRUE(list.PushFront(at('a')));
    EXPECT_TRUE(list.PushBack(at('d')));
    EXPECT_TRUE(list.InsertBefore(at('d'), at('c')));
    EXPECT_TRUE(list.InsertAfter(at('d'), at('e')));
    EXPECT_TRUE(list.InsertAfter(nullptr, at('f')));  // at the head
    EXPECT_EQ("fabcde", Check(list));
    EXPECT_EQ(at('f'), list.PopFront());
    EXPECT_EQ(at('e'), list.PopBack());
    EXPECT_FALSE(List::IsLinked(at('f')));
    EXPECT_EQ("abcd", Check(list));
}

TEST_F(ListTest, RemoveKeepsLinksConsistent) {
    struct Case {
        const char* remove;  // removed in this order from "abcde"
        const char* nextOf;  // what each Remove returns ('-' for null)
        const char* left;
    } cases[] = {
        {"a", "b", "bcde"},  {"e", "-", "abcd"},     {"c", "d", "abde"},
        {"ae", "b-", "bcd"}, {"abcde", "bcde-", ""}, {"edcba", "-----", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        // Unlinks what the previous case left behind; after "a", nodes b to e are still in the
        // list and PushBack would refuse them.
        list.Clear();
        for (char n = 'a'; n <= 'e'; ++n) ASSERT_TRUE(list.PushBack(at(n)));
        for (int i = 0; c.remove[i]; ++i) {
            // Remove returns the node that followed the removed one. For "ae", removing a gives b,
            // and removing e, by then the tail, gives null; "edcba" takes the tail each time, so
            // it gives null throughout.
            Item* next = list.Remove(at(c.remove[i]));
            EXPECT_EQ(c.nextOf[i] == '-' ? nullptr : at(c.nextOf[i]), next);
            EXPECT_FALSE(List::IsLinked(at(c.remove[i])));
            EXPECT_EQ(nullptr, List::Next(at(c.remove[i])));
            EXPECT_EQ(nullptr, List::Prev(at(c.remove[i])));
        }
        EXPECT_EQ(c.left, Check(list));
        if (list.IsEmpty()) {
            EXPECT_EQ(nullptr, list.Head());
            EXPECT_EQ(nullptr, list.Tail());
        }
    }
}

TEST_F(ListTest, ForeignAndRepeatedNodesAreRefused) {
    list.PushBack(at('a'));
    list.PushBack(at('b'));
    other.PushBack(at('c'));
    other.PushBack(at('d'));

    // Null also comes back when a tail is removed, so the return value alone does not prove a
    // refusal; the Check calls below show that both lists kept their nodes.
    EXPECT_EQ(nullptr, list.Remove(at('c')));  // in the other list
    EXPECT_EQ(nullptr, list.Remove(at('e')));  // in no list
    EXPECT_EQ(nullptr, list.Remove(nullptr));
    EXPECT_FALSE(list.PushBack(at('c')));               // already linked elsewhere
    EXPECT_FALSE(list.PushFront(at('a')));              // already linked here
    EXPECT_FALSE(list.InsertBefore(at('c'), at('e')));  // position in another list
    EXPECT_FALSE(list.InsertAfter(at('e'), at('f')));   // position in no list
    EXPECT_FALSE(list.PushBack(nullptr));
    EXPECT_EQ("ab", Check(list));
    EXPECT_EQ("cd", Check(other));

    EXPECT_EQ(at('b'), list.Remove(at('a')));
    EXPECT_EQ(nullptr, list.Remove(at('a')));  // twice
    EXPECT_EQ("b", Check(list));

    List empty;
    // Node b is still linked in list here, and asking an empty list to remove it must leave it
    // there, as the last Check confirms.
    EXPECT_EQ(nullptr, empty.Remove(at('b')));
    EXPECT_EQ(nullptr, empty.PopFront());
    EXPECT_EQ(0, empty.Count());
    EXPECT_EQ("b", Check(list));
}

TEST_F(ListTest, CopiedNodeStartsUnlinkedAndDestroyedListUnlinks) {
    list.PushBack(at('a'));
    // The copy takes the name but not the links; otherwise it would seem to be in a list whose
    // neighbours do not point to it.
    Item copy = *at('a');
    EXPECT_FALSE(List::IsLinked(&copy));
    *at('a') = copy;  // assignment keeps a's place
    EXPECT_TRUE(list.Contains(at('a')));
    {
        List scoped;
        scoped.PushBack(at('b'));
        scoped.PushBack(at('c'));
    }
    EXPECT_FALSE(List::IsLinked(at('b')));
    // Succeeds only because the destroyed list released b; a node still marked as linked would be
    // refused.
    EXPECT_TRUE(list.PushBack(at('b')));
    EXPECT_EQ("ab", Check(list));
}

// Links kept in a member, named by a policy of the class's own.
struct Command {
    int id = 0;
    tw::ListNodeT<Command> queueLinks;
};
// Command does not derive from ListNodeT, so the list reaches the links through these two
// overloads, one for const nodes and one for mutable ones.
struct CommandQueueLinks {
    static tw::ListNodeT<Command>& Links(Command* c) { return c->queueLinks; }
    static const tw::ListNodeT<Command>& Links(const Command* c) { return c->queueLinks; }
};

TEST(ListT, MemberLinksThroughAPolicy) {
    Command c[3];
    tw::ListT<Command, CommandQueueLinks> q;
    for (int i = 0; i < 3; ++i) {
        c[i].id = i;
        // Pushing at the front reverses the order to 2, 1, 0. Removing c[1] therefore returns
        // c[0], which then directly follows c[2].
        q.PushFront(&c[i]);
    }
    EXPECT_EQ(3, q.Count());
    EXPECT_EQ(2, q.Head()->id);
    EXPECT_EQ(&c[0], q.Remove(&c[1]));
    EXPECT_EQ(&c[0], q.Next(&c[2]));
    EXPECT_EQ(2, q.Count());
}

}  // namespace
