/*
 * Holds the two halls' constant tables and decides from plain numbers whether a difficulty is open
 * and what a tap on it leads to.
 */
#include "Classes/tour/TrialRules.h"

namespace TrialRules {

namespace {
const char* const kTrainingButtons[] = {"Button_train01", "Button_train02"};
const int kTrainingLineUps[] = {10, 11};
const char* const kHeroButtons[] = {"Button_yongzhe01", "Button_yongzhe03", "Button_yongzhe05"};
const int kHeroLineUps[] = {1, 2, 3};

// Indexed by hall(), training first. Each button count must match the length of both its arrays.
const HallInfo kHalls[] = {
    {"TrialRoomView", "train.csb", "训练馆系统", 1, 2, kTrainingButtons, kTrainingLineUps, 58},
    {"TrialHeroView", "train_yongzhe.csb", "勇者试炼系统", 2, 3, kHeroButtons, kHeroLineUps, 60},
};
}  // namespace

const HallInfo& hall(Hall which) { return kHalls[which == HallHero ? 1 : 0]; }

bool difficultyOpen(uint32_t level, uint32_t required) { return level >= required; }

// Level comes first: too low a level wins over spent attempts. With none left, VIP 14 is asked to
// upgrade and VIP 15 gets the limit.
Entry entry(uint32_t level, uint32_t required, uint32_t attemptsLeft, uint32_t vipLevel) {
    if (level < required) return Entry::LevelTooLow;
    if (attemptsLeft == 0) return vipLevel < kTopVip ? Entry::AskVip : Entry::DailyLimit;
    return Entry::Enter;
}

}  // namespace TrialRules
