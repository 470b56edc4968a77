// The narrow interfaces through which the battle controller reaches what it does not own: the
// view that draws it, the fighters' animations, the network, the guide and the engine's clock.
// Every operation has a do-nothing default, so a headless run plugs in only what it needs.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/battle/controller/FighterMovement.h"

class CCharacterData;
class CSkill;
class FightController;
struct PveEndReport;
struct PvpActionData;

// What the battle shows. The controller tells, the view draws; the view never decides a rule.
class IBattleView {
  public:
    virtual ~IBattleView() {}
    virtual void onStateEntered(int /*state*/) {}
    // The states below 32 whose entries onStateEntered hears of, one bit each (the later ones
    // always): asked once a battle, so that a view watching few costs the others no call.
    virtual uint32_t statesWatched() const { return ~uint32_t{0}; }
    virtual void setTime(int /*seconds*/) {}
    // Whether setTime shows anything, asked once a battle: the states that count down show their
    // clock at every step.
    virtual bool showsClock() const { return true; }
    virtual void setRound(int /*wave*/, int /*waveCount*/) {}
    // The coin and box counters; the set-up shows 0 and nothing in a battle changes them.
    virtual void setCoin(int /*n*/) {}
    virtual void setBox(int /*n*/) {}
    virtual void refreshActionPower() {}
    // The round banner of the wave; the controller times it itself.
    virtual void showRoundBanner(int /*wave*/) {}
    // The opening dialog of the wave: true when it is shown (its end calls onDialogFinished).
    virtual bool showDialog(const std::string& /*text*/) { return false; }
    // The strip starts rolling by `steps` cards over `seconds`.
    virtual void rollStrip(int /*steps*/, float /*seconds*/) {}
    // The strip was rebuilt from the free card (cards were consumed) or its pages changed.
    virtual void refreshStrip(int /*freeIndex*/, int /*centreIndex*/, int /*pages*/) {}
    virtual void showCardsLeft(int /*count*/) {}
    // One delayed point of gained action power reached the bar.
    virtual void showActionPoint(int /*side*/, int /*value*/) {}
    // A skill effect or passive fired on the fighter (effect kind or notice code), with its skill.
    virtual void addSkillEffect(CCharacterData* /*fighter*/, int /*code*/, const CSkill* /*skill*/) {}
    // The attacker's skill shows on a target: its reaction and hit effect (kinds below).
    enum hitEffectType { HitReactionAndEffect = 0, HitReactionOnly = 1, HitEffectOnly = 2 };
    virtual void playHitEffect(CCharacterData* /*target*/, CCharacterData* /*attacker*/,
                               hitEffectType /*kind*/) {}
    // The fighter has buffs it does not show yet.
    virtual void addBuffEffect(CCharacterData* /*fighter*/) {}
    // The super-skill cut-in before the fighter's skill: true when shown (its end calls
    // FightController::onCutInComplete); false and the skill starts at once.
    virtual bool showSuperSkill(CCharacterData* /*fighter*/) { return false; }
    // The chance card's animation of the kind (1 attack, 2 defence, 3 both): true when shown (its
    // frame event "begin" reaches FightController::onFrameEvent, its end onChanceCardComplete).
    virtual bool showChanceCard(int /*kind*/) { return false; }
    // The chance card's effect on one of the player's line fighters.
    virtual void showChanceCardEffect(CCharacterData* /*fighter*/, int /*kind*/) {}
    // The unlocking of a new action card at the end of a won stage: true when shown (its reward's
    // confirmation calls FightController::onCardRewardClosed); false: straight to the victory pose.
    virtual bool showCardUnlock(unsigned /*cardId*/) { return false; }
    // The turn ran out while the player held the strip: the drag or lift is let go (true when one
    // was in progress; the released card is then played as a drag would).
    virtual bool releaseStripTouch() { return false; }
    // The strip stands on its centre card (no swipe, paging or settling under way).
    virtual bool isStripAtRest() const { return true; }
    // The battle is over and the mode shows its result itself (own replay, story).
    virtual void showResult(bool /*won*/) {}
    // The result popup of a reported local battle.
    enum EndPopup { EndWin, EndLose, EndWorldBoss, EndReplaySummary };
    virtual void showEndPopup(EndPopup /*popup*/) {}
    // The end report failed: offer to send it again (FightController::retryPveEnd) or to leave.
    virtual void showEndRetry(const std::string& /*message*/) {}
    // The live battle's state differs from the server's (fighter or side `index`, "AP" or "HP"):
    // the tip whose confirmation calls FightController::onSyncConfirmed.
    virtual void showOutOfSync(int /*index*/, const char* /*what*/) {}
    // The live battle's end popup.
    enum PvpResult { PvpWin, PvpLoss, PvpDraw, PvpPlainLoss };
    virtual void showPvpResult(PvpResult /*result*/) {}
    // The hint that points at the centre card when the player waits (shown or hidden).
    virtual void showGuideHint(bool /*shown*/) {}
    // The guide's pointer for its step: 11 the auto-fight box, 79 the centre card (lift it), 80
    // beside the centre card (swipe to the next), 81 the own action power.
    virtual void showGuidePointer(int /*step*/) {}
    // The auto-fight box shows the flag again (a click that changes nothing).
    virtual void showAutoFight(bool /*on*/) {}
};

