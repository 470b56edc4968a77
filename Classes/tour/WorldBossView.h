// The world boss scene: the boss and its name plate, the event's state with its countdowns, the
// player's rank and score, the top of the ranking and the boss's hit points; it leads to the
// challenge through the hero selection or clears the cool-down.
#pragma once

#include <string>

#include "Classes/ui/base/KroScene.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class UpdateListenerEvent;

class WorldBossView : public KroScene {
  public:
    static constexpr const char* kLayout = "boss1.csb";
    static constexpr const char* kArmatureFile = "ui_shijieboss_1.csb";
    static constexpr const char* kArmature = "ui_shijieboss_1";
    static constexpr unsigned kHelpKey = 8;
    static constexpr float kFigureScale = 1.3f;
    static constexpr float kDialogPause = 3.0f;
    // The hero definition's texts that are the boss's two dialog lines.
    static constexpr int kDialogLines[2] = {1, 2};

    static WorldBossView* create();
    bool init() override;
    void onEnter() override;
    void reLoad();
    void reLoadTime();
    void reLoadBoss();
    // The boss's speech bubble; false without a boss record whose hero has a definition.
    bool showDialog();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    eng::ui::Widget* getRoot() const { return m_root; }
    std::string getDescription() const override { return "WorldBossView"; }

  protected:
    WorldBossView() = default;
    ~WorldBossView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::Widget> m_rowTemplate;
};
