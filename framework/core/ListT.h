#pragma once

#include <cstdint>

namespace tw {

// Links a T carries to sit in one ListT. Copying a node never copies its links: the copy
// starts unlinked and an assigned-to node keeps its own place.
template <class T>
struct ListNodeT {
    ListNodeT() noexcept = default;
    ListNodeT(const ListNodeT&) noexcept {}
    ListNodeT& operator=(const ListNodeT&) noexcept { return *this; }

    T* m_pNext = nullptr;
    T* m_pPrev = nullptr;
    const void* m_pList = nullptr;  // the list the node is in, null when in none
};

// Default policy naming a node's links: T derives (publicly) from ListNodeT<T>.
// A class that keeps its links in a member instead passes its own policy with the same
// static Links() function returning that member.
template <class T>
struct ListNodeRemapT {
    static ListNodeT<T>& Links(T* node) { return *node; }
    static const ListNodeT<T>& Links(const T* node) { return *node; }
};

// Intrusive doubly linked list. The list does not own its nodes (no counting, no deleting).
// A node is in at most one list; linking a node that is already in a list, or removing a
// node that is not in this list, is refused and changes nothing. Not synchronised.
template <class T, class Remap = ListNodeRemapT<T>>
class ListT {
  public:
    ListT() noexcept = default;
    ListT(const ListT&) = delete;
    ListT& operator=(const ListT&) = delete;
    ~ListT() { Clear(); }

    T* Head() const noexcept { return m_pHead; }
    T* Tail() const noexcept { return m_pTail; }
    int Count() const noexcept { return m_nCount; }
    bool IsEmpty() const noexcept { return m_nCount == 0; }

    static T* Next(const T* node) { return Remap::Links(node).m_pNext; }
    static T* Prev(const T* node) { return Remap::Links(node).m_pPrev; }
    // True when `node` is linked in this list.
    bool Contains(const T* node) const { return node && Remap::Links(node).m_pList == this; }
    // True when `node` is linked in any list.
    static bool IsLinked(const T* node) { return node && Remap::Links(node).m_pList != nullptr; }

    // Links at the tail; false (nothing changes) for null or a node already in a list.
    bool PushBack(T* node) { return InsertBefore(nullptr, node); }
    // Links at the head.
    bool PushFront(T* node) { return InsertAfter(nullptr, node); }

    // Links `node` before `pos` (at the tail when pos is null); pos must be in this list.
    bool InsertBefore(T* pos, T* node) {
        if (!CanLink(node) || (pos && !Contains(pos))) return false;
        ListNodeT<T>& n = Remap::Links(node);
        T* prev = pos ? Remap::Links(pos).m_pPrev : m_pTail;
        n.m_pPrev = prev;
        n.m_pNext = pos;
        n.m_pList = this;
        if (prev) {
            Remap::Links(prev).m_pNext = node;
        } else {
            m_pHead = node;
        }
        if (pos) {
            Remap::Links(pos).m_pPrev = node;
        } else {
            m_pTail = node;
        }
        ++m_nCount;
        return true;
    }

    // Links `node` after `pos` (at the head when pos is null); pos must be in this list.
    bool InsertAfter(T* pos, T* node) {
        if (pos) {
            if (!Contains(pos)) return false;
            return InsertBefore(Remap::Links(pos).m_pNext, node);
        }
        return InsertBefore(m_pHead, node);
    }

    // Unlinks `node` and returns the node that followed it (null at the tail). Null, with
    // nothing changed, when the list is empty or the node is not in this list.
    T* Remove(T* node) {
        if (m_nCount == 0 || !Contains(node)) return nullptr;
        ListNodeT<T>& n = Remap::Links(node);
        T* next = n.m_pNext;
        T* prev = n.m_pPrev;
        if (prev) {
            Remap::Links(prev).m_pNext = next;
        } else {
            m_pHead = next;
        }
        if (next) {
            Remap::Links(next).m_pPrev = prev;
        } else {
            m_pTail = prev;
        }
        n.m_pNext = nullptr;
        n.m_pPrev = nullptr;
        n.m_pList = nullptr;
        --m_nCount;
        return next;
    }

    // Unlinks and returns the head, or null when empty.
    T* PopFront() {
        T* node = m_pHead;
        if (node) Remove(node);
        return node;
    }
    // Unlinks and returns the tail, or null when empty.
    T* PopBack() {
        T* node = m_pTail;
        if (node) Remove(node);
        return node;
    }

    // Unlinks every node (the nodes themselves are left alone).
    void Clear() {
        while (m_pHead) PopFront();
    }

  private:
    bool CanLink(T* node) const { return node && Remap::Links(node).m_pList == nullptr; }

    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
    int32_t m_nCount = 0;
};

}  // namespace tw
