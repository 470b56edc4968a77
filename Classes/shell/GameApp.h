// The application controller: start-up and the frame loop, the staged entering of the game world,
// scene changes and view jumps, popups, toasts and the waiting layer, battle set-up over the shared
// random sequence, local notifications, the purchase queries and tips, and leaving the game world.
// One object for the process, on the engine thread. The screens above the shell are reached through
// the factories registered here (the program registers them at start-up), never by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/app/shell/GameAppFacade.h"
#include "Classes/battle/model/FightSceneMode.h"
#include "Classes/ui/feedback/ToastMessageHost.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"

namespace eng {
class Action;
class Layer;
class Node;
class Scene;
class Scheduler;
class Texture2D;
}  // namespace eng
namespace tw {
namespace Kro {
class KroNetworkServiceEvent;
class KroPveBeginBattleInfo;
class KroPvpConfirmInfo;
class KroPvpSynInfo;
class KroPvpReplayData;
class KroWorldBossNofifyInfo;
}  // namespace Kro
}  // namespace tw
class BattleSetup;
class CCharacterData;
template <class T>
class TeamList;
class CommonUIS;
class FightSetup;
class KroNetworkHandler;
class PopBox;
class SaveDatas;
class SystemUpdateDispatcher;
class ShowMessageItem;
class ToastMessageLayer;
class UpdateListenerEvent;

// Full-screen scenes by id; other ids create nothing and are only recorded.
enum SCENE_ID {
    SCENE_NONE = 0,
    SCENE_LOGIN = 1,
    SCENE_MAIN_CITY = 2,
    SCENE_INSTANCE_MAP = 3,
    SCENE_FIGHT = 4,
    SCENE_BAG = 5,
    SCENE_HERO_LIST = 6,
    SCENE_CG = 7,
    SCENE_SMITHY = 8,
    SCENE_WORLD_BOSS = 10,
    SCENE_GUILD_INSTANCE = 11,
};

// The line-up row of PlayerDatas::m_lineUps a battle uses.
using FightMode = int;

class GameApp : public eng::Ref, public GameAppFacade, public AppShell, public ToastMessageHost {
  public:
    // ---- the screens above the shell (registered by the program) ----
    using SceneFactory = std::function<eng::Scene*()>;
    using FightSceneFactory = std::function<eng::Scene*(FightSceneMode mode)>;
    // Opens a view of the feature table (a popup on the running scene or a scene change).
    using ViewOpener = std::function<void(bool animate, bool replace)>;
    // What the shell asks of a running battle scene.
    struct FightSceneHooks {
        std::function<bool()> exists;  // a battle scene exists
        std::function<void()> onPause;
        std::function<void()> onResume;
        std::function<void(bool)> setAuto;  // automatic play on or off
    };
    static void setSceneFactory(SCENE_ID id, SceneFactory factory);
    static void setFightSceneFactory(FightSceneFactory factory);
    static void setFightSceneHooks(const FightSceneHooks& hooks);
    static void setViewOpener(unsigned view, ViewOpener opener);
    // The popups the shell opens itself, by kind.
    enum PopupKind {
        PopupHerosBar,
        PopupSign,
        PopupVip,
        PopupMail,
        PopupChat,
        PopupMissionList,  // arg: 0 main missions, 1 daily missions
        PopupStore,        // arg: the shop type (0 main, 5, 6)
        PopupFriend,
        PopupActivities,
        PopupArena,
        PopupArenaModes,  // the arena building's chooser: live, ranked, the mode not open yet
        PopupTrialRoom,
        PopupTrialHero,
        PopupGuild,
        PopupGuildSearch,
        PopupTour,
        PopupPvp,
        PopupMagneticField,
        PopupViewOpen,  // arg: what viewOpen was given (the player model gives the levels gained)
        PopupPurchaseGolds,
        PopupPurchaseEnergy,
        PopupFirstChargeTips,
        PopupPlayerUpgradeLevel,
        PopupSelectPlayer,      // arg: the FightMode of the battle that follows
        PopupHiddenShopOpened,  // arg: the shop type (2 smuggler, 3 black market)
        // The equipment screens; arg: the hero id (the equipment loading: hero id * 10 + slot).

        PopupSmithy,
        PopupEquipLoading,
        PopupSkillUpgrade,
        PopupGodWeapon,
        PopupEquipMerge,
        PopupItemSource,
        PopupItemDetail,
    };
    // Makes the popup (null when it cannot); `arg` is its one parameter, 0 for those without.
    using PopupFactory = std::function<PopBox*(int arg)>;
    static void setPopupFactory(PopupKind kind, PopupFactory factory);
    // The calls into the subsystems above the shell that are not screens (login controller,
    // campaign progress, guide, banner) are GameAppHooks (GameAppHooks.h).
    // Forgets every factory, hook and opener (tests).
    static void clearScreens();

