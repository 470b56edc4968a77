// The battle layer: the visible side of a running battle. It builds the widget tree of
// "FightSceneUI.csb" for the kind of battle, loads the battle's armature files behind a waiting
// layer, places every fighter as an armature on its slot, shows the HUD and the card strip, and
// drives the battle controller each frame. It is the controller's view (IBattleView), plays the
// fighters' movements on their armatures (IFighterAnimator) and carries the battle speed into the
// engine's time scale (IBattleClock). Popups are opened only through BattlePopups::installed().
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/battle/controller/BattlePorts.h"
#include "Classes/battle/controller/FightController.h"
#include "Classes/battle/controller/FightSetup.h"
#include "Classes/battle/scene/BattleSightings.h"
#include "Classes/battle/scene/CardStrip.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/Widget.h"

class CActionCardSprite;
class PopBox;
class TouchTip;
class CHpProgress;
class CSkill;
class CSkillEffect;
class GuideStep;
class GameApp;
namespace tw {
namespace Kro {
class KroPvpSynInfo;
}
}  // namespace tw
namespace eng {
class Armature;
class Bone;
class ProgressTimer;
class Scene;
namespace ui {
class Widget;
}
}  // namespace eng

class FightScene : public eng::Layer, public IBattleView, public IFighterAnimator, public IBattleClock {
  public:
    static constexpr int kBackgrounds = 21;
    static constexpr int kSlots = 6;
    static constexpr int kEnergyBlocks = 9;
    static constexpr int kStripCards = 16;  // sprites made ahead of the free card (and one more)
    static constexpr int kWaitZ = 9000000;
    static constexpr int kCheckBoxZ = 9999;
    static constexpr int kEnergyZ = 1513;
    static constexpr int kTouchLayerZ = 1512;
    static constexpr int kFighterTagBase = 100;
    static constexpr int kBossHeroId = 500;
    static constexpr int kBossSlot = 4;
    // The stage kinds the view tells apart.
    static const char* const kLayout;
    static const char* const kSharedFighterFile;
    static const char* const kFightMusic;
    static const char* const kGiveUpQuery;
    static const char* const kActionPowerTipLayout;
    static const char* const kOutOfSyncTip;
    static const char* const kLiveOverToast;

    // A base scene holding a new battle layer; the scene stays empty when the layer cannot start.
    static eng::Scene* createScene(FightSceneMode mode);
    // The most recent battle layer (read only while the battle scene runs).
    static FightScene* getInstance() { return s_instance; }

    virtual bool init(FightSceneMode mode);
    std::string getDescription() const override { return "FightScene"; }

    FightController* controller() const { return m_controller.get(); }
    FightSetup& setup() { return m_setup; }
    eng::ui::Widget* root() const { return m_root; }
    int backgroundNumber() const { return m_background; }
    const CardStrip& strip() const { return m_strip; }
    // Nothing loaded yet, files in flight, or the battle started.
    bool isLoaded() const { return m_loadStep == kLoadDone; }
    const std::vector<std::string>& armatureFiles() const { return m_armFiles; }
    // The display of a placed fighter (its main armature), or null.
    eng::Armature* armatureOf(const CCharacterData* fighter) const;
    // The card layer's effect of the cards 3045 to 3048 ("b2027", its bones showing the card),
    // shown as the fighter plays the card's movement; null for other cards or without its file.
    eng::Armature* addCardLayerEffect(CCharacterData* fighter, int skillId);
    // The fighter's card (the shared card armature "p000", a boss's "p000boss"), or null.
    eng::Armature* cardOf(const CCharacterData* fighter) const;
    // The slot a fighter's display stands on: its seat on its side, a boss the middle of side 1.
    static int slotOf(const CCharacterData* fighter);
    const eng::Vec2& slotPoint(int slot) const { return m_slots[slot < 0 || slot >= kSlots ? 0 : slot]; }
    // Both armatures of the fighter take the z-order.
    void setZOrder(const CCharacterData* fighter, int z);
    // A bone of the armature shows display `index` when it has that many.
    static void changeCardBg(eng::Armature* armature, const std::string& boneName, int index);
    bool bossShown() const { return m_bossShown; }
    CHpProgress* hpBarOf(const CCharacterData* fighter) const;
    const std::vector<CActionCardSprite*>& cards() const { return m_cards; }
    static const char* const kHpNumberLayout;
    // A flying number over the fighter: the change with its sign ("+120", "-75", "0").
    void addHpEffect(const CCharacterData* fighter, int value, int kind);
    static std::string hpEffectText(int value);
    // What the battle has shown so far, by kind.
    const BattleSightings& sightings() const { return m_seen; }
    BattleSightings& sightings() { return m_seen; }
    // The card now carrying the centre glow, or null.
    CActionCardSprite* glowingCard() const { return m_glowCard; }

