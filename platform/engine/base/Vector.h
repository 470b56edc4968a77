/*
 * Wraps a std::vector of pointers and pairs each change of its contents with the matching retain
 * or release. The invariant is one reference per slot, not per object: an object stored twice is
 * retained twice. Elements are never null as long as the assertions hold and raw() is used only to
 * reorder. Where a release could run a destructor that looks back at the container, popBack,
 * eraseObject, replace and clear take the pointer out first.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/engine/base/Assert.h"

namespace eng {

// A vector of Ref-derived pointers that holds one reference of each element: inserting retains,
// erasing, replacing, clearing and destroying release.
template <class T>
class Vector {
  public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    // Only reserves room: size() stays 0, unlike std::vector's constructor from a count.
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        for (T obj : list) pushBack(obj);
    }
    // Copies pointers, not objects; both vectors then share the elements, each with its own
    // references.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references move along with the pointers, so no count changes.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The old contents end up in copy and are released when it goes out of scope, after
            // this vector already holds the new ones.
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            // Gives up the references held so far; assigning over them would lose them without a
            // release.
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(size_t n) { _data.reserve(n); }
    size_t capacity() const { return _data.capacity(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    size_t max_size() const { return _data.max_size(); }

    // Index of the object, or -1.
    ptrdiff_t getIndex(T object) const {
        // Linear search by address; with duplicates the first index is returned.
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    bool contains(T object) const { return find(object) != _data.end(); }

    T at(size_t index) const {
        ENG_ASSERT(index < _data.size(), "Vector index out of range");
        return _data[index];
    }
    // Null stands for an empty vector, which at() would assert on instead.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    bool equals(const Vector& other) const { return _data == other._data; }

    void pushBack(T object) {
        ENG_ASSERT(object != nullptr, "Vector cannot hold null");
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other) {
        for (T obj : other._data) pushBack(obj);
    }
    void insert(size_t index, T object) {
        ENG_ASSERT(object != nullptr, "Vector cannot hold null");
        ENG_ASSERT(index <= _data.size(), "Vector index out of range");
        _data.insert(_data.begin() + static_cast<ptrdiff_t>(index), object);
        object->retain();
    }
    void popBack() {
        ENG_ASSERT(!_data.empty(), "popBack of an empty Vector");
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence of the object.
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // The slot goes before its reference. As each slot counts once, the object cannot
                // die before its last slot is erased, and after that only the pointer's value is
                // compared.
                it = _data.erase(it);
                object->release();
                if (!removeAll) break;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        (*position)->release();
        return _data.erase(position);
    }
    iterator erase(size_t index) {
        ENG_ASSERT(index < _data.size(), "Vector index out of range");
        return erase(_data.begin() + static_cast<ptrdiff_t>(index));
    }
    void clear() {
        // Detach first: a release may reach code that looks at this vector.
        std::vector<T> old;
        old.swap(_data);
        for (T obj : old) obj->release();
        // The old buffer is put back only if no release added elements or reserved room here
        // meanwhile; otherwise the swap would discard that.
        if (_data.empty() && _data.capacity() == 0) {
            old.clear();
            _data.swap(old);  // keep the capacity for reuse
        }
    }
    void swap(Vector& other) { _data.swap(other._data); }
    // Exchanges two positions without touching counts; std::vector::at throws on a bad index.
    void swap(size_t a, size_t b) { std::swap(_data.at(a), _data.at(b)); }
    void replace(size_t index, T object) {
        ENG_ASSERT(object != nullptr, "Vector cannot hold null");
        ENG_ASSERT(index < _data.size(), "Vector index out of range");
        // Retaining first keeps the object alive when it replaces itself and this slot holds its
        // only reference.
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // Direct access to the pointers, for sorting in place (order changes keep the references).
    std::vector<T>& raw() { return _data; }
    const std::vector<T>& raw() const { return _data; }

  private:
    void retainAll() {
        for (T obj : _data) obj->retain();
    }
    std::vector<T> _data;
};

}  // namespace eng
