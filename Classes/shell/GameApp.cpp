// Start-up, the frame loop and the staged entering of the game world.
#include "Classes/shell/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/PlayerFormationData.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/AppstoreRechargeOrders.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroFileService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/BattleSetup.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/feedback/KroButton.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "framework/core/Time.h"
#include "framework/io/FileSystem.h"
#include "platform/engine/actions/Action.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/TextureCache.h"
#include "platform/engine/scene/Scene.h"

namespace {

GameApp* __gameApp = nullptr;

// Timer keys on the engine's scheduler (the target is the GameApp).
const char* const kPlayerCountdownKey = "PlayerDatas::countdown";
const char* const kBagUpdateKey = "BagItems::update";
const float kPlayerCountdownInterval = 1.0f;
const float kBagUpdateInterval = 0.1f;

// Guide types the entering asks about: the friend-request prompt and the opening story.
const int kGuideFriendRequests = 35;
const int kGuideOpeningStory = 32;

// The version shown on the login scene: 1.1.28, the data version and the build 9.
const int kVersionMajor = 1;
const int kVersionMinor = 1;
const int kVersionPatch = 28;
const int kVersionBuild = 9;

// Wait layer delay of the friend-request query.
const float kWaitDelay = 1.0f;

// The meal windows (local hours) that make the energy-meal activity appear.
const int kNoonFrom = 12, kNoonTo = 14, kEveningFrom = 18, kEveningTo = 20, kNightFrom = 21;
const int kNoonPassed = 15;

// The roster: made (it becomes the singleton, replacing one left over) and filled with every
// playable hero.
void createRoster() { Characters::create(); }

int localHour(int64_t millis) {
    const time_t seconds = static_cast<time_t>(millis / 1000);
    struct tm local;
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_hour;
}

}  // namespace

const char* const GameApp::kPreloadImages[GameApp::kPreloadImageCount] = {
    "MianScene/equipment-empty.png",
    "zhujiemian/bg-back-2.png",
    "zhujiemian/bg-back-1.jpg",
    "zhujiemian/blank.png",
    "zhujiemian/fj.png",
    "zhujiemian/jy.png",
    "zhujiemian/chuan.png",
    "zhujiemian/main_icon_jianzhu2.png",
    "zhujiemian/main_icon_jianzhu.png",
    "zhujiemian/bg02.png",
    "zhujiemian/bg03.png",
    "zhujiemian/bg04.png",
    "zhujiemian/yazi.png",
    "common/redspot.png",
    "zhujiemian/bg-front-12.png",
    "zhujiemian/bg-front-11.png",
    "zhujiemian/bg-front-10.png",
    "zhujiemian/bg-front-9.png",
    "zhujiemian/bg-front-8.png",
    "zhujiemian/bg-front-7.png",
    "zhujiemian/bg-front-6.png",
    "zhujiemian/bg-front-5.png",
    "zhujiemian/bg-front-4.png",
    "zhujiemian/bg-front-3.png",
    "zhujiemian/bg-front-2.png",
    "zhujiemian/bg-front-1.png",
};

GameApp::GameApp() : m_battle(std::make_unique<BattleSetup>()) {}

GameApp::~GameApp() {
    if (m_scheduler && eng::Director::hasInstance() &&
        eng::Director::getInstance()->getScheduler() == m_scheduler) {
        m_scheduler->unscheduleAllForTarget(this);
    }
    if (eng::Director::hasInstance()) {
        // A preload still in flight must not call back into a freed object.
        for (const char* path : kPreloadImages)
            eng::Director::getInstance()->getTextureCache()->unbindImageAsync(path);
    }
    if (m_bus) m_bus->removeListenerByTarget(this);
    if (AppShell::get() == this) AppShell::set(nullptr);
    if (ToastMessageHost::get() == this) ToastMessageHost::set(nullptr);
    if (m_handler && KroChannelService::getHost() == m_handler.get()) KroChannelService::setHost(nullptr);
    // The models of the game world, then the services, the bus last (the others leave it).
    BagItems::destroy();
    ChatMessages::destroy();
    m_player = nullptr;
    m_bossRecord = nullptr;
    m_handler.reset();
    m_commonUi = nullptr;
    m_saves.reset();
    m_bus.reset();
}