    // ---- the shell's hooks ----
    void onAppPause();
    void onAppResume();
    void setAutoPlay(bool on);

    // ---- IBattleView ----
    void onStateEntered(int state) override;
    void setTime(int seconds) override;
    void setRound(int wave, int waveCount) override;
    void refreshActionPower() override;
    void rollStrip(int steps, float seconds) override;
    void refreshStrip(int freeIndex, int centreIndex, int pages) override;
    void showCardsLeft(int count) override;
    void showActionPoint(int side, int value) override;
    void showRoundBanner(int wave) override;
    void showGuideHint(bool shown) override;
    void showAutoFight(bool on) override;
    bool showDialog(const std::string& text) override;
    void showResult(bool won) override;
    void showEndPopup(EndPopup popup) override;
    void showEndRetry(const std::string& message) override;
    void showPvpResult(PvpResult result) override;
    void showOutOfSync(int index, const char* what) override;
    void showGuidePointer(int step) override;
    void addSkillEffect(CCharacterData* fighter, int code, const CSkill* skill) override;
    void addBuffEffect(CCharacterData* fighter) override;
    bool showSuperSkill(CCharacterData* fighter) override;
    bool showChanceCard(int kind) override;
    void showChanceCardEffect(CCharacterData* fighter, int kind) override;
    bool showCardUnlock(unsigned cardId) override;
    // A turn that times out lets go of a held strip: true when a drag or lift was in progress.
    bool releaseStripTouch() override;
    bool isStripAtRest() const override;
    // ---- IFighterAnimator ----
    bool play(CCharacterData* fighter, FighterMovement movement, int loop) override;
    // The same by name (the story's own movements, the hit reactions of the cards).
    bool play(CCharacterData* fighter, const std::string& movement, int loop);
    // ---- IBattleClock ----
    void setTimeScale(float scale) override;

    // ---- HUD ----
    void setCoin(int n) override;
    void setBox(int n) override;
    void initActionPowerView();
    void setActionPower();
    void updateActionPower();
    // One block's burst: the block `index` (from 0) of the side's row, in the side's colour.
    void addActionEffect(int side, int index);
    // An armature of `name` (its file name + ".csb") on the parent that goes, with its file, when
    // its movement ends; null without the file.
    eng::Armature* playOnce(const std::string& name, eng::Node* parent, const eng::Vec2& at, int z);
    // The press-and-hold tip of the action-power bar: the side's power and what a round brings back.
    eng::Node* makeActionPowerTip();
    void onClickCheckBox(eng::Ref* sender, eng::ui::CheckBox::EventType event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType event);
    // The two-digit seconds text of the turn time.
    static std::string timeText(int seconds);
    // The animation file of a fighter: its own, else the package's shared fighter, else "".
    static std::string fighterArmatureFile(const CCharacterData* fighter);
    // Blocks lit for an action-power value (thousandths), at most the nine in the layout.
    static int litBlocks(int actionPower);

    // ---- strip ----
    void initScroll(bool slideIn);
    // The fan's geometry for a card at x: height, scale, angle (at its point) and face opacity.
    static float getActionCardY(float x);
    static float getActionCardScale(float x);
    static float getActionCardAngle(const eng::Vec2& p);
    static int getActionCardAlpha(float x);
    // The whole action points of a side: the pages its strip may swipe.
    static int getActionCardScrollNum(const __CBattleTeam* team);
    // Visibility follows the layout (updateActionCardPostion); nothing more to do.
    void updateActionCardVisible();
    bool onStripTouchBegan(const eng::Vec2& point);
    void onStripTouchMoved(const eng::Vec2& point);
    void onStripTouchEnded();

