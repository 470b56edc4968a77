// A copy of a fighter list, for a step that walks the list while what it calls may change the
// original (a line shuffle, a damage sharer joining the targets). A line and its sharers fit in
// the copy itself, so the copies a battle makes at every hit allocate nothing and touch no shared
// pool; a longer list takes storage of its own.
#pragma once

#include <cstddef>
#include <vector>

class CCharacterData;

class FighterListCopy {
  public:
    using List = std::vector<CCharacterData*>;

    explicit FighterListCopy(const List& from) : m_size(from.size()) {
        if (m_size <= kInline) {
            copyInline(from.data());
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

    // One move per fighter: a library copy of a few pointers costs a call and its size checks,
    // and a copy loop is turned into that call.
    void copyInline(CCharacterData* const* from) {
        switch (m_size) {
            case 8:
                m_inline[7] = from[7];
                [[fallthrough]];
            case 7:
                m_inline[6] = from[6];
                [[fallthrough]];
            case 6:
                m_inline[5] = from[5];
                [[fallthrough]];
            case 5:
                m_inline[4] = from[4];
                [[fallthrough]];
            case 4:
                m_inline[3] = from[3];
                [[fallthrough]];
            case 3:
                m_inline[2] = from[2];
                [[fallthrough]];
            case 2:
                m_inline[1] = from[1];
                [[fallthrough]];
            case 1:
                m_inline[0] = from[0];
                [[fallthrough]];
            default:
                break;
        }
    }
    std::size_t m_size;
    CCharacterData* const* m_data;
    CCharacterData* m_inline[kInline];
    List m_longer;
};