GameApp* GameApp::getInstance() {
    if (!__gameApp) {
        // Stored before init, so that what init calls finds this object.
        __gameApp = new GameApp();
        __gameApp->init();
    }
    return __gameApp;
}

GameApp* GameApp::peekInstance() { return __gameApp; }

void GameApp::destroyInstanceForTests() {
    GameApp* app = __gameApp;
    __gameApp = nullptr;
    if (app) app->release();
}

bool GameApp::init() {
    m_mainCityScene = nullptr;
    m_sceneIds.clear();
    m_toastQueue.reserve(5);

    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    const std::string resources = writable + "Resources";
    const std::string publish = writable + "Resources/publish";
    const std::string dat = writable + "Resources/dat";
    // Downloaded files come before the packaged ones.
    files->addSearchPath("publish");
    if (!writable.empty()) {
        files->addSearchPath(publish, true);
        files->addSearchPath(resources, true);
        for (const std::string& dir : {resources, publish, dat})
            KroFileService::getInstance()->createDIR(dir);
    } else {
        // Without a writable folder the names would be relative: folders made wherever the
        // program runs, and searched inside the package.
        Tools::LOG("GameApp::init no writable folder: no downloaded files");
    }

    tw::RegisterVFSProtocolProvider();
    tw::RegisterResourceProtocolProvider();
    tw::RegisterFileProtocolProvider();

    m_handler.reset(new KroNetworkHandler(this));
    // The player's own fighters read the logged-in player's field and roster.
    CCharacterData::setDefaultPlayerData(PlayerFormationData::get());
    // The handler answers the channel service unless the program installed a host of its own.
    KroChannelHost* host = KroChannelService::getHost();
    KroChannelService::setHost(nullptr);
    if (host == KroChannelService::getHost()) host = m_handler.get();
    KroChannelService::setHost(host);
    GameSourceDatas::readVersion();
    m_bus.reset(new SystemUpdateDispatcher());
    m_saves.reset(new SaveDatas());
    m_commonUi = eng::RefPtr<CommonUIS>(new CommonUIS());
    m_commonUi->release();  // the RefPtr keeps the one reference
    m_saves->readSettingData();
    if (SettingData* settings = m_saves->m_settingData) {
        SoundService::getInstance()->setMusicEnable(settings->m_bMusic);
        SoundService::getInstance()->setEffectEnable(settings->m_bSound);
    }
    AppShell::set(this);
    ToastMessageHost::set(this);
    KroButton::installInLayouts();

    m_scheduler = eng::Director::getInstance()->getScheduler();
    m_scheduler->scheduleUpdate(this, 0, false);
    initRandom();

    // Made now, not on entering: its listeners must hear the pushes that come before.
    m_player = tw::Ref<PlayerDatas>(new PlayerDatas());
    m_scheduler->schedule(
        [](float dt) {
            if (PlayerDatas* player = PlayerDatas::getInstance()) player->countdown(dt);
        },
        this, kPlayerCountdownInterval, false, kPlayerCountdownKey);
    KroUI::addShader();
    initDone();
    return true;
}

void GameApp::initRandom() { initRandom(tw::GetCurrentTimeMillis()); }

void GameApp::initRandom(int64_t seed) {
    // The sequence logs "setSeed : %lld" itself.
    BattleRandom::shared().setSeed(seed);
    // Tools::getRand draws from the C library's 48-bit generator.
    srand48(static_cast<long>(seed & 0xffffffffLL));
}

std::string GameApp::getVersion() const {
    const unsigned data = m_handler ? m_handler->getDataVersion() : GameSourceDatas::getDataVersion();
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d(%u.%d)", kVersionMajor, kVersionMinor, kVersionPatch, data,
                  kVersionBuild);
    return text;
}

void GameApp::update(float dt) {
    updateEnergy();
    showMessageUIUpdate();
    onUpdateEnterGame(dt);
    updateMapRecruitment();
    updateWorldBoss();
}

