// The battle's view of the newbie guide: the guide that runs and its step, the steps the battle
// reports, and the story's scripted point when a guided slide reached its card. Without the guide
// service (or with no guide running) the battle plays unguided.
#pragma once

#include "Classes/battle/controller/BattlePorts.h"

class SceneBattleGuide : public IBattleGuide {
  public:
    // Guide types the battle scene tells apart.
    static constexpr int kStoryGuide = 31;
    static constexpr int kStoryOverGuide = 32;

    bool isRunning() const override;
    int guideId() const override;
    int currentStep() const override;
    void doStep(int step, int flag) override;
    void continueStory() override;
    // The type of the running guide, or -1.
    static int currentType();
};