    // ---- start-up and the frame loop (GameApp.cpp; initDone, onPause, onResume in AppDelegate.cpp) ----
    // The singleton; the first call creates and starts it. A call made during init answers the
    // same, partly started object.
    static GameApp* getInstance();
    // The instance or null, without creating one.
    static GameApp* peekInstance();
    // Drops the instance and what it made and installed, so that the next getInstance starts anew
    // (tests, and a host program that ends before its engine).
    static void destroyInstanceForTests();

    bool init();
    void initDone();
    void update(float dt);
    void onEnterGame() override;
    void onUpdateEnterGame(float dt);
    void imageAsyncCallback(eng::Texture2D* texture);
    void updateEnergy();
    void onPause();
    void onResume();
    void initRandom();
    // From a seed of the caller's (a program that must play the same every time); the game's own
    // start seeds from the clock.
    void initRandom(int64_t seed);
    std::string getVersion() const;
    void initGameWorld();
    void enterGameWorld() {}
    void onDispatchListener(eng::Ref* target, UpdateListenerEvent* event);
    // The staged entering: one step a frame up to kEnterSteps; the main city's images preloaded
    // one at a time (in this order) when the opening story is over.
    static constexpr int kEnterSteps = 50;
    static constexpr int kPreloadImageCount = 26;
    static const char* const kPreloadImages[kPreloadImageCount];
    // The running scene's z of the entering's waiting layer.
    static constexpr int kEnterWaitZ = 9000000;
    // Frames from a meal window until the activity list is asked for.
    static constexpr int kActivityRefreshFrames = 150;
    int getEnterStep() const { return m_enterStep; }
    int getPreloadIndex() const { return m_preloadIndex; }
    bool isEntering() const { return m_bEntering; }
    bool isPreloading() const { return m_bPreloading; }
    int getActivityRefreshFrames() const { return m_activityRefreshFrames; }

    // ---- scenes and view jumps (GameAppScenes.cpp) ----
    eng::Scene* gotoScene(SCENE_ID id, bool replace, bool fade);
    eng::Scene* gotoScene(eng::Scene* scene, SCENE_ID id, bool replace, bool fade);
    void gotoFight(FightSceneMode mode);
    void gobackScene();
    void gotoRootScene();
    void gobackToGameMainCityView() { gotoRootScene(); }
    static eng::Scene* getTopScene();
    int getLastSceneID() override;
    void setLastSceneIndex(int id, bool replaceTop);
    void waitForOneSecond();
    void waitFunction(float dt);
    bool jumpView(PlayerDatas::ViewFlag view, bool animate, bool replace);
    void returnLoginView() override;
    // The scene-change guard (g_isGoNextScene).
    static bool isGoNextScene();
    static void setGoNextScene(bool on);
    const eng::Vector<eng::Ref*>& getSceneIds() const { return m_sceneIds; }
    const eng::Vector<eng::Ref*>& getSceneHistory() const { return m_sceneHistory; }
    eng::Scene* getMainCityScene() const { return m_mainCityScene.get(); }
    // Tests: forgets the scene ids, the history and a pending return to the login scene.
    void resetScenesForTests();

    // ---- popups, toasts and the waiting layer (GameAppPopups.cpp) ----
    void showPopBox(PopBox* box, bool animate);
    void showPopBox(eng::Scene* scene, PopBox* box, bool animate);
    void viewOpen(int viewId) override;
    void showMessage(const std::string& text, int duration) override;
    void showMessageUIUpdate();
    void curMessageShowOver() override;
    void showWaiting(bool show, float delay) override;
    static void removeUnusedMemory();
    ToastMessageLayer* getCurToast() const { return m_curToast.get(); }
    size_t getToastQueueSize() const { return m_toastQueue.size(); }
    eng::Layer* getWaitLayer() const { return m_waitLayer.get(); }

