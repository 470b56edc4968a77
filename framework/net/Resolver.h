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

// The function every look-up goes through: getaddrinfo() by default. Tests install one that
// never leaves the machine (the system resolver would ask a name server elsewhere); null
// restores getaddrinfo(). The result list must be one that freeaddrinfo() can free.
using AddressLookupFn = int (*)(const char* host, const addrinfo* hints, addrinfo** result);
void SetAddressLookup(AddressLookupFn fn);

// freeaddrinfo() that accepts null.
void FreeAddrInfo(addrinfo* list);

}  // namespace tw
