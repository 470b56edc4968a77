// The trial hall's rules without a screen: the two halls' request types, buttons and line-up
// numbers, whether a difficulty is open, and what touching an open difficulty leads to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace TrialRules {

enum Hall { HallTraining = 0, HallHero = 1 };
constexpr int kDifficulties = 6;
constexpr uint32_t kTopVip = 15;
constexpr uint32_t kTrialBattleKind = 254;

struct HallInfo {
    const char* node;
    const char* layout;
    const char* statistics;
    uint32_t requestType;
    size_t buttons;
    const char* const* buttonNames;
    const int* lineUps;
    int guideStep;
};
const HallInfo& hall(Hall which);

// A difficulty is open from its required level on.
bool difficultyOpen(uint32_t level, uint32_t required);

enum class Entry { LevelTooLow, AskVip, DailyLimit, Enter };
Entry entry(uint32_t level, uint32_t required, uint32_t attemptsLeft, uint32_t vipLevel);

}  // namespace TrialRules
