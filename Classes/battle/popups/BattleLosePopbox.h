// The result popup after a lost local battle and after a live-arena battle that was lost or drawn:
// back, again (when the stage may be repeated), the battle data and a shortcut to the hero
// recruitment; for the live arena the rating change and, for a draw, the draw picture.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class FightController;
class UpdateListenerEvent;

class BattleLosePopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "resultlose.csb";
    static constexpr const char* kDrawImage = "arena/draw_pic.png";
    static constexpr int kLiveArena = 1;

    // The battle (may be null: a battle that reports nothing) is not owned and must outlive the popup.
    static BattleLosePopbox* create(FightController* battle = nullptr);
    virtual bool init(FightController* battle);
    // Live arena (1): the draw panel with the rating change.
    void setFightMode(int mode);
    void setDrawImage();
    void showBackBtn(bool againAllowed);

    bool isAgainOffered() const { return m_againOffered; }
    std::string getDescription() const override { return "BattleLosePopbox"; }

  protected:
    BattleLosePopbox() = default;
    ~BattleLosePopbox() override;

  private:
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    int m_mode = 0;
    eng::ui::Widget* m_root = nullptr;
    FightController* m_battle = nullptr;
    bool m_againOffered = false;
};
