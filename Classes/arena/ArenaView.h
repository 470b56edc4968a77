// The ranked arena: own rank, chances and cool-down, the defence line-up with its power, the
// outgoing and incoming opponents, and the ways to challenge, refresh, reset, buy tickets and open
// the ladder, the replays, the shop and the line-up editor.
#pragma once

#include <vector>

#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;
namespace tw {
namespace Kro {
class KroPvpPlayerInfo;
class KroPvpRankingInfo;
}  // namespace Kro
}  // namespace tw

class ArenaView : public PopBox {
  public:
    static constexpr const char* kLayout = "arena.csb";
    static constexpr int kCells = 6;

    static ArenaView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void updatePlayinfo();
    void updateDefChars();
    void updatePlayerList();
    void updateCD(float dt);
    bool isDetailMode() const { return m_detailMode; }
    std::string getDescription() const override { return "ArenaView"; }

  protected:
    ArenaView() = default;
    ~ArenaView() override;

  private:
    void updatePlayerItem(eng::ui::Widget* cell, const tw::Ref<tw::Kro::KroPvpPlayerInfo>& player);
    void pressMultiButton();
    void selectOpponent(eng::ui::Widget* widget, bool challenge);
    void continueWithOpponent();
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_cells[kCells] = {};
    tw::Ref<tw::Kro::KroPvpRankingInfo> m_record;
    std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>> m_previous;
    bool m_detailMode = false;
};
