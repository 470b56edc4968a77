/*
 * Implements the reference count that decides when an object dies, plus a debug registry of the
 * objects alive. Construction enters an object in the registry and destruction takes it out, so
 * retain and release can check a pointer there before they touch what it points to. The registry's
 * mutex guards its two sets and not the counts, which are plain integers.
 */
#include "platform/engine/base/Ref.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "platform/engine/base/Assert.h"
#include "platform/engine/base/AutoreleasePool.h"

namespace eng {

#if ENG_LIVE_OBJECTS
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_set<const Ref*> live;
    std::unordered_set<const Ref*> permanent;  // live ones that stay for the process
};

Registry& registry() {
    static Registry* r = new Registry();  // never destroyed: objects may die during static teardown
    return *r;
}

}  // namespace
#endif

Ref::Ref() {
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.insert(this);
#endif
}

Ref::~Ref() {
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live.erase(this);
    r.permanent.erase(this);
#endif
}

void Ref::retain() {
    ENG_ASSERT(debug::isLive(this), "retain of a deleted object");
    ENG_ASSERT(_referenceCount > 0, "retain of an object with no reference");
    ++_referenceCount;
}

void Ref::release() {
    // The registry is consulted before the object is touched, so a release of a deleted object
    // is reported instead of reading freed memory.
    ENG_ASSERT(debug::isLive(this), "over-release: release of a deleted object");
    ENG_ASSERT(_referenceCount > 0, "over-release: reference count already 0");
    --_referenceCount;
    // A reference held by a pool is part of the count. An object created (1), autoreleased and
    // then released reaches 0 while its pool still has to release it, which the assertion reports.
    // No member may be touched after the delete.
    if (_referenceCount == 0) {
        ENG_ASSERT(_pooledCount == 0, "over-release: the object is still owned by a release pool");
        delete this;
    }
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

namespace debug {

size_t liveObjectCount() {
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // permanent is a subset of live, since keepForProcess inserts only live objects and the
    // destructor erases from both sets, so the subtraction cannot wrap. With 5 live and 2
    // permanent the answer is 3.
    return r.live.size() - r.permanent.size();
#else
    return 0;
#endif
}

std::vector<std::string> liveObjectReport() {
    std::vector<std::string> out;
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Ref* ref : r.live) {
        if (r.permanent.count(ref)) continue;
        const char* mangled = typeid(*ref).name();
        int status = 0;
        char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        char line[256];
        std::snprintf(line, sizeof line, "%s refs=%u", status == 0 && name ? name : mangled,
                      ref->getReferenceCount());
        // The demangled name comes from malloc and belongs to the caller; after a failure it is
        // null, which free accepts.
        std::free(name);
        out.emplace_back(line);
    }
#endif
    return out;
}

void keepForProcess(const Ref* ref) {
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.live.count(ref)) r.permanent.insert(ref);
#else
    (void)ref;
#endif
}

bool isLive(const Ref* ref) {
#if ENG_LIVE_OBJECTS
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Compares the address only and never reads the object, so a pointer to a deleted one may be
    // passed. The mutex is not recursive: no caller may hold it.
    return r.live.count(ref) != 0;
#else
    (void)ref;
    return true;
#endif
}

}  // namespace debug
}  // namespace eng
