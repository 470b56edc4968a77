#include "Classes/social/FriendRules.h"

#include <cstdint>
#include <utility>

void FriendRules::sortByOfflineSpan(std::vector<tw::Ref<tw::Kro::KroFriendInfo>>& friends) {
    for (size_t i = 0; i < friends.size(); ++i)
        for (size_t j = i + 1; j < friends.size(); ++j)
            if (friends[j]->lastOnline < friends[i]->lastOnline) std::swap(friends[i], friends[j]);
}

uint32_t FriendSearchPaging::begin(const std::string& text) {
    if (text == m_lastText) {
        // The next batch starts behind the one on show (which alone is held).
        const uint64_t next = uint64_t{m_offset} + m_results.size();
        m_offset = next > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(next);
    } else {
        m_offset = 0;
        m_results.clear();
    }
    m_lastText = text;
    return m_offset;
}

FriendSearchPaging::Outcome FriendSearchPaging::take(
    const std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>>& batch) {
    if (batch.empty()) return m_offset == 0 ? Outcome::NothingFound : Outcome::LastPage;
    // A batch replaces the one on show, also on a repeated search or the next batch.
    m_results.clear();
    for (const tw::Ref<tw::Kro::KroSearchFriendInfo>& r : batch)
        if (r) m_results.push_back(r);
    return Outcome::Shown;
}
