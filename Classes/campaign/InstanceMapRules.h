// The campaign map's rules from the numbers alone: the star bar, the state of a star box, and what
// paging to a chapter does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace InstanceMapRules {

// The star bar's fill: stars shown out of the last box's stars needed. A box whose data has not
// arrived needs 0 stars: the bar stays empty.
float starPercent(unsigned totalStars, unsigned full);
unsigned starsShown(unsigned totalStars, unsigned full);

enum class Box { Locked, Ready, Taken };
// A box needing 0 stars has no data yet: it stays locked and is never claimed.
Box boxState(unsigned totalStars, unsigned needed, bool taken);
bool canAward(unsigned totalStars, unsigned needed);

enum class Page {
    Stay,         // nothing happens
    Select,       // the chapter becomes current
    NeedLevel,    // "战队等级达到%d级可进入" with `level`
    NotCleared,   // "本章节还未通关！"
    LastChapter,  // "当前是最后一章！"
};

struct PageAsk {
    int index = 0;
    int current = 0;
    size_t built = 0;               // chapters the progress model built
    size_t tableChapters = 0;       // rows of the chapter table
    bool lastStageOpen = false;     // the current chapter's last stage
    unsigned nextChapterLevel = 0;  // the next chapter row's required level
    unsigned playerLevel = 0;
};

struct PageDecision {
    Page what = Page::Stay;
    unsigned level = 0;
};

PageDecision decidePage(const PageAsk& ask);

// The right page button shows when a later chapter is built, or on the last built chapter when
// the table has more and the chapter's last stage has stars.
bool rightButtonShown(int index, size_t built, size_t tableChapters, bool lastStageHasStars);

}  // namespace InstanceMapRules