void GameApp::updateEnergy() {
    if (m_activityRefreshFrames >= 1) {
        --m_activityRefreshFrames;
        if (m_activityRefreshFrames == 0 && !GameAppHooks::activitiesViewOpen() && m_handler &&
            !m_handler->isConnecting()) {
            m_handler->onReqGetActivityList();
        }
    }
    if (!m_bMealNoon && !m_bMealEvening && !m_bMealNight) return;
    if (!m_handler || !m_handler->getKroNetworkService()->IsConnectedToGameServer()) return;
    const int hour = localHour(tw::GetCurrentTimeMillis());
    if (hour >= kNoonFrom && hour <= kNoonTo && m_bMealNoon) {
        m_activityRefreshFrames = kActivityRefreshFrames;
        m_bMealNoon = false;
    } else if (hour >= kEveningFrom && hour <= kEveningTo && m_bMealEvening) {
        m_activityRefreshFrames = kActivityRefreshFrames;
        m_bMealEvening = false;
    } else if (hour >= kNightFrom && m_bMealNight) {
        m_activityRefreshFrames = kActivityRefreshFrames;
        m_bMealNight = false;
    } else if (hour >= kNoonPassed) {
        // Windows that have passed go without a refresh.
        m_bMealNoon = false;
        if (hour >= kNightFrom) m_bMealEvening = false;
    }
}

void GameApp::updateMapRecruitment() {
    tw::Kro::KroPlayerInfo* info = getKroPlayerInfo();
    if (!info || info->recruitCountdownMs <= 0) return;
    const int64_t now = tw::GetCurrentTimeMillis();
    info->recruitCountdownMs += static_cast<int64_t>(info->countdownBaseMs) - now;
    info->countdownBaseMs = static_cast<uint64_t>(now);
    m_bus->dispatchListener(kUpdateMapRecruitTick);
}

// The record keeps both countdowns from one reference time. It moves in every frame in which
// either countdown runs, so each shrinks by the time that really passed (a cooldown running alone
// would otherwise lose the whole time since the phase last ticked, every frame). The information
// is asked for once per record: the reply brings a new one.
void GameApp::updateWorldBoss() {
    const tw::Ref<tw::Kro::KroWorldBossNofifyInfo>& record = m_handler->getWorldBossNotice();
    if (record.Get() != m_bossRecord.Get()) {
        m_bossRecord = record;
        m_bossInfoAsked = false;
    }
    if (!record) return;
    const int64_t now = tw::GetCurrentTimeMillis();
    const int64_t elapsed = now - static_cast<int64_t>(record->countdownBaseMs);
    // The countdowns are signed: one that ran past 0 stays below it.
    int64_t phase = static_cast<int64_t>(record->timeLeftMs);
    int64_t cooldown = static_cast<int64_t>(record->cooldownMs);
    bool phaseTicked = false, ranOut = false, cooldownTicked = false;
    if (phase > 0) {
        phase -= elapsed;
        phaseTicked = true;
        ranOut = phase <= 0;
        record->timeLeftMs = static_cast<uint64_t>(phase);
    }
    if (cooldown > 0) {
        cooldown -= elapsed;
        cooldownTicked = true;
        ranOut = ranOut || cooldown <= 0;
        record->cooldownMs = static_cast<uint64_t>(cooldown);
    }
    if (phaseTicked || cooldownTicked) record->countdownBaseMs = static_cast<uint64_t>(now);
    if (phaseTicked) m_bus->dispatchListener(kUpdateWorldBossTick);
    if (ranOut && !m_bossInfoAsked) {
        m_bossInfoAsked = true;
        m_handler->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerWorldBossGetInfoCommand()),
            false, kWaitDelay);
    }
}

void GameApp::onEnterGame() {
    m_saves->writeServerId();
    // A preload of an earlier entering calls back no more.
    if (m_bPreloading && m_preloadIndex < kPreloadImageCount)
        eng::Director::getInstance()->getTextureCache()->unbindImageAsync(kPreloadImages[m_preloadIndex]);
    m_bEntering = true;
    m_enterStep = 0;
    m_bPreloading = false;
    m_preloadIndex = 0;
}

void GameApp::onUpdateEnterGame(float) {
    if (!m_bEntering || m_bPreloading) return;
    if (m_enterStep >= kEnterSteps) {
        finishEntering();
        return;
    }
    const int step = m_enterStep;
    performEnterStep(step);
    // Step 40 may have ended the entering or started the preload, which sets the counter itself.
    if (m_enterStep == step) m_enterStep = step + 1;
}

void GameApp::finishEntering() {
    m_bEntering = false;
    if (GameAppHooks::loginControllerExists() && GameAppHooks::get().login.onLogin) {
        GameAppHooks::get().login.onLogin(getKroPlayerInfo());
    }
}

