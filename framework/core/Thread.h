#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

// Windows threading and socket vocabulary over POSIX, for code written against those names.

typedef pthread_mutex_t CRITICAL_SECTION;
typedef unsigned long DWORD;

// Thread handle record: kind tag 4 and the POSIX thread.
struct ThreadHandleRecord {
    uint16_t kind;  // kThreadHandleKind
    pthread_t thread;
    bool joined;
};
typedef ThreadHandleRecord* HANDLE;

enum : uint16_t { kThreadHandleKind = 4 };
enum : DWORD { INFINITE = 0xFFFFFFFFul, WAIT_OBJECT_0 = 0, WAIT_FAILED = 0xFFFFFFFFul };

typedef DWORD (*LPTHREAD_START_ROUTINE)(void* arg);

int InitializeCriticalSection(CRITICAL_SECTION* cs);
int EnterCriticalSection(CRITICAL_SECTION* cs);
int LeaveCriticalSection(CRITICAL_SECTION* cs);
int DeleteCriticalSection(CRITICAL_SECTION* cs);

int WSAStartup(int version, void* data);  // does nothing, 0
int WSACleanup();                         // does nothing, 0
int closesocket(int fd);                  // close(); always 0

// Starts a joinable POSIX thread running start(arg). Attributes, stack size, flags and the
// id out-parameter are not used. Null on failure. The handle must be given to CloseHandle
// (after WaitForSingleObject to join it; a thread never joined is detached there).
HANDLE CreateThread(const char* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start, void* arg,
                    DWORD flags, DWORD* threadId);
// Joins the thread; only INFINITE is supported (any other time-out answers WAIT_FAILED).
// Joining the calling thread itself, or a thread already joined, answers WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Frees the handle record, detaching the thread when it was not joined. 1 on success, 0 for null.
int CloseHandle(HANDLE handle);

int Sleep(unsigned milliseconds);  // usleep(ms * 1000); its result
int MySleep(unsigned milliseconds);

// Scoped lock over a critical section (not re-entrant).
class CAutoLock {
  public:
    explicit CAutoLock(CRITICAL_SECTION* cs) : m_pcs(cs) { EnterCriticalSection(m_pcs); }
    explicit CAutoLock(CRITICAL_SECTION& cs) : CAutoLock(&cs) {}
    ~CAutoLock() { LeaveCriticalSection(m_pcs); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    void Lock() { EnterCriticalSection(m_pcs); }
    void UnLock() { LeaveCriticalSection(m_pcs); }

  private:
    CRITICAL_SECTION* m_pcs;
};

// Thread base: a subclass overrides ThreadRun, which runs once on its own thread after Start.
// Join() waits for it and frees the handle. A subclass whose ThreadRun touches its own
// members must Join() in its own destructor (or its owner before deleting it); the base
// destructor joins as a last resort so that no thread outlives its object. A thread that
// deletes its own object from ThreadRun is detached instead.
class CThread {
  public:
    CThread();
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts the thread; false when it could not start or a started thread was not joined yet.
    bool Start();
    // Waits for the thread to end and frees its handle; false when none was started, or
    // when called from the thread itself.
    bool Join();
    // True between a successful Start and Join.
    bool IsStarted() const { return m_hThread != nullptr; }

    // Body of the thread; the base version does nothing and answers 0.
    virtual int ThreadRun();

  protected:
    HANDLE m_hThread;
    int m_nFlag;               // for subclasses; 0 when made
    CRITICAL_SECTION m_mutex;  // for subclasses; made and destroyed with the object

  private:
    static DWORD StartRoutine(void* self);
};
