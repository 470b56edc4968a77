// One opponent before a battle: head, name, level, guild, score and the opposing line-up with, on
// request, each fighter's remaining hp; fight leads to the line-up selection, formation to the
// opponent's magnetic field. Built from the network handler's opponent record (tour stage or friend).
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class TourEnemyInfoView : public PopBox {
  public:
    static constexpr const char* kLayout = "xhselectplayer.csb";
    static constexpr int kSlots = 4;
    static constexpr int kIconTag = 100;
    // The battle kinds of its two callers.
    static constexpr int kTourPveMode = 1;
    static constexpr int kTourFightMode = 2;
    static constexpr int kFriendPveMode = 2;
    static constexpr int kFriendFightMode = 4;

    static TourEnemyInfoView* create();
    bool init() override;
    void setMode(int pveMode, int fightMode);
    void setEnemyShowHp(bool showHp, bool canFight);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    int getFightMode() const { return m_fightMode; }
    std::string getDescription() const override { return "TourEnemyInfoView"; }

  protected:
    TourEnemyInfoView() = default;

  private:
    eng::ui::Widget* m_root = nullptr;
    int m_fightMode = kTourFightMode;
};
