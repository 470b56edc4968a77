// Storage for objects a battle makes and frees by the handful every time (its fighters), too large
// for the allocator's quick per-thread caches: the blocks of the last few freed are kept, process
// wide, for the next ones. Builds under a sanitizer allocate every block afresh, so that a use after
// free is still seen.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "framework/core/Ref.h"

namespace kept {

// Held while the kept list changes: a spin on a flag that needs no construction or destruction.
struct Lock {
    explicit Lock(std::atomic_flag& f) : flag(f) {
        while (flag.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { flag.clear(std::memory_order_release); }
    std::atomic_flag& flag;
};

}  // namespace kept

template <size_t kSize, size_t kKept>
class KeptBlocks {
  public:
    // Constant-initialised and never destroyed: objects freed while the process ends still find it.
    constexpr KeptBlocks() = default;
    // False in the sanitizer builds: every take allocates, every give frees.
    static constexpr bool pooled() { return kPooled; }

    void* take(size_t size) {
        if (size == kSize && kPooled) {
            Lock lock(m_busy);
            if (m_count > 0) return m_blocks[--m_count];
        }
        return ::operator new(size);
    }
    void give(void* block, size_t size) {
        if (!block) return;
        if (size == kSize && kPooled) {
            Lock lock(m_busy);
            if (m_count < kKept) {
                m_blocks[m_count++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

  private:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    static constexpr bool kPooled = false;
#else
    static constexpr bool kPooled = true;
#endif
#else
    static constexpr bool kPooled = true;
#endif
    using Lock = kept::Lock;
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    size_t m_count = 0;
    void* m_blocks[kKept] = {};
};

// Counted objects a freed owner held alone (a fighter's own skill copies), kept whole for the next
// owners, which overwrite them rather than make new ones. Kept in every build: the objects are
// live, reused through their own copy code, not freed memory.
template <class T, size_t kKept>
class KeptObjects {
  public:
    constexpr KeptObjects() = default;

    // A kept object, held by the caller alone, or null.
    tw::Ref<T> take() {
        tw::Ref<T> o;
        kept::Lock lock(m_busy);
        if (m_count > 0) o.Attach(m_objects[--m_count]);
        return o;
    }
    // Keeps `o` when the caller holds it alone and there is room; `o` is null afterwards either way.
    void give(tw::Ref<T>& o) {
        if (o && o->GetRefCount() == 1) {
            kept::Lock lock(m_busy);
            if (m_count < kKept) {
                m_objects[m_count++] = o.Detach();
                return;
            }
        }
        o = nullptr;  // outside the lock: the release may free a whole object
    }
    size_t size() {
        kept::Lock lock(m_busy);
        return m_count;
    }

  private:
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
    size_t m_count = 0;
    T* m_objects[kKept] = {};
};
