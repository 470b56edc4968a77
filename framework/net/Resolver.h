#pragma once

#include <netdb.h>

#include <atomic>
#include <string>

#include "framework/core/Callback.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"
#include "framework/net/RunLoop.h"

namespace tw {

// One pending host-name resolution; also its handle: Cancel means the callback will not
// be called (the look-up itself may still run).
class ResolveRequest : public RefCountedImpl<IRunLoopScheduled> {
  public:
    void Cancel() override { cancelled.store(true, std::memory_order_release); }

    std::string host;
    Callback1<addrinfo*> callback;
    RunLoop* requester = nullptr;  // current loop of the requesting thread
    addrinfo* result = nullptr;
    bool hasHints = false;
    addrinfo hints{};
    bool freeAfter = false;
    std::atomic<bool> cancelled{false};

  protected:
    ~ResolveRequest() override {}
};

// Resolves `host` with getaddrinfo() on the resolver loop (a loop of its own, started on
// first use) and calls `callback` with the list, or null when the name did not resolve,
// on the calling thread's current loop. With `freeAfter` the list is freed after the
// callback returns; otherwise the callback owns it.
Ref<IRunLoopScheduled> ResolveHostAsync(const char* host, const addrinfo* hints,
                                        const Callback1<addrinfo*>& callback, bool freeAfter);

// Lets the resolver loop finish the look-ups already queued, then ends it. A later
// ResolveHostAsync starts a new one.
void ShutdownResolver();

// freeaddrinfo() that accepts null.
void FreeAddrInfo(addrinfo* list);

}  // namespace tw
