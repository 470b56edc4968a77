#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

// Engine-style reference counting. An object starts with one reference, owned by whoever created
// it; static create() factories hand that reference to the current release pool (autorelease), so
// an object nobody retains before the pool drains (once per frame) is deleted.
class Ref {
  public:
    void retain();
    // Drops one reference; the last one deletes the object.
    void release();
    // Hands one reference to the current release pool, which releases it when it drains.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

  protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

  private:
    friend class AutoreleasePool;
    unsigned int _referenceCount = 1;
    unsigned int _pooledCount = 0;  // references currently held by release pools
};

// Registry of live objects, kept in debug builds (ENG_LIVE_OBJECTS is 1). Release builds keep
// nothing and answer 0 / empty.
#ifndef NDEBUG
#define ENG_LIVE_OBJECTS 1
#else
#define ENG_LIVE_OBJECTS 0
#endif

namespace debug {

// Number of Ref objects alive now, leaving out those kept for the process.
size_t liveObjectCount();
// One line per live object (but those kept for the process): its dynamic type and reference count.
std::vector<std::string> liveObjectReport();
// A service object made once that lives until the process ends (a singleton of the game): it is no
// leak, so liveObjectCount and liveObjectReport leave it out while it lives.
void keepForProcess(const Ref* ref);
// True when the pointer is a live Ref (always true when the registry is off).
bool isLive(const Ref* ref);

}  // namespace debug

// Retain/release helpers that accept null.
inline void safeRetain(Ref* r) {
    if (r) r->retain();
}
inline void safeRelease(Ref* r) {
    if (r) r->release();
}
// Releases what the pointer holds and nulls it.
template <class T>
void safeReleaseNull(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}
// Assigns a retained pointer: retains the new object first, then releases the old one.
template <class T>
void setRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace eng