    // ---- effects (FightSceneEffects.cpp) ----
    // An effect armature on "cardlayer" that goes when its movement ends; null without its file.
    eng::Armature* addArmEffect(const std::string& name, const eng::Vec2& at, float scale, int loop,
                                int index);
    eng::Armature* addArmEffect(const CCharacterData* fighter, const std::string& name,
                                const eng::Vec2& offset, float scale, int loop);
    // The skill's reaction and hit effect on a target (kind 0 both, 1 reaction, 2 effect).
    void playHitEffect(CCharacterData* target, CCharacterData* attacker, hitEffectType kind) override;
    // A frame event of a fighter's timeline: the rules hear it first, then the screen shows it.
    void onFighterFrameEvent(CCharacterData* fighter, const std::string& payload);
    // The screen side of a fighter's frame event: hit effects, flash, shake, rotation, sounds.
    void showFrameEffects(CCharacterData* fighter, const std::string& payload);
    // The entries of a timeline event as the screen reads them.
    struct HitEntry {
        std::string injury, effect, screenEffect;  // "inj", "ef", "aef"
        eng::Vec2 effectOffset;                    // "efx", "efy"
        float effectScale = 0;                     // "efs" / 100
        eng::Vec2 screenAt;                        // "apx", "apy" (percent)
        float screenScale = 1;                     // "aps" / 100, 1 when 0
    };
    struct FlashEntry {
        std::string colour;  // "col"
        int from = 0, inMs = 0, held = 0, holdMs = 0, outMs = 0,
            to = 0;  // "fin" "in" "tin" "wt" "out" "tout"
    };
    void doHit(CCharacterData* fighter, const HitEntry& hit);
    void doFlash(CCharacterData* fighter, const FlashEntry& flash);
    // The whole battle layer shakes; at its end it is put back in place.
    void doShake(float seconds, float x, float y);
    void onShakeEnd();
    // The background swings `swings` times (1 to 4, else once), each smaller than the one before.
    void doRotate(float angle, int swings);
    // The press-and-hold tip of a fighter: its job and one line per live buff.
    eng::Node* makeStatusTip(CCharacterData* fighter);
    // The buff icons a fighter shows, in the order they came.
    std::vector<eng::Node*> buffIconsOf(const CCharacterData* fighter) const;
    // The dropped card waiting to be collected ("Button_getCard"), and collecting it.
    void addGetCardEff(int cardId);
    // The trace of the card the battle takes: a burst where a lifted card was let go, else the
    // card rising and fading.
    void addCardEffect(CActionCardSprite* card);
    void onClickGetCard(eng::Node* card);
    // The card reward popup shows the card in its "Image_card", centred.
    void putRewardCard(eng::Node* box, int cardId);
    static const char* const kCutInLayout;
    static const char* const kStatusTipLayout;

  protected:
    FightScene();
    ~FightScene() override;

    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // ---- construction (FightScene.cpp) ----
    bool loadLayout();
    void initView();
    void initPanels();
    void loadBgEffect();
    // The stage's background number, or 0 when the stage names none that exists.
    int stageBackground() const;
    void addArmResNames(const std::string& name);
    void cleanArmRes();
    // Takes the battle's hold of the shared card file (once), let go in cleanArmRes.
    void holdCardFile();
    void initLoadingRes();
    void updateLoadingRes();
    void loadArmatureRoleCallBack(float percent);
    void startBattle();
    eng::ui::Widget* find(const std::string& name, eng::Node* under = nullptr) const;
    eng::ui::Widget* findPath(const std::string& parent, const std::string& name) const;

    // ---- fighters (FightSceneFighters.cpp) ----
    void addRoleArmature(CCharacterData* fighter, int slot, bool hpVisible);
    void placeFighters();
    void removeDisplay(const CCharacterData* fighter);
    void refreshHpBars();
    // The fighter's status tip on its slot (on), or none (off: a fallen fighter has no buffs).
    void setTouchBuff(CCharacterData* fighter, bool on);
    // The font kind of a change of hit points: healing, poison, or how the running skill's blow landed.
    int hpKindOf(const CCharacterData* fighter, int delta) const;
    // The last fighter of a side fell: the final blow slows the battle and shows the KO.
    void checkFinalBlow(int side);

    // A fighter's movement played to its end (the controller hears of it here).
    virtual void onFighterMovementComplete(CCharacterData* fighter, const std::string& movement);

    // ---- strip (FightSceneStrip.cpp) ----
    void initActionCard(int n);
    void updateScrollPage(int first, int span);
    void updateStrip(float dt);
    void updateActionCardPostion();
    void updateActionCardShadow();
    // The centre card's glow in its frame colour; made once after loading, moved from card to card.
    void createCardEffects();
    void playActionCardEffect(CActionCardSprite* card);
    void stopActionCardEffect();
    CActionCardSprite* centreCard() const;

    void showSkillBanner(CCharacterData* fighter, const CSkill* skill);
    void addBuffIcon(CCharacterData* fighter, const CSkillEffect* buff, int iconIndex);
    void addBuffArm(CCharacterData* fighter, const CSkillEffect* buff, const std::string& name, int zOrder);
    // Buffs that left their fighter take their icons and armatures with them.
    void sweepBuffs();
    // The fighter's icons, in the order they came, one under the other below its HP bar.
    void updateBuffIconPosition(const CCharacterData* fighter);
    void showTargetArrows(const CActionCardSprite* card);
    void clearTargetArrows();
    void addStatusTip(CCharacterData* fighter, eng::Armature* armature);
    void playSound(const std::string& path);

