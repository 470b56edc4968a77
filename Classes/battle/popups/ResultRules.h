// When a result popup offers to play the stage again, and the statistics popup's bars: rules of the
// result popups apart from their screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BattleAgainRule {
    // Instance kinds of the stage being played.
    static constexpr int kNormal = 0;
    static constexpr int kElite = 1;
    static constexpr int kTrial = 254;

    bool battleKnown = false;  // the result popup was given the finished battle
    int sceneMode = 0;         // FightSceneMode of that battle
    int pveMode = 0;           // the handler's FightPveMode
    int instanceKind = -1;
    int eliteTriesLeft = 0;  // of the stage, in the player record
    int trialTriesLeft = 0;

    // After a win an elite stage is offered even without tries: the again button asks to buy them.
    bool afterWin() const;
    bool afterLoss() const;

  private:
    bool replayable() const { return battleKnown && sceneMode == 0 && pveMode == 0; }
};

// Which layout the victory popup of a reported battle takes: the full one (with the pass
// conditions) after an elite stage and after every third stage of a normal chapter (index 0, 3,
// ...); the short one after the other stages and the other battles (tour, friend fight).
struct VictoryLayoutRule {
    static bool fullLayout(int pveMode, int instanceKind, bool stageKnown, unsigned stageIndex) {
        if (pveMode != 0 || !stageKnown) return false;
        if (instanceKind == BattleAgainRule::kElite) return true;
        return instanceKind == BattleAgainRule::kNormal && stageIndex % 3 == 0;
    }
};

// Both sides' damage against one scale: the largest damage dealt, at least 100. Totals are read as
// 64-bit values: a world-boss battle deals more than 32 bits hold once multiplied for a percentage.
class DamageScale {
  public:
    static constexpr int64_t kMinimum = 100;
    explicit DamageScale(const std::vector<int64_t>& damages);
    int64_t scale() const { return m_scale; }
    // The bar of a damage (0-100); negative damage shows an empty bar.
    int percent(int64_t damage) const;
    // The number shown while counting up: damage x progress / 100 (progress 0-100).
    static int64_t countAt(int64_t damage, int progress);

  private:
    int64_t m_scale = kMinimum;
};