// Plays fighter movements, by number (FighterMovement.h). Completions and frame events come back
// through FightController::onMovementComplete and FightController::onFrameEvent.
class IFighterAnimator {
  public:
    enum Loop { LoopOwn = -1, LoopOnce = 0, LoopForever = 1 };
    virtual ~IFighterAnimator() {}
    // False when the fighter has no such movement (nothing plays, nothing completes).
    virtual bool play(CCharacterData* /*fighter*/, FighterMovement /*movement*/, int /*loop*/) {
        return false;
    }
};

// The game server, as far as a battle talks to it.
class IBattleNetwork {
  public:
    virtual ~IBattleNetwork() {}
    virtual bool isConnecting() const { return false; }
    // A live action: card offset and flag (0 card, 64 snapshot, 128 end) with the flag's data.
    virtual void reqPvpAction(int /*cardOffset*/, int /*flag*/, const PvpActionData& /*data*/) {}
    // Asks for the state of the live battle (the answer comes to FightController::synPvpInfo).
    virtual void reqPvpSynInfo() {}
    virtual void sendHeartbeat() {}
    // The end report of a local battle (mode 0); a retry passes the same report again.
    virtual void reqPveEnd(const PveEndReport& /*report*/) {}
};

// The newbie guide, as far as a battle reads and reports its steps.
class IBattleGuide {
  public:
    virtual ~IBattleGuide() {}
    virtual bool isRunning() const { return false; }
    virtual int guideId() const { return 0; }
    virtual int currentStep() const { return 0; }
    virtual void doStep(int /*step*/, int /*flag*/) {}
    // The scripted story and the guide's lesson in it go on (the client code the script waits for).
    virtual void continueStory() {}
};

// The engine's global time scale (battle speed).
class IBattleClock {
  public:
    virtual ~IBattleClock() {}
    virtual void setTimeScale(float /*scale*/) {}
};

// A frame event's payload as the battle reads it, resolved once: a clock that replays the same
// armature texts (the headless animator) keeps one per event and hands it over instead of the text,
// so that nothing is compared or looked up by name while the battle runs.
struct BattleFrameEvent {
    enum Kind {
        Ignored,     // nothing reads it (empty, or no entries the executor acts on)
        ChanceCard,  // "begin": the chance card turns
        Buff,        // "buff": the effect table alone
        Timeline,    // timeline entries, as the executor read them (`parsed`)
        Text,        // read from its text at each event (an executor that resolves nothing)
    };
    Kind kind = Text;
    const std::string* text = nullptr;  // where the payload is kept (it outlives the battle)
    const void* parsed = nullptr;       // the executor's own reading, for Timeline
};

// Runs a played card's skill: targets, approach, animation, frame events, after-effects. It ends
// the action with FightController::doActionEnd once every fighter it moved is idle again.
class ISkillExecutor {
  public:
    virtual ~ISkillExecutor() {}
    virtual void startDoingSkill(FightController& battle, CCharacterData* actor, int skillId) = 0;
    // A frame event of a fighter's movement (the payload text).
    virtual void onFrameEvent(FightController& /*battle*/, CCharacterData* /*fighter*/,
                              const std::string& /*payload*/) {}
    // The payload read once for onResolvedFrameEvent; by default it goes on as text.
    virtual BattleFrameEvent resolveFrameEvent(const std::string& payload) const {
        return BattleFrameEvent{BattleFrameEvent::Text, &payload, nullptr};
    }
    // A frame event resolved by resolveFrameEvent: acts as its text would.
    virtual void onResolvedFrameEvent(FightController& battle, CCharacterData* fighter,
                                      const BattleFrameEvent& event) {
        if (event.text) onFrameEvent(battle, fighter, *event.text);
    }
    // The super-skill cut-in the executor asked the view for has ended.
    virtual void onCutInComplete(FightController& /*battle*/, CCharacterData* /*fighter*/) {}
    // A fighter's movement played to its end; true when the executor handled it.
    virtual bool onMovementComplete(FightController& /*battle*/, CCharacterData* /*fighter*/,
                                    FighterMovement /*movement*/) {
        return false;
    }
};
