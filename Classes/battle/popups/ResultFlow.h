// What the battle's popups do alike when they leave a battle or start the next one: leaving goes
// back to the scene below the battle with the end-of-battle refresh; a campaign begin answer (bus
// code 28) keeps its record and opens the battle.
#pragma once

#include <cstdint>

class FightController;
class UpdateListenerEvent;
struct BattleAgainRule;

namespace ResultFlow {
constexpr int32_t kCampaignBegin = 28;
constexpr int32_t kGenericBegin = 113;

// Back to the scene below the battle, then the end-of-battle refresh codes.
void leaveBattle();
// The begin answer's record becomes the handler's, the battle is set up and its scene opens (once
// the shell allows a scene change again, when one was just made).
void enterCampaignBattle(UpdateListenerEvent& event);
// What the again rule reads: the finished battle (may be null), the handler's sub-mode, the
// current stage and the player's tries.
BattleAgainRule againRule(const FightController* battle);
// The player record's tries left and refill price of the current stage (0 without one).
int eliteTriesLeft();
unsigned eliteRefillPrice();
}  // namespace ResultFlow
