// A closed trial's title, description and up to six rewards; any tap closes it.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class TrialTipsView : public PopBox {
  public:
    static constexpr const char* kLayout = "train_list.csb";
    static constexpr int kRewardSlots = 6;

    static TrialTipsView* create();
    bool init() override;
    std::string getDescription() const override { return "TrialTipsView"; }

  protected:
    TrialTipsView() = default;
};
