// Every local battle the run plays is played once more from its record, through the headless
// battle runner, as soon as its end report is built: from a fresh set-up of the same records, the
// replay of the own action record must reach the same end (winner, both lines' hit points, the
// draws of the shared battle sequence). The transcript tells each check; a battle that ends
// otherwise fails the run. It also tells each card played in the opening story, side by side.
#pragma once

#include <cstdint>

class FightController;
class FightScene;

namespace kro {
namespace headless {

class HeadlessTranscript;

class BattleReplayWatch {
  public:
    explicit BattleReplayWatch(HeadlessTranscript& out) : out_(out) {}
    void AfterFrame();
    int Differed() const { return differed_; }

  private:
    void Check(FightController& battle);

    HeadlessTranscript& out_;
    const FightScene* scene_ = nullptr;  // the battle being watched (compared, never used)
    bool checked_ = false;
    bool livePrinted_ = false;  // the live match's fighters told
    int storyPlays_ = 0;        // cards of the opening story told so far
    bool hasChanceCard_ = false;
    int chanceCard_ = 0;  // the tour's chance card as the battle began (it takes it up)
    int differed_ = 0;
};

}  // namespace headless
}  // namespace kro
