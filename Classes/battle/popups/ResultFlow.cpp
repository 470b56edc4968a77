/*
 * Links the result popups to the shell's scene changes and gathers what the again rule needs. A
 * begin answer goes from the bus event into the handler's stage record, and then the battle opens,
 * at once or on a later tick. The stage queries share stageSlot, which turns the current stage
 * into checked indices for the player record's tables.
 */
#include "Classes/battle/popups/ResultFlow.h"

#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/popups/ResultRules.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"

namespace ResultFlow {

void leaveBattle() {
    // The scene change needs a running app, while doEnd is static and is called with or without
    // one.
    if (GameApp* app = GameApp::peekInstance()) app->gobackScene();
    GameApp::doEnd();
}

namespace {

void openBattleWhenAllowed() {
    GameApp* app = GameApp::peekInstance();
    if (!app) return;
    if (GameApp::isGoNextScene()) {
        // initPve prepares the battle that gotoFight then opens, so the order matters.
        app->initPve();
        app->gotoFight(FightModeNormal);
        return;
    }
    // The shell refuses a scene change right after another (against a double tap); a begin
    // answer that arrives then would lose its battle: it is asked again each frame.
    static int s_waiting;
    // The address of s_waiting only serves as the scheduler's target key; its value is never read.
    // Interval 0 with repeat 0 asks for a single call on the next tick, which runs the same test
    // again.
    eng::Director::getInstance()->getScheduler()->schedule([](float) { openBattleWhenAllowed(); }, &s_waiting,
                                                           0.0f, 0, 0.0f, false, "ResultFlow::openBattle");
}

}  // namespace

void enterCampaignBattle(UpdateListenerEvent& event) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The cast is unchecked: callers must pass only events that carry a network event. The type
    // test below guards the second cast in the same way.
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    if (handler && net && net->type == tw::Kro::KroPVEBeginStoryEvent::kOwnType) {
        auto* begin = static_cast<tw::Kro::KroPVEBeginStoryEvent*>(net);
        if (begin->detail) handler->setStorySectionDetail(begin->detail);
    }
    openBattleWhenAllowed();
}

namespace {

// The stage's slot in the player record's per-stage tables; false outside them.
bool stageSlot(int& kind, unsigned& chapter, unsigned& section) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const CChapterSection* stage = handler ? handler->getCurrentSection() : nullptr;
    if (!stage) return false;
    kind = handler->getCurrentInstanceKind();
    chapter = stage->m_chapterId;
    section = stage->m_index;
    // The callers index the tables without further checks, so every bound is tested here. kind is
    // signed and needs a lower bound as well; chapter and section are unsigned. The outputs are
    // already written when this returns false and must not be used then.
    return kind >= 0 && kind < tw::Kro::KroPlayerInfo::kInstanceTypeCount &&
           chapter < static_cast<unsigned>(tw::Kro::KroPlayerInfo::kChapterCount) &&
           section < static_cast<unsigned>(tw::Kro::KroPlayerInfo::kSectionCount);
}

const tw::Kro::KroPlayerInfo* playerRecord() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

}  // namespace

int eliteTriesLeft() {
    int kind = 0;
    unsigned chapter = 0, section = 0;
    const tw::Kro::KroPlayerInfo* info = playerRecord();
    // 0 stands both for no tries left and for no player record or table slot, so the caller can't
    // tell them apart.
    if (!info || !stageSlot(kind, chapter, section)) return 0;
    return info->sectionTries[kind][chapter][section];
}

unsigned eliteRefillPrice() {
    int kind = 0;
    unsigned chapter = 0, section = 0;
    const tw::Kro::KroPlayerInfo* info = playerRecord();
    if (!info || !stageSlot(kind, chapter, section)) return 0;
    return info->sectionCounts[kind][chapter][section];
}

BattleAgainRule againRule(const FightController* battle) {
    BattleAgainRule rule;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The fallback modes of 0 are the very values the rule accepts, so battleKnown alone makes it
    // refuse a null battle. The fallback kind -1 matches none of the rule's kinds.
    rule.battleKnown = battle != nullptr;
    rule.sceneMode = battle ? battle->mode() : 0;
    rule.pveMode = handler ? static_cast<int>(handler->m_battleKind) : 0;
    rule.instanceKind = handler ? handler->getCurrentInstanceKind() : -1;
    rule.eliteTriesLeft = eliteTriesLeft();
    // The trial record's entry of the stage holds its tries left.
    const tw::Kro::KroTrialInfo* trial = handler ? handler->getTrialInfo().Get() : nullptr;
    const CChapterSection* stage = handler ? handler->getCurrentSection() : nullptr;
    // Without a matching entry trialTriesLeft keeps its default 0, and a trial stage is not
    // offered again.
    if (trial && stage) {
        for (const tw::Ref<tw::Kro::KroTrialSection>& t : trial->sections)
            if (t && t->sectionId == stage->m_id) rule.trialTriesLeft = t->countA;
    }
    return rule;
}

}  // namespace ResultFlow
