// A copy of a fighter list, for a step that walks the list while what it calls may change the
// original (a line shuffle, a damage sharer joining the targets). The storage goes back to a
// per-thread pool when the copy ends, so that the copies a battle makes at every hit allocate
// nothing once warm; a copy made while another is alive takes storage of its own.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CCharacterData;

class FighterListCopy {
  public:
    using List = std::vector<CCharacterData*>;

    explicit FighterListCopy(const List& from) {
        if (!s_spare.empty()) {
            m_list = std::move(s_spare.back());
            s_spare.pop_back();
        }
        m_list.assign(from.begin(), from.end());
    }
    ~FighterListCopy() {
        m_list.clear();
        s_spare.push_back(std::move(m_list));
    }
    FighterListCopy(const FighterListCopy&) = delete;
    FighterListCopy& operator=(const FighterListCopy&) = delete;

    List::const_iterator begin() const { return m_list.begin(); }
    List::const_iterator end() const { return m_list.end(); }
    bool empty() const { return m_list.empty(); }
    CCharacterData* operator[](std::size_t i) const { return m_list[i]; }

  private:
    List m_list;
    static inline thread_local std::vector<List> s_spare;
};
