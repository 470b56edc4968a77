/*
 * Works out what the limited-time heroes page displays from plain reply data. The free functions
 * turn a count or a record into a state or into rows and keep nothing, while Gallery and
 * Countdowns hold the little state that changes between taps and frames.
 */
#include "Classes/activity/LimitTimeHeroRules.h"

#include <cstdint>
#include <cstdio>

#include "Classes/activity/ActivityRules.h"

namespace LimitTimeHeroRules {

namespace {
// A uint32_t prints at most ten digits, so with the dot and the terminator 12 of the 16 bytes are
// used.
std::string number(uint32_t value, const char* format = "%u") {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

uint16_t firstTaskState(uint32_t freeDrawsLeft) {
    return freeDrawsLeft != 0 ? ActivityRules::StateClaimable : ActivityRules::StateNothingToClaim;
}

RankTexts rankTexts(uint8_t rankingMode, const tw::Kro::KroLimitTimeHeroTopInfo& row) {
    // Ranks are counted from 0.
    const uint32_t place = row.rank + 1;
    if (rankingMode == 0) return {number(place), row.name.c_str(), ""};
    // Any mode but 0 adds a dot: rank 0 with score 500 gives "1.", "500" and the name.
    return {number(place, "%u."), number(row.score), row.name.c_str()};
}

std::vector<PrizeRow> prizeRows(const std::vector<tw::Kro::KroLimitTimeHeroPrizeInfo>& prizes) {
    std::vector<PrizeRow> rows;
    for (const tw::Kro::KroLimitTimeHeroPrizeInfo& prize : prizes) {
        PrizeRow head;
        head.withHeading = true;
        head.heading = prize.title.c_str();
        // A prize without lines still yields its heading row; one with three lines yields three
        // rows.
        if (!prize.lines.empty()) {
            head.withLine = true;
            head.line = prize.lines.front().c_str();
        }
        rows.push_back(head);
        for (size_t i = 1; i < prize.lines.size(); ++i) {
            PrizeRow more;
            more.withLine = true;
            more.line = prize.lines[i].c_str();
            rows.push_back(more);
        }
    }
    return rows;
}

void Gallery::left() { index = index > 0 ? index - 1 : 0; }

void Gallery::right() {
    // Without heroes the index stays at 0 rather than going to -1.
    if (count == 0) {
        index = 0;
        return;
    }
    const int last = static_cast<int>(count - 1);
    // With 3 heroes last is 2, so index 1 moves to 2 and index 2 stays.
    index = index + 1 < last ? index + 1 : last;
}

void Gallery::setCount(size_t heroes) {
    count = heroes;
    if (count == 0 || index < 0)
        index = 0;
    else if (static_cast<size_t>(index) >= count)
        index = static_cast<int>(count - 1);
}

bool Countdowns::tick(float dt) {
    bool due = false;
    // Entered only from a positive time, so a countdown that starts at 0 never reports.
    if (m_freeDraw > 0) {
        m_freeDraw -= dt;
        due = m_freeDraw < 0;
    }
    if (m_activity > 0) m_activity -= dt;
    return due;
}

uint64_t Countdowns::wholeSeconds(float seconds) {
    // A negative or not-a-number float converted to an unsigned type is undefined.
    if (!(seconds > 0)) return 0;
    // UINT64_MAX is about 1.845e19, so the cast below sees only values that fit.
    if (seconds >= 1.8e19f) return UINT64_MAX;
    return static_cast<uint64_t>(seconds);
}

}  // namespace LimitTimeHeroRules
