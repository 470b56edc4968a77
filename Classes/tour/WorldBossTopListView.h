// The world boss's damage ranking, asked for each time it opens: the featured hero, the date, the
// players (the first three with their line-ups) and the player's own line; a tap on a player shows
// that player.
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;
namespace tw {
namespace Kro {
class KroPvpPlayerInfo;
class KroWorldBossTopListRes;
}  // namespace Kro
}  // namespace tw

class WorldBossTopListView : public PopBox {
  public:
    static constexpr const char* kLayout = "bossrank.csb";
    static constexpr int kHeadZ = 100;
    static constexpr float kLineUpScale = 0.9f;

    static WorldBossTopListView* create();
    bool init() override;
    // A failed or missing answer leaves what is shown.
    void reLoad(const tw::Kro::KroWorldBossTopListRes* answer);
    void onListViewEvent(eng::Ref* sender, eng::ui::ListView::EventType type);
    size_t playerCount() const { return m_players.size(); }
    std::string getDescription() const override { return "WorldBossTopListView"; }

  protected:
    WorldBossTopListView() = default;
    ~WorldBossTopListView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    eng::ui::Widget* makeRow(size_t place, const tw::Kro::KroPvpPlayerInfo& player);
    void fillOwnLine(const tw::Kro::KroWorldBossTopListRes& answer);

    eng::ui::Widget* m_root = nullptr;
    eng::ui::ListView* m_list = nullptr;
    std::vector<tw::Ref<tw::Kro::KroPvpPlayerInfo>> m_players;
};
