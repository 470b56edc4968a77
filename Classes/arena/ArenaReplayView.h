// The player's recent battles, ranked or live: result, rank change, date and opponent per cell,
// with a share button (into the world chat) and a replay button that leads to the battle detail.
#pragma once

#include "Classes/arena/ReplayRules.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPvpReplayListInfo;
}
}  // namespace tw

class UpdateListenerEvent;

class ArenaReplayView : public PopBox {
  public:
    static constexpr const char* kLayout = "arena_replay.csb";
    static ArenaReplayView* create();
    bool init() override;
    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    void onPopboxEnterTransitionDidFinish() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    std::string getDescription() const override { return "ArenaReplayView"; }

  protected:
    ArenaReplayView() = default;
    ~ArenaReplayView() override;

  private:
    void fillCell(eng::ui::Widget* cell, unsigned index);
    void share(unsigned index);
    void replay(unsigned index);
    eng::ui::Widget* m_root = nullptr;
    int m_mode = ReplayRules::ModeLive;
};

// One battle: both players with their heroes and results, and the buttons that start its replay.
// Mode 0 is opened before a replay, mode 1 by the battle scene after one.
class PvpVsInfo : public PopBox {
  public:
    static constexpr const char* kLayout = "arena_win.csb";
    static PvpVsInfo* create(bool ranked = false);
    using PopBox::init;
    bool init(bool ranked);
    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    std::string getDescription() const override { return "PvpVsInfo"; }

  protected:
    PvpVsInfo() = default;
    ~PvpVsInfo() override;

  private:
    void startReplay(bool leaveBattle);
    int m_mode = 0;
    bool m_ranked = false;
    tw::Ref<tw::Kro::KroPvpReplayListInfo> m_battle;
};
