// What fighters keep while a battle runs holds while one count stays: KeptEpoch counts every change
// it depends on, and a KeptField is a fighter field whose writes are such changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Classes/data/DataRecord.h"
#include "framework/core/Ref.h"

// Counts the changes that what fighters keep while a battle runs depends on: any fighter's keys,
// badly-injured state, side or formations, any side's members, the tables and each battle's start
// and end. A value stamped with the count holds while it stays, so a read compares one word.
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

// A field (a pointer or a tw::Ref) that reads as its value; every write counts in KeptEpoch.
// A copy made with a new fighter counts nothing: the new fighter has kept nothing yet.
template <class T>
class KeptField {
  public:
    KeptField() = default;
    KeptField(const KeptField& other) : m_value(other.m_value) {}
    KeptField& operator=(const KeptField& other) { return *this = other.m_value; }
    KeptField& operator=(KeptField&& other) { return *this = std::move(other.m_value); }
    template <class U>
    KeptField& operator=(U&& value) {
        KeptEpoch::changed();
        m_value = std::forward<U>(value);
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
    T m_value{};
};
