// The battle scene's network port: the end report of a local battle written once and sent through
// the network handler (a retry sends the same bytes), and the server's answer, heard on the event
// bus, handed back to the controller.
#pragma once

#include <memory>

#include "Classes/battle/controller/BattlePorts.h"
#include "Classes/battle/net/BattleEndRequest.h"

class FightController;

class SceneBattleNetwork : public IBattleNetwork {
  public:
    // The ids come from the network handler's current stage and begin record.
    SceneBattleNetwork();
    ~SceneBattleNetwork() override;
    SceneBattleNetwork(const SceneBattleNetwork&) = delete;
    SceneBattleNetwork& operator=(const SceneBattleNetwork&) = delete;

    // Where the answers go (listening starts here; null stops it).
    void attach(FightController* battle);
    void reqPveEnd(const PveEndReport& report) override;
    bool isConnecting() const override;
    const BattleEndRequest* request() const { return m_end ? m_end->request() : nullptr; }

    static BattleEndIds currentIds();

  private:
    std::unique_ptr<BattleEndNetwork> m_end;
    FightController* m_battle = nullptr;
};
