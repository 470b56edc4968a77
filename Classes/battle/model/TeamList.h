// The fighters of one side as a battle's set-up lists them. While a battle runs each fighter keeps
// the parts of its attributes that its side's members give (their team passives); the list
// announces every change of its members by counting it in KeptEpoch, so that a fighter trusts
// what it kept without comparing the members on every read. Elements are read-only through the
// list's iterators; writes go through the list (a slot's assignment included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Classes/battle/model/KeptEpoch.h"
#include "framework/core/Ref.h"

template <class T>
class TeamList {
  public:
    using value_type = tw::Ref<T>;
    using Items = std::vector<value_type>;
    using size_type = typename Items::size_type;
    using const_iterator = typename Items::const_iterator;
    using iterator = const_iterator;
    using const_reference = const value_type&;
    using reference = const value_type&;

    // A slot written through the list: its assignment counts as a change of the side.
    class Slot {
      public:
        Slot& operator=(const value_type& f) {
            KeptEpoch::changed();
            m_item = f;
            return *this;
        }
        Slot& operator=(const Slot& other) { return *this = other.m_item; }
        operator const value_type&() const { return m_item; }
        T* operator->() const { return m_item.Get(); }
        T& operator*() const { return *m_item; }
        T* Get() const { return m_item.Get(); }
        explicit operator bool() const { return static_cast<bool>(m_item); }

      private:
        friend class TeamList;
        explicit Slot(value_type& item) : m_item(item) {}
        value_type& m_item;
    };

    TeamList() = default;
    TeamList(std::initializer_list<value_type> items) : m_items(items) { KeptEpoch::changed(); }
    TeamList(const TeamList& other) : m_items(other.m_items) { KeptEpoch::changed(); }
    TeamList(TeamList&& other) noexcept : m_items(std::move(other.m_items)) { KeptEpoch::changed(); }
    ~TeamList() { KeptEpoch::changed(); }
    TeamList& operator=(const TeamList& other) {
        KeptEpoch::changed();
        m_items = other.m_items;
        return *this;
    }
    TeamList& operator=(TeamList&& other) noexcept {
        KeptEpoch::changed();
        m_items = std::move(other.m_items);
        other.m_items.clear();
        return *this;
    }

    // ---- reading ----
    size_type size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    size_type capacity() const { return m_items.capacity(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const_iterator cbegin() const { return m_items.begin(); }
    const_iterator cend() const { return m_items.end(); }
    const value_type& operator[](size_type i) const { return m_items[i]; }
    const value_type& at(size_type i) const { return m_items.at(i); }
    const value_type& front() const { return m_items.front(); }
    const value_type& back() const { return m_items.back(); }
    const Items& items() const { return m_items; }
    operator const Items&() const { return m_items; }

    // ---- changing (each counts) ----
    Slot operator[](size_type i) { return Slot(m_items[i]); }
    void reserve(size_type n) { m_items.reserve(n); }  // the members stay as they are
    void push_back(const value_type& f) {
        KeptEpoch::changed();
        m_items.push_back(f);
    }
    void push_back(value_type&& f) {
        KeptEpoch::changed();
        m_items.push_back(std::move(f));
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        KeptEpoch::changed();
        m_items.emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() {
        KeptEpoch::changed();
        m_items.pop_back();
    }
    void clear() {
        KeptEpoch::changed();
        m_items.clear();
    }
    void resize(size_type n) {
        KeptEpoch::changed();
        m_items.resize(n);
    }
    const_iterator erase(const_iterator at) {
        KeptEpoch::changed();
        return m_items.erase(at);
    }
    const_iterator erase(const_iterator first, const_iterator last) {
        KeptEpoch::changed();
        return m_items.erase(first, last);
    }
    const_iterator insert(const_iterator at, const value_type& f) {
        KeptEpoch::changed();
        return m_items.insert(at, f);
    }
    template <class It>
    void assign(It first, It last) {
        KeptEpoch::changed();
        m_items.assign(first, last);
    }
    // Any other change of the members, made by `fn` on the items themselves.
    template <class Fn>
    void edit(Fn fn) {
        fn(m_items);
        KeptEpoch::changed();
    }

  private:
    Items m_items;
};
