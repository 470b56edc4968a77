// The friends pages' rules without a screen: the friend list's order and the search's batches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroFriendReplies.h"
#include "framework/core/Ref.h"

namespace FriendRules {

// Smallest offline span first (friends online now on top), by the exchange sort: for each
// position, every later friend with a smaller span is swapped into it. Equal spans may change order.
void sortByOfflineSpan(std::vector<tw::Ref<tw::Kro::KroFriendInfo>>& friends);

}  // namespace FriendRules

// The player search in batches: the same text again asks for the next batch, a new text starts
// over. A batch that starts past 0 is appended to the results held, so earlier ones stay shown.
class FriendSearchPaging {
  public:
    enum class Outcome { Shown, NothingFound, LastPage };

    // The offset to search `text` from: the same text asks for the batch behind the one held; a
    // new text starts over and drops the results held.
    uint32_t begin(const std::string& text);
    // The answer to the search begun last replaces the results held; an empty batch leaves them.
    Outcome take(const std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>>& batch);

    const std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>>& results() const { return m_results; }
    uint32_t offset() const { return m_offset; }
    const std::string& lastText() const { return m_lastText; }

  private:
    std::vector<tw::Ref<tw::Kro::KroSearchFriendInfo>> m_results;
    std::string m_lastText;
    uint32_t m_offset = 0;
};
