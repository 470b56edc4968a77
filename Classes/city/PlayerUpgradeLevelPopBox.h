// The team level-up: the old and new level, energy, energy maximum and hero level cap. While it
// stands the guide's suspend flag is held, so that a modal guide lets its touches through.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class PlayerUpgradeLevelPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "zhanduishengji.csb";
    static constexpr int kZOrder = 800010;

    static PlayerUpgradeLevelPopBox* create(unsigned levelsGained);
    using PopBox::init;
    virtual bool init(unsigned levelsGained);
    void onPopboxEnterTransitionDidFinish() override;
    unsigned getLevelsGained() const { return m_levelsGained; }

    std::string getDescription() const override { return "PlayerUpgradeLevelPopBox"; }

  protected:
    PlayerUpgradeLevelPopBox() = default;
    ~PlayerUpgradeLevelPopBox() override;

  private:
    unsigned m_levelsGained = 0;
    eng::ui::Widget* m_root = nullptr;
    bool m_savedSuspend = false;
    bool m_suspendManaged = false;
    bool m_suspendTaken = false;
};
