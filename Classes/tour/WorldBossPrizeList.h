// The world boss's reward table from the boss record: the last hit's reward, then the rewards by
// rank, each row with its item icons.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class WorldBossPrizeList : public PopBox {
  public:
    static constexpr const char* kLayout = "bosssjiangli.csb";
    static constexpr float kIconSide = 100.0f;
    static constexpr float kIconScale = 0.7f;

    static WorldBossPrizeList* create();
    bool init() override;
    std::string getDescription() const override { return "WorldBossPrizeList"; }

  protected:
    WorldBossPrizeList() = default;
};
