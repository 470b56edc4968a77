// The battle scene's network port. A local battle's end report is written once and sent through
// the network handler (a retry sends the same bytes). A live battle sends its actions, snapshot,
// end list, resynchronisation request and heartbeat through the handler, and hears the server's
// answers and notices on the event bus, reading the records the handler keeps and handing them
// to the controller in its own terms.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes/battle/controller/BattlePorts.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/PvpRecords.h"
#include "Classes/battle/net/BattleEndRequest.h"
#include "framework/core/Ref.h"

struct FightSetup;
namespace tw {
namespace Kro {
class KroPvpActionInfo;
class KroPvpNextTurnInfo;
class KroPvpSynInfo;
}  // namespace Kro
}  // namespace tw

class SceneBattleNetwork : public IBattleNetwork {
  public:
    // What the live exchange asks of the screen.
    struct LiveHost {
        // The server could not resynchronise: a tip with its text, then the battle is left.
        std::function<void(const std::string& message)> syncFailed;
        // The give-up came after the battle had ended on the server.
        std::function<void()> alreadyOver;
        // The battle was rebuilt from the server's state (the opponent's header is shown again).
        std::function<void(const tw::Kro::KroPvpSynInfo& state)> resynced;
    };

    // The ids come from the network handler's current stage and begin record.
    SceneBattleNetwork();
    ~SceneBattleNetwork() override;
    SceneBattleNetwork(const SceneBattleNetwork&) = delete;
    SceneBattleNetwork& operator=(const SceneBattleNetwork&) = delete;

    // Where the answers go (listening starts here; null stops it). Only a live battle hears the
    // live exchange.
    void attach(FightController* battle, bool live = false, LiveHost host = LiveHost());
    void reqPveEnd(const PveEndReport& report) override;
    bool isConnecting() const override;
    const BattleEndRequest* request() const { return m_end ? m_end->request() : nullptr; }

    // ---- the live exchange ----
    void reqPvpAction(int cardOffset, int flag, const PvpActionData& data) override;
    void reqPvpSynInfo() override;
    void sendHeartbeat() override;

    static BattleEndIds currentIds();
    // A server action record as the controller takes it (a notice's kind, card offset, cards).
    static PvpAction actionOf(const tw::Kro::KroPvpActionInfo& info);
    // What the battle must hold at a next turn: the last action's power and hit points.
    static PvpTurnRecord turnRecordOf(const tw::Kro::KroPvpActionInfo* last,
                                      const tw::Kro::KroPvpNextTurnInfo& next);
    // A snapshot as the action request carries it.
    static tw::Ref<tw::Kro::KroPvpSynInfo> stateOf(const PvpSnapshot& snapshot);
    // The server's state with the fighters the application built from it.
    static void resyncOf(const tw::Kro::KroPvpSynInfo& state, const FightSetup& rebuilt, PvpResync& out);

  private:
    void listenLive();
    void onLiveEvent(int code, void* event);

    std::unique_ptr<BattleEndNetwork> m_end;
    FightController* m_battle = nullptr;
    bool m_live = false;
    LiveHost m_host;
};
