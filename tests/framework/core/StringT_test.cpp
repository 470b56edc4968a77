/*
 * Runs tw::String against a counting allocator, so the tests can check sharing, growth and release
 * as well as the text. The fixture zeroes two global counters and installs the allocator before
 * each test, then takes it out and requires as many frees as allocations. A test's strings must
 * therefore all be gone when its body ends. The cases go from empty and static buffers, which use
 * no block, through shared and self-referring changes to copies made and dropped on several
 * threads.
 */
#include "framework/core/StringT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

// Atomic because the concurrent test allocates and frees on several threads. Relaxed increments
// are enough, since the totals are read after those threads are joined.
std::atomic<int> g_allocs{0};
std::atomic<int> g_frees{0};

void* CountingAlloc(size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void CountingFree(void* p) {
    g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

// Counts the string blocks made and freed while a test runs.
class StringT : public ::testing::Test {
  protected:
    void SetUp() override {
        g_allocs = 0;
        g_frees = 0;
        tw::SetStringAllocator(CountingAlloc, CountingFree);
    }
    // Locals of the test body are destroyed before this runs, so a difference between the counters
    // means a block was leaked or released twice.
    void TearDown() override {
        tw::SetStringAllocator(nullptr, nullptr);
        EXPECT_EQ(g_allocs.load(), g_frees.load()) << "every block freed exactly once";
    }
    static int Live() { return g_allocs - g_frees; }
};

// The temporary dies at the return. The pointer stays valid only because an empty string points at
// the shared static buffer and not at a block of its own.
const char* EmptyChars() { return tw::String().c_str(); }

TEST_F(StringT, EmptyFormsShareOneStaticBuffer) {
    // A null pointer, a zero length and a negative length all give the empty string, whatever text
    // comes with them.
    const tw::String a, b(""), c(static_cast<const char*>(nullptr)), d("abc", 0), e("abc", -3);
    tw::String f("x");
    f = "";
    tw::String g("x");
    g.Reallocate(0, true);
    tw::String h("x");
    h = a;
    tw::String copy(a);
    for (const tw::String* s : std::vector<const tw::String*>{&a, &b, &c, &d, &e, &f, &g, &h, &copy}) {
        EXPECT_EQ(EmptyChars(), s->c_str());
        EXPECT_EQ(0, s->Length());
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(0, s->RefCount());
        EXPECT_STREQ("", s->c_str());
    }
    // f, g and h each began with a block for "x", so zero live blocks shows that becoming empty
    // released it.
    EXPECT_EQ(0, Live());
}

TEST_F(StringT, CapacityIsTheNextMultipleOf16AboveTheLength) {
    const struct {
        int length, capacity;
    } rows[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}, {40, 48}};
    // The terminating NUL needs room too: 15 characters and the NUL fit in 16, while 16 characters
    // and the NUL need 17 and go up to 32.
    for (const auto& r : rows) {
        const std::string text(r.length, 'a');
        EXPECT_EQ(r.capacity, tw::String(text.c_str()).Capacity()) << r.length;
        EXPECT_EQ(r.capacity, tw::String(text.c_str(), r.length).Capacity()) << r.length;
    }
}

TEST_F(StringT, CopiesShareOneBufferFreedByTheLastRelease) {
    {
        tw::String a("hello");
        EXPECT_EQ(1, a.RefCount());
        {
            tw::String b(a);
            EXPECT_EQ(a.c_str(), b.c_str());
            EXPECT_EQ(2, a.RefCount());
            tw::String c;
            c = b;
            EXPECT_EQ(3, a.RefCount());
            tw::String& alias = c;
            c = alias;  // self-assignment changes nothing
            EXPECT_EQ(3, a.RefCount());
        }
        // b and c went out of scope, and each took its own reference away.
        EXPECT_EQ(1, a.RefCount());
        EXPECT_EQ(1, Live());
    }
    EXPECT_EQ(1, g_allocs.load());
    EXPECT_EQ(1, g_frees.load());
}

TEST_F(StringT, ChangingACopyLeavesTheOtherIntact) {
    tw::String a("abc");
    tw::String b(a);
    // The six characters would fit in the capacity of 16, but the buffer is shared with a, so the
    // append has to move b to a buffer of its own first.
    b += "def";
    EXPECT_STREQ("abc", a.c_str());
    EXPECT_STREQ("abcdef", b.c_str());
    tw::String c(a);
    c = "xyz";
    EXPECT_STREQ("abc", a.c_str());
    EXPECT_STREQ("xyz", c.c_str());
    tw::String d(a);
    // Shortening counts as a change as well: d gets its own buffer with the first two characters,
    // and a keeps all three.
    d.Reallocate(2, true);
    EXPECT_STREQ("abc", a.c_str());
    EXPECT_EQ("ab", std::string(d.c_str(), d.Length()));
    // b, c and d have each left the shared buffer, so a is its only holder again.
    EXPECT_EQ(1, a.RefCount());
}

TEST_F(StringT, StaticBuffersAreNeverCountedOrFreed) {
    static tw::StaticStringT kScheme("res://");
    {
        tw::String a(kScheme);
        tw::String b(a);
        tw::String c;
        c = b;
        EXPECT_EQ(kScheme.text, c.c_str());
        // A count of -1 marks a static buffer. It stays -1 with three strings holding it, and
        // again after they are gone.
        EXPECT_EQ(-1, c.RefCount());
        EXPECT_EQ(6, c.Length());
        c += "img/";  // a change makes its own buffer
        EXPECT_STREQ("res://img/", c.c_str());
        EXPECT_STREQ("res://", a.c_str());
        b = "vfs://";
        EXPECT_STREQ("vfs://", b.c_str());
    }
    EXPECT_STREQ("res://", kScheme.text);
    EXPECT_EQ(-1, kScheme.header.count.load());
}

TEST_F(StringT, AppendingAndAssigningFromTheOwnBuffer) {
    tw::String a("0123456789");
    // The source lies in the buffer being replaced: 20 characters do not fit in 16, so the old
    // text must stay readable until it has been copied.
    a += a;  // needs a bigger buffer
    EXPECT_STREQ("01234567890123456789", a.c_str());
    EXPECT_EQ(20, a.Length());
    a += a;
    EXPECT_STREQ("0123456789012345678901234567890123456789", a.c_str());

    tw::String b("abc");
    b += b;  // fits in place
    EXPECT_STREQ("abcabc", b.c_str());
    // Offset 4 of "abcabc" is "bc". The first appended character overwrites the NUL that ends this
    // source, so its end must be known before the copy starts.
    b += b.c_str() + 4;
    EXPECT_STREQ("abcabcbc", b.c_str());

    tw::String c("hello world");
    c = c.c_str() + 6;  // unshared: moved within the buffer
    EXPECT_STREQ("world", c.c_str());
    EXPECT_EQ(5, c.Length());

    tw::String d("hello world");
    tw::String keep(d);
    d = d.c_str() + 6;  // shared: the old buffer stays alive until the copy is done
    EXPECT_STREQ("world", d.c_str());
    EXPECT_STREQ("hello world", keep.c_str());

    tw::String e("0123456789abcdef");  // capacity 32
    e = e.c_str();
    EXPECT_STREQ("0123456789abcdef", e.c_str());
    // 16 and 6 characters make 22, which fits in 32, so this append also reads from the buffer it
    // writes to.
    e.Append(e.c_str() + 10, 6);
    EXPECT_STREQ("0123456789abcdefabcdef", e.c_str());
}

TEST_F(StringT, ReallocateReusesAnUnsharedBufferWithRoom) {
    tw::String a("abcdefgh");
    const char* before = a.c_str();
    // The length becomes 12 at once although only 8 characters are set; the caller has to fill in
    // the rest.
    char* chars = a.Reallocate(12, true);
    EXPECT_EQ(before, chars);
    EXPECT_EQ(12, a.Length());
    EXPECT_EQ(0, std::memcmp(chars, "abcdefgh", 8));
    // Five bytes: the four letters and the terminating NUL.
    std::memcpy(chars + 8, "ijkl", 5);
    EXPECT_STREQ("abcdefghijkl", a.c_str());

    chars = a.Reallocate(20, true);  // beyond capacity 16: a new buffer keeping the text
    EXPECT_NE(before, chars);
    EXPECT_EQ(32, a.Capacity());
    EXPECT_STREQ("abcdefghijkl", chars);
    chars = a.Reallocate(40, false);
    EXPECT_STREQ("", chars);  // not kept: NUL at the start
    EXPECT_EQ(40, a.Length());
    // Each buffer that was outgrown has been freed, leaving only the current one.
    EXPECT_EQ(1, Live());
}

TEST_F(StringT, ConstructionFromPointerAndLength) {
    tw::String a("abcdef", 3);
    EXPECT_STREQ("abc", a.c_str());
    EXPECT_EQ(3, a.Length());
    tw::String b("ab", 5);  // stops at the NUL and fills with NULs; the length is as given
    EXPECT_EQ(5, b.Length());
    // Six bytes cover the two letters, three NULs of filling and the terminator.
    EXPECT_EQ(0, std::memcmp(b.c_str(), "ab\0\0\0\0", 6));
    tw::String c(static_cast<const char*>(nullptr), 4);
    EXPECT_TRUE(c.IsEmpty());
}

TEST_F(StringT, FormatMakesOneBuffer) {
    tw::String s = tw::String::Format("%s%d", "ab", 12);
    EXPECT_STREQ("ab12", s.c_str());
    EXPECT_EQ(4, s.Length());
    EXPECT_EQ(16, s.Capacity());
    // One allocation means the result was not built in a smaller block and then grown.
    EXPECT_EQ(1, g_allocs.load());

    const std::string longText(100, 'z');
    tw::String t = tw::String::Format("[%s]%5d", longText.c_str(), 7);
    EXPECT_EQ("[" + longText + "]7    ", std::string(t.c_str()));
    EXPECT_EQ(107, t.Length());
    EXPECT_EQ(2, g_allocs.load());

    const char* bad = "%q";
    EXPECT_EQ(EmptyChars(), tw::String::Format(bad, 1).c_str());
    EXPECT_EQ(EmptyChars(), tw::String::Format("%s", "").c_str());
    // Neither the rejected conversion nor the empty result allocated anything; both return the
    // shared empty buffer.
    EXPECT_EQ(2, g_allocs.load());
}

TEST_F(StringT, ComparisonsAndContainers) {
    const tw::String a("abc"), b("abd"), ab("ab");
    EXPECT_TRUE(a == tw::String("abc"));
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != "ab");
    // A null pointer compares equal to an empty string.
    EXPECT_TRUE(tw::String() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(tw::String() == "");
    // A string that is a prefix of another sorts before it.
    EXPECT_TRUE(ab < a);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a < a);
    EXPECT_FALSE(tw::String("a", 2) == "a");  // the embedded NUL counts
    EXPECT_EQ(tw::String("xy"), "x" + tw::String("y"));
    EXPECT_EQ(tw::String("xyz"), tw::String("x") + "y" + tw::String("z"));

    std::map<tw::String, int> byName{{"b", 2}, {"a", 1}};
    EXPECT_EQ(1, byName.begin()->second);
    std::unordered_set<tw::String> names{"x", "y", "x"};
    EXPECT_EQ(2u, names.size());
    std::vector<tw::String> v(100, a);  // copies share
    // The vector's 100 copies and a itself.
    EXPECT_EQ(101, a.RefCount());
    v.clear();
    EXPECT_EQ(1, a.RefCount());
}

