// A copy of a fighter list, for a step that walks the list while what it calls may change the
// original (a line shuffle, a damage sharer joining the targets). A line and its sharers fit in
// the copy itself, so the copies a battle makes at every hit allocate nothing and touch no shared
// pool; a longer list takes storage of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

class CCharacterData;

class FighterListCopy {
  public:
    using List = std::vector<CCharacterData*>;

    explicit FighterListCopy(const List& from) : m_size(from.size()) {
        if (m_size <= kInline) {
            if (m_size > 0) std::memcpy(m_inline, from.data(), m_size * sizeof(CCharacterData*));
            m_data = m_inline;
        } else {
            m_longer = from;
            m_data = m_longer.data();
        }
    }
    FighterListCopy(const FighterListCopy&) = delete;
    FighterListCopy& operator=(const FighterListCopy&) = delete;

    CCharacterData* const* begin() const { return m_data; }
    CCharacterData* const* end() const { return m_data + m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    CCharacterData* operator[](std::size_t i) const { return m_data[i]; }

  private:
    static constexpr std::size_t kInline = 8;
    std::size_t m_size;
    CCharacterData* const* m_data;
    CCharacterData* m_inline[kInline];
    List m_longer;
};
