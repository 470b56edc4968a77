/*
 * Defers releases: pools collect objects and give up one reference per entry when drained, and a
 * manager keeps the pools as a stack whose top is the current one. Pushes and pops must pair up,
 * leaving the bottom pool in place until teardown.
 */
#include "platform/engine/base/AutoreleasePool.h"

#include <algorithm>

#include "platform/engine/base/Assert.h"
#include "platform/engine/base/Ref.h"

namespace eng {

AutoreleasePool::AutoreleasePool() { _objects.reserve(256); }

AutoreleasePool::~AutoreleasePool() { clear(); }

void AutoreleasePool::addObject(Ref* object) {
    // Counts entries, not objects: one added twice is listed twice and released twice.
    ++object->_pooledCount;
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Swap first: releasing may delete objects whose destructors autorelease others.
    while (!_objects.empty()) {
        _draining.swap(_objects);
        for (Ref* obj : _draining) {
            ENG_ASSERT(debug::isLive(obj),
                       "over-release: a pooled object was deleted before the pool drained");
            // Lowered before release, which may delete the object.
            --obj->_pooledCount;
            obj->release();
        }
        // The outer loop then picks up anything added to this pool during the pass, so clear ends
        // only when the pool is empty.
        _draining.clear();
    }
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

namespace {
PoolManager* s_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance() {
    if (!s_poolManager) s_poolManager = new PoolManager();
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() { _pools.push_back(new AutoreleasePool()); }

PoolManager::~PoolManager() {
    while (!_pools.empty()) {
        AutoreleasePool* p = _pools.back();
        // Drained while still on the stack, so getCurrentPool has a pool to return if a destructor
        // asks for one.
        p->clear();
        _pools.pop_back();
        delete p;
    }
}

bool PoolManager::isObjectInPools(Ref* object) const {
    for (AutoreleasePool* p : _pools)
        if (p->contains(object)) return true;
    return false;
}

void PoolManager::push() { _pools.push_back(new AutoreleasePool()); }

void PoolManager::pop() {
    ENG_ASSERT(_pools.size() > 1, "the frame's release pool cannot be popped");
    AutoreleasePool* p = _pools.back();
    // Taken off the stack before draining, so during the drain the current pool is the one below.
    _pools.pop_back();
    p->clear();
    delete p;
}

}  // namespace eng
