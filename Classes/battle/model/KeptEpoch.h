// What fighters keep while a battle runs holds while one count stays: KeptEpoch counts the changes
// it depends on, and a KeptField is a fighter field whose writes forget what its fighter kept.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Classes/data/DataRecord.h"
#include "framework/core/Ref.h"

// Counts the changes that what fighters keep while a battle runs depends on: any fighter's keys or
// badly-injured state, any side's members, the tables and each battle's start and end. A value stamped with the count holds while it stays, so a read compares one word.
// Any thread may make or drop a list: the count is atomic (each battle's fighters are read on its
// own thread, and only the count's equality matters to them).
class KeptEpoch {
  public:
    // Table loads are counted by the data layer; both counts only grow, so their sum moves with
    // either of them.
    static uint64_t now() { return s_count.load(std::memory_order_relaxed) + tableLoads(); }
    static void changed() { s_count.fetch_add(1, std::memory_order_relaxed); }

  private:
    static inline std::atomic<uint64_t> s_count{0};
};

// A fighter field (a pointer or a tw::Ref) that what the fighter keeps depends on: it reads as
// its value, and a write of another value forgets what the fighter kept by clearing the stamp
// word it is given (the fighter's alone: no other fighter's kept values depend on the field).
template <class T>
class KeptField {
  public:
    // A stamp word holding this never holds (KeptEpoch::now() does not reach it).
    static constexpr uint64_t kForgotten = ~uint64_t(0);

    explicit KeptField(uint64_t* stamp) : m_stamp(stamp) {}
    KeptField(const KeptField&) = delete;
    KeptField& operator=(const KeptField& other) { return *this = other.m_value; }
    // The same value written again changes nothing kept: set-up code writes a side it already has.
    template <class U>
    KeptField& operator=(U&& value) {
        T next(std::forward<U>(value));
        if (next == m_value) return *this;
        *m_stamp = kForgotten;
        m_value = std::move(next);
        return *this;
    }

    operator const T&() const { return m_value; }
    const T& operator->() const { return m_value; }
    decltype(auto) operator*() const { return *m_value; }
    explicit operator bool() const { return static_cast<bool>(m_value); }
    auto Get() const { return raw(m_value); }

    friend bool operator==(const KeptField& a, const KeptField& b) { return a.m_value == b.m_value; }
    friend bool operator!=(const KeptField& a, const KeptField& b) { return a.m_value != b.m_value; }
    friend bool operator==(const KeptField& a, std::nullptr_t) { return !a.m_value; }
    friend bool operator!=(const KeptField& a, std::nullptr_t) { return static_cast<bool>(a.m_value); }

  private:
    template <class P>
    static P* raw(P* p) {
        return p;
    }
    template <class P>
    static P* raw(const tw::Ref<P>& p) {
        return p.Get();
    }
    uint64_t* m_stamp;
    T m_value{};
};
