#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Holds one reference of each object handed to it and releases them all when it drains.
class AutoreleasePool {
  public:
    AutoreleasePool();
    ~AutoreleasePool();  // drains

    void addObject(Ref* object);
    // Releases every held reference. Objects autoreleased while draining wait for the next drain.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _objects.size(); }

  private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

// The stack of release pools. The bottom pool is the one the director drains once per frame;
// code may push a scoped pool of its own (AutoreleasePoolScope).
class PoolManager {
  public:
    static PoolManager* getInstance();
    // Drains and drops every pool (engine teardown); the next getInstance starts a fresh stack.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _pools.back(); }
    bool isObjectInPools(Ref* object) const;
    void push();
    void pop();

  private:
    PoolManager();
    ~PoolManager();
    std::vector<AutoreleasePool*> _pools;
};

// A pool for one scope: objects autoreleased inside it are released when it ends.
class AutoreleasePoolScope {
  public:
    AutoreleasePoolScope() { PoolManager::getInstance()->push(); }
    ~AutoreleasePoolScope() { PoolManager::getInstance()->pop(); }
    AutoreleasePoolScope(const AutoreleasePoolScope&) = delete;
    AutoreleasePoolScope& operator=(const AutoreleasePoolScope&) = delete;
};

}  // namespace eng
