// The ends of a won arena battle and of a won live match. ArenaWinView shows both sides, the
// opponent's heroes crossed out one after another and the rank rise, then perhaps the new-best-rank
// popup, and offers sharing, the statistics and the way out. PvpWinPopbox celebrates a live win with
// the first three heroes' cards and the points gained.
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/base/PopBox.h"

class FightController;

class ArenaWinView : public PopBox {
  public:
    static constexpr const char* kLayout = "resultwin2.csb";
    static constexpr const char* kCross = "result/0-result-cha.png";
    static constexpr const char* kWinSound = "sound/sound_winner.mp3";
    // The battle just fought (may be null: no statistics then).
    static ArenaWinView* create(FightController* battle = nullptr);
    using PopBox::init;
    bool init(FightController* battle);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The running delay at which the buttons appear (the end of the entrance).
    float entranceSeconds() const { return m_entrance; }
    std::string getDescription() const override { return "ArenaWinView"; }

  protected:
    ArenaWinView() = default;
    ~ArenaWinView() override;

  private:
    void onEntranceEnded();
    eng::ui::Widget* m_root = nullptr;
    FightController* m_battle = nullptr;
    float m_entrance = 0.0f;
};

class PvpWinPopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "pvpwin.csb";
    static constexpr const char* kArmatureFile = "ui_pvp_shengli.csb";
    static constexpr const char* kCommonCards = "cards/common0.plist";
    static PvpWinPopbox* create(FightController* battle = nullptr);
    using PopBox::init;
    bool init(FightController* battle);
    void onPopboxEnterTransitionDidFinish() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    const std::vector<std::string>& cardSheets() const { return m_sheets; }
    std::string getDescription() const override { return "PvpWinPopbox"; }

  protected:
    PvpWinPopbox() = default;
    ~PvpWinPopbox() override;

  private:
    eng::ui::Widget* m_root = nullptr;
    FightController* m_battle = nullptr;
    std::vector<std::string> m_sheets;
};
