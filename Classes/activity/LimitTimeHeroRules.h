// The limited-time heroes page without a screen: the free-draw state its first task takes, the
// ranking rows' texts, the prize list's rows, the hero gallery's steps and the two countdowns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/protocol/KroActivityReplies.h"

namespace LimitTimeHeroRules {

// The state of the activity's first task: claimable (its red dot lit) while a free draw is left.
uint16_t firstTaskState(uint32_t freeDrawsLeft);

// "Label_top", "Label_score" and "Label_name" of a ranking row: mode 0 shows the name where the
// score would be.
struct RankTexts {
    std::string top, score, name;
};
RankTexts rankTexts(uint8_t rankingMode, const tw::Kro::KroLimitTimeHeroTopInfo& row);

// One row of the prize list: a description's first row carries its heading (and its first line,
// when it has one); each further line gets a row of its own without a heading.
struct PrizeRow {
    bool withHeading = false;
    std::string heading;
    bool withLine = false;
    std::string line;
};
std::vector<PrizeRow> prizeRows(const std::vector<tw::Kro::KroLimitTimeHeroPrizeInfo>& prizes);

// The gallery browsed by two arrows: never below 0 nor past the last hero.
struct Gallery {
    int index = 0;
    size_t count = 0;
    bool leftShown() const { return index > 0; }
    bool rightShown() const { return static_cast<long long>(index) + 1 < static_cast<long long>(count); }
    bool valid() const { return index >= 0 && static_cast<size_t>(index) < count; }
    void left();
    void right();
    // A new offer: the index is kept within it (a shorter list would leave it past the end).
    void setCount(size_t heroes);
};

// The activity's and the next free draw's time left, in seconds, counted down every frame.
class Countdowns {
  public:
    Countdowns() = default;
    Countdowns(float activityLeft, float freeDrawLeft) : m_activity(activityLeft), m_freeDraw(freeDrawLeft) {}
    // Counts both down; true on the frame the free draw's wait runs out (a fresh state is due).
    bool tick(float dt);
    float activityLeft() const { return m_activity; }
    float freeDrawLeft() const { return m_freeDraw; }
    bool waitingForFreeDraw() const { return m_freeDraw > 0; }
    // Whole seconds for the countdown text; a time run past 0 shows 0.
    static uint64_t wholeSeconds(float seconds);

  private:
    float m_activity = 0;
    float m_freeDraw = 0;
};

}  // namespace LimitTimeHeroRules