void GameApp::performEnterStep(int step) {
    using namespace tw::Kro;
    auto send = [this](KroGameServerCommand* command, bool wait) {
        m_handler->SendCommand(tw::Ref<KroGameServerCommand>(command), wait, kWaitDelay);
    };
    switch (step) {
        case 1: {
            eng::Layer* layer = KroUI::netWaittingLayerCreate();
            eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
            // Kept only while a scene holds it: the release pool takes an unshown one.
            m_enterWaitLayer = nullptr;
            if (layer && scene) {
                scene->addChild(layer, kEnterWaitZ);
                m_enterWaitLayer = layer;
            }
            break;
        }
        case 2:
            m_commonUi->loadRes();
            break;
        case 3:
            GameSourceDatas::loadSourceDatas();
            if (GameAppHooks::get().campaign.create) GameAppHooks::get().campaign.create();
            break;
        case 4:
            BagItems::getInstance();
            ChatMessages::getInstance();
            m_scheduler->schedule(
                [](float dt) {
                    if (BagItems* bag = BagItems::peekInstance()) bag->update(dt);
                },
                this, kBagUpdateInterval, false, kBagUpdateKey);
            break;
        case 5:
            createRoster();
            break;
        case 6:
            m_bus->dispatchListener(kUpdatePlayerInfo);
            m_bus->dispatchListener(kUpdateRebuildBag);
            m_bus->dispatchListener(kUpdateRebuildRoster);
            break;
        case 7:
            m_saves->readBattleCharacters();
            m_saves->readGamePlayerData();
            break;
        case 8:
            loadInstances();
            if (GameAppHooks::get().guide.load) GameAppHooks::get().guide.load();
            initSetting();
            break;
        case 9:
            m_handler->onReqGetRouletteList(false);
            break;
        case 10:
            m_handler->onReqSignList();
            break;
        case 12:
            m_handler->getStoreOrders().checkOrder();
            break;
        case 15:
            m_handler->onReqMailList();
            break;
        case 18:
            if (!GameAppHooks::guideOver(kGuideFriendRequests))
                send(new KroGameServerGetFriendRequestsCommand(0), true);
            break;
        case 20:
            send(new KroGameServerGetStarInChapterCommand(0), false);
            send(new KroGameServerGetStarInChapterCommand(1), false);
            break;
        case 25:
            send(new KroGameServerGetChapterBoxCommand(), false);
            break;
        case 30:
            send(new KroGameServerGetLineUpCommand(), false);
            break;
        case 35:
            m_bus->dispatchListener(kUpdateRedDot);
            if (KroChannelService* channel = KroChannelService::getInstance()) channel->onEnterGame();
            StatisticsService::getInstance()->pushView(Tools::GBKToUTF("主场景"));
            break;
        case 40:
            if (GameAppHooks::guideOver(kGuideOpeningStory)) {
                startPreload();
            } else {
                m_enterStep = kEnterSteps;
                finishEntering();
            }
            break;
        default:
            // The steps between space the requests a frame or more apart.
            break;
    }
}

void GameApp::startPreload() {
    const int index = m_preloadIndex;
    Tools::LOG("start addImageAsync == [%d] %s", index, kPreloadImages[index]);
    m_bPreloading = true;
    eng::Director::getInstance()->getTextureCache()->addImageAsync(
        kPreloadImages[index], [this](eng::Texture2D* texture) { imageAsyncCallback(texture); });
}

void GameApp::imageAsyncCallback(eng::Texture2D*) {
    // A completion after the entering was restarted or ended belongs to no preload of ours.
    if (!m_bPreloading) return;
    m_bPreloading = false;
    const int index = m_preloadIndex;
    Tools::LOG("GameApp::imageAsyncCallback == [%d] %s", index, kPreloadImages[index]);
    m_preloadIndex = index + 1;
    if (index < kPreloadImageCount - 1) {
        startPreload();
    } else {
        // The next frame ends the entering.
        m_enterStep = kEnterSteps;
    }
}

void GameApp::initGameWorld() {
    ChatMessages::getInstance();
    createRoster();
    if (GameAppHooks::get().campaign.create) GameAppHooks::get().campaign.create();
    BagItems::getInstance();
}

