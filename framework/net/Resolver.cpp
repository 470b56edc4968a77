/*
 * Keeps getaddrinfo() off the requesting thread by running it on a separate loop. ResolveHostAsync
 * queues a request, Resolve looks the name up there, and PostResolution sends the request back to
 * the requester's loop, where DeliverResolution calls the callback. One reference travels with the
 * request along this path and is released at its end. ResolverMutex guards the loop pointer, while
 * the look-up function is an atomic of its own.
 */
#include "framework/net/Resolver.h"

#include <atomic>
#include <mutex>

#include "framework/net/Socket.h"

namespace tw {

namespace {

std::mutex& ResolverMutex() {
    static std::mutex* m = new std::mutex();  // outlives static destruction: see ResolverLoopLocked
    return *m;
}

std::atomic<AddressLookupFn> g_lookup{nullptr};

int SystemLookup(const char* host, const addrinfo* hints, addrinfo** result) {
    return getaddrinfo(host, nullptr, hints, result);
}

// Never destroyed while the process runs: its thread may sit in getaddrinfo() at exit.
RunLoop* g_resolverLoop = nullptr;

RunLoop* ResolverLoopLocked() {
    if (!g_resolverLoop) g_resolverLoop = RunLoop::CreateNew();
    return g_resolverLoop;
}

void DeliverResolution(void* context, void*) {
    ResolveRequest* req = static_cast<ResolveRequest*>(context);
    // Read once so that the call and the freeing below agree: a Cancel made inside the callback
    // must not free a list the callback now owns.
    bool cancelled = req->cancelled.load(std::memory_order_acquire);
    if (!cancelled) req->callback.Call(req->result);
    // After a cancel no callback takes the list over, so it is freed here even without freeAfter.
    if (req->result && (req->freeAfter || cancelled)) freeaddrinfo(req->result);
    req->result = nullptr;
    req->Release();  // the resolution's reference
}

void PostResolution(ResolveRequest* req) {
    if (req->requester && req->requester->Schedule(&DeliverResolution, req, nullptr, 0, 0)) return;
    if (!req->requester) {
        DeliverResolution(req, nullptr);
        return;
    }
    // The requester's loop is gone: nobody may be called on another thread instead.
    FreeAddrInfo(req->result);
    req->result = nullptr;
    req->Release();
}

void Resolve(void* context, void*) {
    ResolveRequest* req = static_cast<ResolveRequest*>(context);
    addrinfo* list = nullptr;
    // A cancelled request skips the look-up but still goes on to PostResolution, since its
    // reference is released on that path.
    if (!req->cancelled.load(std::memory_order_acquire)) {
        AddressLookupFn lookup = g_lookup.load(std::memory_order_acquire);
        if (!lookup) lookup = &SystemLookup;
        // After a failure the content of list does not count; null is what tells the callback that
        // the name did not resolve.
        if (lookup(req->host.c_str(), req->hasHints ? &req->hints : nullptr, &list) != 0) list = nullptr;
    }
    req->result = list;
    PostResolution(req);
}

void ExitResolverLoop(void* context, void*) { delete static_cast<RunLoop*>(context); }

}  // namespace

Ref<IRunLoopScheduled> ResolveHostAsync(const char* host, const addrinfo* hints,
                                        const Callback1<addrinfo*>& callback, bool freeAfter) {
    IgnoreSigPipe();
    Ref<ResolveRequest> req(new ResolveRequest());
    req->host = host ? host : "";
    req->callback = callback;
    // Taken here because Resolve runs on another thread, where the current loop would be a
    // different one.
    req->requester = RunLoop::GetCurrent();
    req->freeAfter = freeAfter;
    if (hints) {
        req->hasHints = true;
        // Only these four fields are copied: getaddrinfo() wants the others zero in its hints, and
        // the caller's pointers need not outlive this call.
        req->hints.ai_flags = hints->ai_flags;
        req->hints.ai_family = hints->ai_family;
        req->hints.ai_socktype = hints->ai_socktype;
        req->hints.ai_protocol = hints->ai_protocol;
    }
    // Taken before queuing, because the resolver thread may finish and release the request before
    // Schedule even returns here.
    req->AddRef();  // held by the resolution until it is delivered
    bool queued;
    {
        // Held across Schedule too, so that ShutdownResolver cannot end the loop between fetching
        // its pointer and queuing on it.
        std::lock_guard<std::mutex> lock(ResolverMutex());
        queued = static_cast<bool>(ResolverLoopLocked()->Schedule(&Resolve, req.Get(), nullptr, 0, 0));
    }
    if (!queued) PostResolution(req.Get());  // answers "did not resolve"
    return Ref<IRunLoopScheduled>(req.Get());
}

void ShutdownResolver() {
    std::lock_guard<std::mutex> lock(ResolverMutex());
    if (!g_resolverLoop) return;
    RunLoop* loop = g_resolverLoop;
    // Cleared under the lock, so a later request starts a new loop instead of queuing behind the
    // exit item, where it would never run.
    g_resolverLoop = nullptr;
    // Queued behind the look-ups already waiting; the loop ends from its own thread.
    if (!loop->Schedule(&ExitResolverLoop, loop, nullptr, 0, 0)) delete loop;
}

void SetAddressLookup(AddressLookupFn fn) { g_lookup.store(fn, std::memory_order_release); }

void FreeAddrInfo(addrinfo* list) {
    if (list) freeaddrinfo(list);
}

}  // namespace tw
