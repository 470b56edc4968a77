/*
 * Exercises CThread, the CAutoLock guard and the Win32-style calls beside them. A subclass puts
 * its work in ThreadRun, Start runs that on a new thread, and Join waits for it and makes the
 * object ready to start again. Objects that own a running thread join it in their own destructor,
 * while one class deletes itself from inside its thread instead.
 */
#include "framework/core/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Counter : public CThread {
  public:
    Counter(CRITICAL_SECTION* cs, int* shared, int n) : m_cs(cs), m_shared(shared), m_n(n) {}
    // Joins here and not in a base destructor, because by then the Counter part would be gone
    // while ThreadRun might still use it. After an earlier Join this one just returns false.
    ~Counter() override { Join(); }
    int ThreadRun() override {
        for (int i = 0; i < m_n; ++i) {
            // Taken anew for each increment, so the threads really compete; the plain int relies
            // on this lock.
            CAutoLock lock(m_cs);
            ++*m_shared;
        }
        return 0;
    }

  private:
    // Borrowed, as is the counter: both must outlive the thread.
    CRITICAL_SECTION* m_cs;
    int* m_shared;
    int m_n;
};

TEST(Thread, BaseThreadRunsEmptyBodyAndJoins) {
    CThread t;
    EXPECT_FALSE(t.Join());  // nothing started
    EXPECT_TRUE(t.Start());
    EXPECT_TRUE(t.IsStarted());
    EXPECT_FALSE(t.Start());  // started and not joined yet
    EXPECT_TRUE(t.Join());
    EXPECT_FALSE(t.IsStarted());
    EXPECT_FALSE(t.Join());
    EXPECT_TRUE(t.Start());  // may run again once joined
    EXPECT_TRUE(t.Join());
}

TEST(Thread, LockedCountersFromSeveralThreads) {
    CRITICAL_SECTION cs;
    ASSERT_EQ(0, InitializeCriticalSection(&cs));
    int shared = 0;
    {
        std::vector<std::unique_ptr<Counter>> threads;
        for (int i = 0; i < 6; ++i) {
            threads.emplace_back(new Counter(&cs, &shared, 1000));
            ASSERT_TRUE(threads.back()->Start());
        }
        for (size_t i = 0; i < threads.size(); i += 2) EXPECT_TRUE(threads[i]->Join());
        // the others are joined by their destructors
    }
    // Six threads of 1000 increments. No lock is needed here, since leaving the block joined the
    // last of them.
    EXPECT_EQ(6000, shared);
    EXPECT_EQ(0, DeleteCriticalSection(&cs));
}

class FlagThread : public CThread {
  public:
    ~FlagThread() override { Join(); }
    int ThreadRun() override {
        CAutoLock lock(&m_mutex);
        m_nFlag = 42;
        return 0;
    }
    // Takes the same mutex as ThreadRun, so it may be called while the thread runs.
    int Flag() {
        CAutoLock lock(&m_mutex);
        return m_nFlag;
    }
};

TEST(Thread, SubclassSharesFlagUnderItsMutex) {
    FlagThread t;
    EXPECT_EQ(0, t.Flag());
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(t.Join());
    EXPECT_EQ(42, t.Flag());
}

// A thread that deletes its own object ends detached; nothing is joined from inside.
class SelfDeleting : public CThread {
  public:
    explicit SelfDeleting(std::atomic<int>* done) : m_done(done) {}
    int ThreadRun() override {
        EXPECT_FALSE(Join());  // joining itself is refused
        // Copied to a local first, as no member may be read once the object is deleted.
        std::atomic<int>* done = m_done;
        delete this;
        done->store(1);
        return 0;
    }

  private:
    std::atomic<int>* m_done;
};

TEST(Thread, SelfDeletingThreadIsDetached) {
    std::atomic<int> done{0};
    // The object frees itself, so t must not be used after a successful Start.
    auto* t = new SelfDeleting(&done);
    ASSERT_TRUE(t->Start());
    while (!done.load()) std::this_thread::yield();
}

DWORD SetOne(void* p) {
    static_cast<std::atomic<int>*>(p)->store(1);
    return 0;
}

TEST(Thread, RawHandlesJoinAndClose) {
    std::atomic<int> v{0};
    HANDLE h = CreateThread(nullptr, 0, &SetOne, &v, 0, nullptr);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(kThreadHandleKind, h->kind);
    // A finite timeout is refused and leaves the thread joinable, so the next wait still succeeds.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, 10));  // only INFINITE
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(h, INFINITE));
    EXPECT_EQ(1, v.load());
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, INFINITE));  // already joined
    // Joining does not release the handle; it still has to be closed.
    EXPECT_EQ(1, CloseHandle(h));
    EXPECT_EQ(0, CloseHandle(nullptr));
    EXPECT_EQ(nullptr, CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr));
}

TEST(Thread, ShimsAnswerAsDocumented) {
    EXPECT_EQ(0, WSAStartup(0x202, nullptr));
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(0, closesocket(-1));
    EXPECT_EQ(0, Sleep(0));
    EXPECT_EQ(0, MySleep(1));
    CRITICAL_SECTION cs;
    ASSERT_EQ(0, InitializeCriticalSection(&cs));
    {
        CAutoLock lock(cs);
        // Releases and retakes the lock midway, so the guard's destructor again has a held lock to
        // release.
        lock.UnLock();
        lock.Lock();
    }
    EXPECT_EQ(0, EnterCriticalSection(&cs));
    EXPECT_EQ(0, LeaveCriticalSection(&cs));
    EXPECT_EQ(0, DeleteCriticalSection(&cs));
}

}  // namespace