void GameApp::onDispatchListener(eng::Ref*, UpdateListenerEvent* event) {
    if (!event || event->type != kUpdatePlayerLvUp) return;
    const int levels = static_cast<UpdateTypePlayerLvUp*>(event)->levels;
    if (PopBox* box = GameAppScreens::createPopup(PopupPlayerUpgradeLevel, levels)) {
        showPopBox(box, true);
    } else {
        Tools::LOG("GameApp::onDispatchListener no level-up popup (%d levels)", levels);
    }
    if (KroChannelService* channel = KroChannelService::getInstance()) channel->submitRoleInfo(false, true);
}

// ---- what the network handler and the model ask ----

void GameApp::onLoginNetCallback(int kind) {
    if (GameAppHooks::get().login.onNetCallback) {
        GameAppHooks::get().login.onNetCallback(kind);
    } else {
        Tools::LOG("GameApp::onLoginNetCallback %d: no login controller", kind);
    }
}

void GameApp::onLoginServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    if (GameAppHooks::get().login.onServerList) {
        GameAppHooks::get().login.onServerList(list);
    } else {
        Tools::LOG("GameApp::onLoginServerList %zu servers: no login controller", list.size());
    }
}

void GameApp::onLoginRegisterSuc(uint16_t value) {
    if (GameAppHooks::get().login.onRegisterSuc) {
        GameAppHooks::get().login.onRegisterSuc(value);
    } else {
        Tools::LOG("GameApp::onLoginRegisterSuc %u: no login controller", value);
    }
}

void GameApp::onLoginGameServerToken(const std::string& address, const void* token, uint32_t length) {
    if (GameAppHooks::get().login.onGameServerToken) {
        GameAppHooks::get().login.onGameServerToken(address, token, length);
    } else {
        // Where it leads only: the token is a secret.
        Tools::LOG("GameApp::onLoginGameServerToken %s: no login controller", address.c_str());
    }
}

void GameApp::showDownloadView() {
    if (GameAppHooks::get().views.showDownloadView) {
        GameAppHooks::get().views.showDownloadView();
    } else {
        Tools::LOG("GameApp::showDownloadView: no download view");
    }
}

void GameApp::loadInstances() {
    if (GameAppHooks::get().campaign.loadInstances) GameAppHooks::get().campaign.loadInstances();
}

ChapterSectionItem* GameApp::getInstanceSection(uint32_t sectionId) {
    const auto& find = GameAppHooks::get().campaign.getInstanceSection;
    return find ? find(sectionId) : nullptr;
}

void GameApp::showArenaPlayerInfo(tw::Kro::KroPvpPlayerInfo* player) {
    if (GameAppHooks::get().views.showArenaPlayerInfo) {
        GameAppHooks::get().views.showArenaPlayerInfo(player);
    } else {
        Tools::LOG("GameApp::showArenaPlayerInfo: no arena player view");
    }
}

void GameApp::showOtherPlayerMagnetic(tw::Kro::KroOtherPlayerMagneticData* field) {
    if (GameAppHooks::get().views.showOtherPlayerMagnetic) {
        GameAppHooks::get().views.showOtherPlayerMagnetic(field);
    } else {
        Tools::LOG("GameApp::showOtherPlayerMagnetic: no magnetic field view");
    }
}

tw::Kro::KroPlayerInfo* GameApp::getKroPlayerInfo() {
    return m_handler ? m_handler->getKroPlayerInfo() : nullptr;
}

void GameApp::sendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, float waitDelay) {
    if (!m_handler || !command) return;
    // A negative delay asks for no waiting layer.
    m_handler->SendCommand(command, waitDelay >= 0.0f, waitDelay >= 0.0f ? waitDelay : kWaitDelay);
}

void GameApp::showAwardItems(const std::string& title, const std::string& second,
                             const std::vector<tw::Kro::KroMailAttachment>& rewards) {
    AwardItemsMessagePopBox::Rewards list(rewards);
    if (AwardItemsMessagePopBox* box = AwardItemsMessagePopBox::create(title.c_str(), second.c_str(), list)) {
        showPopBox(box, true);
    }
}

void GameApp::setStatisticsPlayerData(PlayerDatas* player) {
    StatisticsService::getInstance()->setPlayerData(player);
}
