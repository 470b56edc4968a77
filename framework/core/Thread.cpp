/*
 * Maps Windows-style locks, sleeps and thread handles onto pthreads, and builds the CThread base
 * class on the same handle record. CreateThread and CThread::Start both go through StartOn, which
 * hands the routine and its argument to ThreadEntry in a heap block. For a CThread the routine is
 * StartRoutine, which notes the object in a thread-local pointer around ThreadRun. Join and the
 * destructor compare that pointer with this to tell a call from the thread itself from one by
 * another thread.
 */
#include "framework/core/Thread.h"

#include <unistd.h>

#include <new>

int InitializeCriticalSection(CRITICAL_SECTION* cs) { return pthread_mutex_init(cs, nullptr); }

int EnterCriticalSection(CRITICAL_SECTION* cs) { return pthread_mutex_lock(cs); }

int LeaveCriticalSection(CRITICAL_SECTION* cs) { return pthread_mutex_unlock(cs); }

int DeleteCriticalSection(CRITICAL_SECTION* cs) { return pthread_mutex_destroy(cs); }

int WSAStartup(int /*version*/, void* /*data*/) { return 0; }

int WSACleanup() { return 0; }

int closesocket(int fd) {
    close(fd);
    return 0;
}

namespace {

struct StartArgs {
    LPTHREAD_START_ROUTINE start;
    void* arg;
};

void* ThreadEntry(void* p) {
    // The new thread owns the block and frees it before the routine runs, so a routine that never
    // returns does not keep it allocated.
    StartArgs args = *static_cast<StartArgs*>(p);
    delete static_cast<StartArgs*>(p);
    args.start(args.arg);
    return nullptr;
}

}  // namespace

namespace {

// The record is filled in before the thread starts, so an owner may publish it first.
bool StartOn(HANDLE h, LPTHREAD_START_ROUTINE start, void* arg) {
    StartArgs* args = new (std::nothrow) StartArgs{start, arg};
    if (!args) return false;
    h->kind = kThreadHandleKind;
    h->joined = false;
    if (pthread_create(&h->thread, nullptr, &ThreadEntry, args) != 0) {
        // No thread was made, so ThreadEntry will not free the block.
        delete args;
        return false;
    }
    return true;
}

thread_local CThread* t_currentThread = nullptr;

}  // namespace

HANDLE CreateThread(const char* /*attributes*/, size_t /*stackSize*/, LPTHREAD_START_ROUTINE start, void* arg,
                    DWORD /*flags*/, DWORD* /*threadId*/) {
    if (!start) return nullptr;
    HANDLE h = new (std::nothrow) ThreadHandleRecord();
    if (!h) return nullptr;
    if (!StartOn(h, start, arg)) {
        delete h;
        return nullptr;
    }
    return h;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
    if (!h || h->kind != kThreadHandleKind || h->joined || milliseconds != INFINITE) return WAIT_FAILED;
    if (pthread_equal(h->thread, pthread_self())) return WAIT_FAILED;
    if (pthread_join(h->thread, nullptr) != 0) return WAIT_FAILED;
    h->joined = true;
    return WAIT_OBJECT_0;
}

int CloseHandle(HANDLE h) {
    if (!h || h->kind != kThreadHandleKind) return 0;
    // A joined thread's id is no longer valid, so only an unjoined one is detached.
    if (!h->joined) pthread_detach(h->thread);
    delete h;
    return 1;
}

int Sleep(unsigned milliseconds) { return usleep(static_cast<useconds_t>(milliseconds) * 1000u); }

int MySleep(unsigned milliseconds) { return Sleep(milliseconds); }

CThread::CThread() : m_hThread(nullptr), m_nFlag(0) { InitializeCriticalSection(&m_mutex); }

CThread::~CThread() {
    if (m_hThread) {
        if (t_currentThread == this) {
            // Deleted from its own ThreadRun: the thread ends detached.
            pthread_detach(pthread_self());
            // CloseHandle would detach a second time here, since joined is still false.
            delete m_hThread;
        } else {
            Join();
        }
        m_hThread = nullptr;
    }
    DeleteCriticalSection(&m_mutex);
}

DWORD CThread::StartRoutine(void* self) {
    CThread* t = static_cast<CThread*>(self);
    t_currentThread = t;
    DWORD rc = static_cast<DWORD>(t->ThreadRun());
    // Touches only the thread-local, because ThreadRun may have deleted the object.
    t_currentThread = nullptr;
    return rc;
}

bool CThread::Start() {
    if (m_hThread) return false;
    HANDLE h = new (std::nothrow) ThreadHandleRecord();
    if (!h) return false;
    m_hThread = h;  // published before the thread runs
    if (!StartOn(h, &CThread::StartRoutine, this)) {
        // Withdraws the published handle, so IsStarted answers false and Start can be tried again.
        m_hThread = nullptr;
        delete h;
        return false;
    }
    return true;
}

bool CThread::Join() {
    if (!m_hThread || t_currentThread == this) return false;
    if (WaitForSingleObject(m_hThread, INFINITE) != WAIT_OBJECT_0) return false;
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    return true;
}

int CThread::ThreadRun() { return 0; }
