// The world boss scene's rules without a screen: which panels the event's state shows and the
// countdown texts, a countdown at or below 0 written as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace WorldBossRules {

enum State : uint8_t { StateWaiting = 0, StateOpen = 1 };
constexpr uint32_t kBattleKind = 253;
constexpr int kFightMode = 7;

struct Look {
    bool openPanel = false, closedPanel = false, fightTime = false;
    bool coolDown = false;  // open with a cool-down: the clearing caption, its price and countdown
    bool nextOpening = false, ending = false, lastHit = false;
};
// lastHit: whether the record names the last hit of the previous event.
Look look(uint8_t state, int64_t coolDownMs, bool lastHit);

// A countdown in milliseconds as the scene writes it; at or below 0 it reads as no time left.
std::string countdownText(int64_t ms);

// Which row of the reward table an entry takes: the first is the last hit's reward whatever its
// ranks; then ranks 0 to 0, one rank, or a span of ranks.
enum class PrizeRow { LastHit, Unranked, OneRank, RankSpan };
PrizeRow prizeRow(size_t index, uint32_t firstRank, uint32_t lastRank);

}  // namespace WorldBossRules
