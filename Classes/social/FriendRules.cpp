#include "Classes/social/FriendRules.h"

#include <utility>

void FriendRules::sortByOfflineSpan(std::vector<tw::Ref<tw::Kro::KroFriendInfo>>& friends) {
    for (size_t i = 0; i < friends.size(); ++i)
        for (size_t j = i + 1; j < friends.size(); ++j)
            if (friends[j]->lastOnline < friends[i]->lastOnline) std::swap(friends[i], friends[j]);
}

uint32_t FriendSearchPaging::begin(const std::string& text) {
    if (text == m_lastText) {
        m_offset = static_cast<uint32_t>(m_results.size());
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
    if (m_offset == 0) m_results.clear();
    for (const tw::Ref<tw::Kro::KroSearchFriendInfo>& r : batch)
        if (r) m_results.push_back(r);
    return Outcome::Shown;
}
