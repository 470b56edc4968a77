// Lists inside table rows (a hero's grades, a skill's effects, a chapter's sections): vectors whose
// room comes from the open load's arena, so a load allocates them nothing and a reload frees them
// with its blocks. A list made outside a load, and every copy of a list, uses the heap. A list
// holds the arena its room lies in while it lives (as its row does).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "Classes/data/RecordArena.h"
#include "framework/core/Ref.h"

template <class T>
class RowAllocator {
  public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    // In the open load's arena, else on the heap.
    RowAllocator() noexcept : m_arena(RecordArenaScope::current()) {
        if (m_arena) m_arena->retain();
    }
    RowAllocator(const RowAllocator& o) noexcept : RowAllocator(o.m_arena, true) {}
    template <class U>
    RowAllocator(const RowAllocator<U>& o) noexcept : RowAllocator(o.arena(), true) {}  // NOLINT
    RowAllocator(RowAllocator&& o) noexcept : m_arena(o.m_arena) { o.m_arena = nullptr; }
    RowAllocator& operator=(const RowAllocator& o) noexcept {
        if (o.m_arena) o.m_arena->retain();
        if (m_arena) m_arena->release();
        m_arena = o.m_arena;
        return *this;
    }
    RowAllocator& operator=(RowAllocator&& o) noexcept {
        if (this != &o) {
            if (m_arena) m_arena->release();
            m_arena = o.m_arena;
            o.m_arena = nullptr;
        }
        return *this;
    }
    ~RowAllocator() {
        if (m_arena) m_arena->release();
    }

    // A copied list is an ordinary one: it outlives nothing of the load's.
    RowAllocator select_on_container_copy_construction() const noexcept {
        return RowAllocator(nullptr, false);
    }

    T* allocate(size_t n) {
        if (m_arena) return static_cast<T*>(m_arena->allocate(n * sizeof(T), alignof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    // Room in the arena goes with its blocks.
    void deallocate(T* p, size_t) noexcept {
        if (!m_arena) ::operator delete(p);
    }

    RecordArena* arena() const noexcept { return m_arena; }
    friend bool operator==(const RowAllocator& a, const RowAllocator& b) noexcept {
        return a.m_arena == b.m_arena;
    }
    friend bool operator!=(const RowAllocator& a, const RowAllocator& b) noexcept { return !(a == b); }

  private:
    RowAllocator(RecordArena* arena, bool hold) noexcept : m_arena(arena) {
        if (m_arena && hold) m_arena->retain();
    }

    RecordArena* m_arena;
};

template <class T>
using RowVector = std::vector<T, RowAllocator<T>>;

// A row's list of records.
template <class T>
using RowList = RowVector<tw::Ref<T>>;