    // ---- the end (FightSceneHud.cpp) ----
    void openPopup(const char* what, const std::function<PopBox*(FightController&)>& make,
                   bool animate = true);
    // ---- the guide (FightSceneGuide.cpp) ----
    // Listens to the newbie guide's steps; the story's subclass takes its own guide.
    virtual void listenToGuide();
    // A step of the guide reached the battle (its finger not yet shown).
    void onGuideStep(GuideStep* step, bool hidden);
    void stopListeningToGuide();
    // ---- the live battle (FightSceneLive.cpp) ----
    void showSyncFailed(const std::string& message);
    void fillPlayerBlock(eng::ui::Widget* block, unsigned level, const std::string& name, int head);
    // Leaves the battle for the screen before it, with a toast when one is given.
    void leaveLiveBattle(const char* toast);
    // The opponent's header of the two-player panel from the server's state.
    void showOpponent(const tw::Kro::KroPvpSynInfo& state);
    void showGiveUpQuery();
    // The pause menu over the battle, which holds until the menu lets it go on.
    void showPauseMenu();

    static FightScene* s_instance;

    FightSceneMode m_mode = FightModeNormal;
    GameApp* m_app = nullptr;
    FightSetup m_setup;
    std::vector<FightData> m_ownRecord;
    std::unique_ptr<ISkillExecutor> m_executor;
    std::unique_ptr<IBattleNetwork> m_network;
    std::unique_ptr<IBattleGuide> m_guide;
    std::unique_ptr<FightController> m_controller;

    eng::ui::Widget* m_root = nullptr;
    eng::Vec2 m_slots[kSlots];
    int m_background = 1;
    eng::ProgressTimer* m_turnBar = nullptr;
    eng::ui::Widget* m_cardsLeftLabel = nullptr;
    eng::ui::CheckBox* m_autoBox = nullptr;
    bool m_timePulsing = false;
    eng::RefPtr<TouchTip> m_energyTip;

    // Loading.
    enum { kLoadCreateWait = 0, kLoadStart = 1, kLoadWaiting = 2, kLoadDone = 3 };
    std::vector<std::string> m_armFiles;
    bool m_holdsCardFile = false;  // a hold of the shared card file, let go with the other files
    std::vector<std::string> m_loadQueue;
    int m_loadStep = kLoadCreateWait;
    size_t m_filesLoaded = 0;
    eng::RefPtr<eng::Node> m_waitLayer;
    bool m_entered = false;

    // Fighters: the main armature and HP bar of each placed fighter.
    struct Display {
        CCharacterData* fighter = nullptr;
        eng::Armature* armature = nullptr;
        eng::Armature* card = nullptr;   // the second armature: the fighter's card
        eng::Armature* light = nullptr;  // a boss's light
        int slot = 0;
        CHpProgress* hpBar = nullptr;
        eng::ui::Widget* touch = nullptr;  // carries the status tip
        int shownHp = 0;                   // the hit points the bar and the numbers last showed
    };
    std::vector<Display> m_displays;
    bool m_bossShown = false;
    eng::Armature* m_guideHint = nullptr;  // child of the strip container, made on first use
    // The display takes another slot (a line shuffle).
    void moveToSlot(Display& d, int slot);
    // The attacker's display walks up to its first target, or back to its slot.
    void walk(CCharacterData* fighter, bool out);
    // What a live buff shows: its icon, or the bone it hangs on the fighter.
    struct ShownBuff {
        CCharacterData* fighter = nullptr;
        // Held while shown, so that a buff copy made again for a later buff (or memory given to
        // one) is never taken for this one.
        tw::Ref<CSkillEffect> buff;
        eng::Node* icon = nullptr;
        eng::Bone* bone = nullptr;
        eng::Bone* cardBone = nullptr;  // the same on the fighter's card
    };
    std::vector<ShownBuff> m_shownBuffs;
    std::vector<eng::RefPtr<TouchTip>> m_statusTips;
    int m_banners[kSlots] = {0, 0, 0, 0, 0, 0};
    eng::ui::Widget* m_cutIn = nullptr;
    std::vector<eng::Node*> m_targetMarks;
    bool m_knockOutShown = false;
    BattleSightings m_seen;
    bool m_playedByTouch = false;
    bool m_rebuildStrip = false;            // the next refresh deals the strip again from the deck
    eng::Armature* m_touchBurst = nullptr;  // child of the strip container, made on first use
    GuideStep* m_guideStep = nullptr;       // the step being offered (only while the guide offers it)

    // Strip.
    CardStrip m_strip;
    eng::ui::Widget* m_stripContainer = nullptr;
    std::vector<CActionCardSprite*> m_cards;  // children of the container
    std::vector<eng::RefPtr<eng::Armature>> m_cardEffects;
    CActionCardSprite* m_glowCard = nullptr;
    int m_nextDeckIndex = 0;
};
