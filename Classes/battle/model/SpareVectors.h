// The storage of lists that go with one battle's objects (its fighters, its controller) and are
// made again for the next battle: an owner that goes gives its emptied list here, and the next
// list of the type takes it before it first grows, so that a battle's set-up allocates nothing once
// warm. Kept per thread; lists given while the thread ends are freed as usual.
#pragma once

#include <cstddef>
#include <vector>

template <class T>
class SpareVectors {
  public:
    static constexpr size_t kKept = 32;

    // Keeps the list's storage when it has any and there is room; the list is left empty.
    static void give(std::vector<T>& list) {
        if (list.capacity() == 0) return;
        list.clear();
        Spares* s = spares();
        if (!s || s->count == kKept) return;
        s->lists[s->count++].swap(list);
    }
    // A list without storage takes a kept one's, if any, without allocating.
    static void take(std::vector<T>& list) {
        if (list.capacity() != 0) return;
        Spares* s = spares();
        if (s && s->count > 0) list.swap(s->lists[--s->count]);
    }
    // Room for n elements: a list without storage takes a kept one first (growing it if short).
    static void reserve(std::vector<T>& list, size_t n) {
        if (list.capacity() >= n) return;
        if (list.capacity() == 0 && list.empty()) {
            Spares* s = spares();
            if (s && s->count > 0) list.swap(s->lists[--s->count]);
        }
        if (list.capacity() < n) list.reserve(n);
    }
    // Lists kept on this thread (for tests).
    static size_t kept() {
        Spares* s = spares();
        return s ? s->count : 0;
    }

  private:
    struct Spares {
        size_t count = 0;
        std::vector<T> lists[kKept];
    };
    // Made on the thread's first use and gone with the thread; owners freed after that (statics
    // at exit) find none.
    struct Owner {
        Spares spares;
        Owner() { current() = &spares; }
        ~Owner() {
            current() = nullptr;
            gone() = true;
        }
    };
    // Both readable to the thread's very end without a guard (nothing to make or destroy): the
    // lists are found with one read once made.
    static Spares*& current() {
        thread_local Spares* s = nullptr;
        return s;
    }
    static bool& gone() {
        thread_local bool g = false;
        return g;
    }
    static Spares* spares() {
        if (Spares* s = current()) return s;
        return made();
    }
    static Spares* made() {
        if (gone()) return nullptr;
        thread_local Owner owner;
        return &owner.spares;
    }
};
