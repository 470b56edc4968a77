/*
 * Pure functions that turn star, chapter and level numbers into what the map shows; they keep no
 * state, so they can be called in any order.
 */
#include "Classes/campaign/InstanceMapRules.h"

#include <algorithm>

namespace InstanceMapRules {

unsigned starsShown(unsigned totalStars, unsigned full) { return std::min(totalStars, full); }

// Stars beyond the need are cut off, so 45 of 30 fills 100 percent and 12 of 30 fills 40.
float starPercent(unsigned totalStars, unsigned full) {
    if (full == 0) return 0.0f;
    return static_cast<float>(starsShown(totalStars, full)) * 100.0f / static_cast<float>(full);
}

bool canAward(unsigned totalStars, unsigned needed) { return needed != 0 && totalStars >= needed; }

Box boxState(unsigned totalStars, unsigned needed, bool taken) {
    if (taken) return Box::Taken;
    return canAward(totalStars, needed) ? Box::Ready : Box::Locked;
}

PageDecision decidePage(const PageAsk& ask) {
    PageDecision d;
    if (ask.index == ask.current || ask.index < 0) return d;
    const size_t index = static_cast<size_t>(ask.index);
    if (index < ask.built) {
        d.what = Page::Select;
    } else if (index < ask.tableChapters) {
        // Only the step from the last built chapter gets a notice: with 3 built, that is current
        // 2.
        if (ask.built == 0 || ask.current != static_cast<int>(ask.built - 1)) return d;
        if (!ask.lastStageOpen) {
            d.what = Page::NotCleared;
        } else if (ask.nextChapterLevel > ask.playerLevel) {
            d.what = Page::NeedLevel;
            // Levels are stored from 0 and shown from 1: a stored 9 reads as 10.
            d.level = ask.nextChapterLevel + 1;
        }
    } else {
        d.what = Page::LastChapter;
    }
    return d;
}

bool rightButtonShown(int index, size_t built, size_t tableChapters, bool lastStageHasStars) {
    if (index < 0) return false;
    const size_t i = static_cast<size_t>(index);
    if (i + 1 < built) return true;
    return i + 1 == built && tableChapters > built && lastStageHasStars;
}

}  // namespace InstanceMapRules
