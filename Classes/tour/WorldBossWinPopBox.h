// The result of a world-boss battle: its two figures and rewards, the damage of the player's team,
// the player's rank, and the next challenge (clearing the cool-down first while it runs).
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class UpdateListenerEvent;

class WorldBossWinPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "bossresultwin.csb";
    static constexpr float kCountSeconds = 1.0f;
    static constexpr int kCoolDownCleared = 172;

    static WorldBossWinPopBox* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    eng::ui::Widget* getRoot() const { return m_root; }
    std::string getDescription() const override { return "WorldBossWinPopBox"; }

  protected:
    WorldBossWinPopBox() = default;
    ~WorldBossWinPopBox() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void showCoolDown();
    void countUp(const char* name, long long to);

    eng::ui::Widget* m_root = nullptr;
};
