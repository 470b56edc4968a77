/*
 * Connects a battle to the network handler for its end report and routes the answers back from the
 * event bus. The ids that name the battle are read when the port is built, and BattleEndNetwork
 * gets them together with a send function and a clock. attach() then chooses the controller that
 * hears the answers and, for a live battle, adds the live listeners too.
 */
#include "Classes/battle/scene/SceneBattleNetwork.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

// A request whose body was written before it was queued.
class BattleEndCommand : public tw::Kro::KroGameServerCommand {
  public:
    // The body is copied, so the command does not depend on the request staying alive while it
    // waits to be sent.
    explicit BattleEndCommand(const BattleEndRequest& request)
        : KroGameServerCommand(request.requestCode, request.responseCode), m_body(request.body) {}
    void WritePacket(tw::PacketWriter& w) override {
        for (uint8_t b : m_body) w.WriteU8(b);
    }

  private:
    ~BattleEndCommand() override {}
    std::vector<uint8_t> m_body;
};

void sendRequest(const BattleEndRequest& request) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) {
        tw::Log("SceneBattleNetwork: no network handler for the end report");
        return;
    }
    handler->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new BattleEndCommand(request)), true, 0.0f);
}

}  // namespace

// The ids are taken once, here: the handler's stage and begin record must already be those of this
// battle.
SceneBattleNetwork::SceneBattleNetwork()
    : m_end(new BattleEndNetwork(currentIds(), sendRequest, [] { return tw::GetCurrentTimeMillis(); })) {}

// The listeners capture this object, so they have to leave the bus before it is gone.
SceneBattleNetwork::~SceneBattleNetwork() { attach(nullptr); }

BattleEndIds SceneBattleNetwork::currentIds() {
    BattleEndIds ids;
    const KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return ids;
    int kind = handler->getCurrentInstanceKind();
    // A negative kind is sent as 0, since a plain cast would turn -1 into 255.
    ids.instanceType = static_cast<uint8_t>(kind < 0 ? 0 : kind);
    if (const CChapterSection* s = handler->getCurrentSection()) {
        ids.chapter = s->m_chapterId;
        ids.section = s->m_id;
    }
    if (const tw::Kro::KroStorySectionDetail* d = handler->getStorySectionDetail().Get())
        ids.battleKey = d->battleKey;
    // A generic battle's end names the battle by the keys its begin answer gave.
    const tw::Kro::KroPveBeginBattleInfo* begin = handler->getCampaignBattleBegin().Get();
    // Must follow the story key above, because it replaces that key when a generic battle has its
    // begin record.
    if (handler->m_battleKind != 0 && begin) {
        ids.battleKey = begin->beginIdA;
        ids.secondKey = begin->beginIdB;
    }
    return ids;
}

void SceneBattleNetwork::attach(FightController* battle, bool live, LiveHost host) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    // Earlier listeners go first; otherwise attaching a second time would deliver the same answer
    // twice.
    if (m_battle && bus) bus->removeListenerByTarget(this);
    m_battle = battle;
    m_live = live;
    m_host = std::move(host);
    if (!battle || !bus) return;
    if (live) listenLive();
    bus->addListener(this,
                     [this](void*, UpdateListenerEvent& event) {
                         auto* e = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
                         // The bus can report an end answer while the attached battle has no
                         // report of its own; such an answer is ignored.
                         if (!m_battle || !e || !m_battle->hasEndReport()) return;
                         // A refused or failed answer offers the retry; the result byte tells win from loss.
                         m_battle->onPveEndAnswer(e->result == 0 ? 0 : e->result, std::string());
                     },
                     {E::EventTypePVEEndStory, E::EventTypePveEndBattle});
}

void SceneBattleNetwork::reqPveEnd(const PveEndReport& report) { m_end->reqPveEnd(report); }

bool SceneBattleNetwork::isConnecting() const {
    // The link to the game server is being made again: the live turn waits for it.
    const KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler && handler->isConnecting();
}