    // ---- battle set-up and the shared random sequence (GameAppBattle.cpp) ----
    static void setSeed(int64_t seed);
    static int getRand(int n);
    static int getRandCount();
    void initPve();
    void resetBattleRound(unsigned wave);
    void initPveGeneric(tw::Kro::KroPveBeginBattleInfo* info, FightMode mode);
    void initPvp(tw::Kro::KroPvpConfirmInfo* info);
    void initPvpSynInfo(tw::Kro::KroPvpSynInfo* info);
    void initPvpReplay(tw::Kro::KroPvpReplayData* data, bool doubleHp);
    static void doEnd();
    static const int kMaxDeck;     // BattleSetup::kMaxDeck
    static const int kEnemyBases;  // BattleSetup::kEnemyBases
    int getDeckSize() const;
    const std::vector<int>& getDeck() const;
    int getWaveCount() const;
    // The teams are CCharacterData::Team (BattleSetup.h).
    TeamList<CCharacterData>& getOwnTeam();
    TeamList<CCharacterData>& getEnemyTeam();
    BattleSetup& getBattleSetup() { return *m_battle; }
    // What the battle scene starts its controller from, filled by the operations above.
    FightSetup& getFightSetup();

    // ---- notifications, purchase queries, tips, leaving the game world (GameAppNotify.cpp) ----
    static void initSetting();
    void notificationEnergyFull() override;
    void queryBuyGold(bool fromShop) override;
    void queryBuyEnergy() override;
    void queryBuyDiamond(bool fromShop) override;
    static void queryBuySkillPoint();
    void queryVipLvUp(unsigned vipLevel) override;
    void queryVip(const std::string& text) override;
    void queryBuyAutoFight();
    void tipNoLogin() override;
    void tipKickOff(const std::string& text) override;
    void tipNetworkReconnection(bool keepCommands) override;
    void showTip(int kind, const std::string& text) override;
    static void exitGameWorld();
    static void readyLogin();

    // ---- the rest of what the network handler and the model ask (GameApp.cpp) ----
    void onLoginNetCallback(int kind) override;
    void onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) override;
    void onLoginRegisterSuc(uint16_t value) override;
    void onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) override;
    void showDownloadView() override;
    void loadInstances() override;
    ChapterSectionItem* getInstanceSection(uint32_t sectionId) override;
    void showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) override;
    void showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) override;
    tw::Kro::KroPlayerInfo* getKroPlayerInfo() override;
    void sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) override;
    void showAwardItems(const std::string& title, const std::string& second,
                        const std::vector<tw::Kro::KroMailAttachment>& rewards) override;
    void setStatisticsPlayerData(PlayerDatas* player) override;

  private:
    GameApp();
    ~GameApp() override;

    // ---- start-up and entering (GameApp.cpp) ----
    int32_t m_enterStep = 0;
    int32_t m_preloadIndex = 0;
    bool m_bEntering = false;
    bool m_bPreloading = false;
    bool m_bMealNoon = false;
    bool m_bMealEvening = false;
    bool m_bMealNight = false;
    int32_t m_activityRefreshFrames = -1;
    eng::Layer* m_enterWaitLayer = nullptr;
    eng::Scheduler* m_scheduler = nullptr;
    // The services start-up makes and keeps for the process (dropped only for tests).
    std::unique_ptr<KroNetworkHandler> m_handler;
    std::unique_ptr<SystemUpdateDispatcher> m_bus;
    std::unique_ptr<SaveDatas> m_saves;
    eng::RefPtr<CommonUIS> m_commonUi;
    tw::Ref<PlayerDatas> m_player;
    // The world-boss record the countdowns last ran on, and whether its information was asked for.
    tw::Ref<tw::Kro::KroWorldBossNofifyInfo> m_bossRecord;
    bool m_bossInfoAsked = false;
    void finishEntering();
    void startPreload();
    void updateMapRecruitment();
    void updateWorldBoss();
    void performEnterStep(int step);

    // ---- scenes (GameAppScenes.cpp) ----
    void armSceneGuard();
    void returnLoginNow();
    void openPopup(PopupKind kind, int arg, bool animate);
    // Held: view jumps show missions on it after it has been left.
    eng::RefPtr<eng::Scene> m_mainCityScene;
    eng::Vector<eng::Ref*> m_sceneIds;
    eng::Vector<eng::Ref*> m_sceneHistory;
    // The deferred return to the login scene while it waits for its action update.
    eng::RefPtr<eng::Action> m_returnLoginAction;

    // ---- popups and toasts (GameAppPopups.cpp) ----
    eng::RefPtr<ToastMessageLayer> m_curToast;
    eng::Vector<ShowMessageItem*> m_toastQueue;
    eng::RefPtr<eng::Layer> m_waitLayer;

    // ---- battle set-up (GameAppBattle.cpp) ----
    std::unique_ptr<BattleSetup> m_battle;
};
