// One arena player: head, name, level, power figures, guild, ladder rank (when asked) and the
// defence line-up, with the button that opens the player's magnetic field.
#pragma once

#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

namespace tw {
namespace Kro {
class KroPvpPlayerInfo;
}
}  // namespace tw

class ArenaPlayerInfoView : public PopBox {
  public:
    static constexpr const char* kLayout = "arena_playerinfo.csb";
    static ArenaPlayerInfoView* create(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& player,
                                       bool showRank = true);
    using PopBox::init;
    bool init(const tw::Ref<tw::Kro::KroPvpPlayerInfo>& player, bool showRank);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ArenaPlayerInfoView"; }

  protected:
    ArenaPlayerInfoView() = default;
    ~ArenaPlayerInfoView() override {}

  private:
    tw::Ref<tw::Kro::KroPvpPlayerInfo> m_player;
};
