/*
 * Wraps an unordered_map of object pointers so that each entry owns one reference to its value.
 * Copying retains the values again, moving hands the references over, and replacing, erasing or
 * clearing releases them. The releasing methods first bring the table up to date, since a release
 * can run a destructor that comes back to this map.
 */
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/engine/base/Assert.h"

namespace eng {

// An unordered map whose Ref-derived values are retained while held.
template <class K, class V>
class Map {
  public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) {
        for (auto& kv : _data) kv.second->retain();
    }
    // The references move along with the pointers; clearing the source's table drops its pointers
    // without releasing them.
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Map() { clear(); }
    Map& operator=(const Map& other) {
        if (this != &other) {
            Map copy(other);
            // The old values end up in copy and are released when it goes out of scope.
            std::swap(_data, copy._data);
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    // Assigning to an entry's second through an iterator skips the reference counting; replace
    // values with insert.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }

    // A snapshot, so the caller can erase entries while looping over it.
    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(_data.size());
        for (auto& kv : _data) out.push_back(kv.first);
        return out;
    }
    // The value for the key, or null.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }
    bool contains(const K& key) const { return _data.count(key) != 0; }

    // Inserts or replaces; the new value is retained, a replaced one released.
    void insert(const K& key, V object) {
        ENG_ASSERT(object != nullptr, "Map cannot hold null");
        // Retained before the old value is released: reinserting the same object at count 1 goes
        // to 2 and back to 1, where the other order would delete it.
        object->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = object;
            old->release();
        } else {
            _data.emplace(key, object);
        }
    }
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V old = it->second;
        _data.erase(it);
        old->release();
        return 1;
    }
    // The position must refer to an entry, not end(). Continue a loop from the returned iterator,
    // as the erased one is no longer valid.
    iterator erase(const_iterator position) {
        V old = position->second;
        auto next = _data.erase(position);
        old->release();
        return next;
    }
    void clear() {
        std::unordered_map<K, V> old;
        old.swap(_data);
        for (auto& kv : old) kv.second->release();
    }

  private:
    std::unordered_map<K, V> _data;
};

}  // namespace eng
