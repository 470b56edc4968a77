// The world boss scene's rules without a screen: which panels the event's state shows and the
// countdown texts, a countdown at or below 0 written as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The damage ranking's row of a player by its place in the list (from 0): the first three have
// their own plates and show their line-up, the rest share one plate with a number.
constexpr size_t kTopPlates = 3;
constexpr size_t kLineUpShownBelow = 5;
bool hasTopPlate(size_t place);
// A line-up of five or more fighters does not fit the plate's slots: none is shown.
bool showsLineUp(size_t fighters);

// The class mark of a hero definition's class value: the marks stop at 3.
unsigned classMark(unsigned classValue);
// The gap between the attribute popup's skill rows so that `rows` rows fill the list; never
// below 0 (rows taller than the list touch).
float skillGap(float listHeight, float rowHeight, int rows);

// The boss's alternate look is hero id - 500: its card figure "p%03d" and voice
// "sound/p%03d_2.mp3"; a hero id below has neither (empty).
constexpr unsigned kAlternateBase = 500;
std::string figureName(unsigned heroId);
std::string voiceFile(unsigned heroId);

// The battle result shows the team experience while the player can still level up: a level below
// the number of rows of the level table.
bool showsTeamExperience(uint32_t level, size_t levelRows);
// The damage of a team, summed in 64 bits; a fighter's negative total counts as none.
int64_t teamDamage(const std::vector<int64_t>& damages);

}  // namespace WorldBossRules
