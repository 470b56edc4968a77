/*
 * Forwards RunLoop's static accessors to a table of platform functions, looked up afresh on each
 * call.
 */
#include "framework/net/RunLoop.h"

#include <atomic>

#include "framework/net/HostRunLoop.h"
#ifdef __ANDROID__
#include "framework/net/android/AndroidRunLoop.h"
#endif

namespace tw {

namespace {

std::atomic<const RunLoopPlatform*> g_platform{nullptr};

const RunLoopPlatform* Platform() {
    // Acquire pairs with the release in SetPlatform, so the table's entries are visible along with
    // its pointer. Null selects the build's default.
    const RunLoopPlatform* p = g_platform.load(std::memory_order_acquire);
    if (p) return p;
#ifdef __ANDROID__
    return AndroidRunLoop::Platform();
#else
    return HostRunLoop::Platform();
#endif
}

}  // namespace

const int64_t RunLoop::kMaxDelay;

RunLoop* RunLoop::GetCurrent() { return Platform()->getCurrent(); }
RunLoop* RunLoop::GetMain() { return Platform()->getMain(); }
RunLoop* RunLoop::CreateNew() { return Platform()->createNew(); }

void RunLoop::SetPlatform(const RunLoopPlatform* platform) {
    // Only the pointer is kept: the table must outlive its use.
    g_platform.store(platform, std::memory_order_release);
}

const RunLoopPlatform* RunLoop::GetPlatform() { return Platform(); }

}  // namespace tw