TEST_F(StringT, MovesLeaveTheSourceEmpty) {
    tw::String a("moved");
    tw::String b(std::move(a));
    EXPECT_STREQ("moved", b.c_str());
    EXPECT_EQ(EmptyChars(), a.c_str());  // NOLINT(bugprone-use-after-move)
    tw::String c("other");
    c = std::move(b);
    EXPECT_STREQ("moved", c.c_str());
    EXPECT_EQ(1, c.RefCount());
    // The block that held "other" was released when c took over the moved one.
    EXPECT_EQ(1, Live());
}

// Copies of one buffer made and dropped on 8 threads at once (also run under ThreadSanitizer).
TEST_F(StringT, ConcurrentCopiesOfOneBuffer) {
    // On the heap, so that the original can be deleted below while copies of it still exist.
    tw::String* shared = new tw::String("shared between threads");
    // Holds the threads back until all are created, so that their work overlaps.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            std::vector<tw::String> mine;
            for (int i = 0; i < 5000; ++i) {
                mine.push_back(*shared);
                tw::String again(mine.back());
                // Keeps at most 16 copies per thread, so references are dropped all the time while
                // new ones are taken.
                if (mine.size() > 16) mine.erase(mine.begin());
                ASSERT_EQ(22, again.Length());
            }
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(1, shared->RefCount());
    EXPECT_EQ(1, Live());

    // The last holders drop on different threads: the buffer is freed exactly once.
    std::vector<tw::String> copies(8, *shared);
    // The eight copies are now the only holders, and the count reaches zero on whichever thread
    // clears last.
    delete shared;
    threads.clear();
    // t is captured by value because the loop changes it while the threads run. Each thread
    // touches only its own element; what they share is the buffer's count.
    for (int t = 0; t < 8; ++t) threads.emplace_back([&copies, t] { copies[t].Clear(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(0, Live());
    EXPECT_EQ(1, g_frees.load());
}

}  // namespace
