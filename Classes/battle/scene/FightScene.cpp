// The battle layer's construction, loading and teardown, and the frame that drives the controller.
#include "Classes/battle/scene/FightScene.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/battle/controller/skills/TimelineSkillExecutor.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/SceneBattleGuide.h"
#include "Classes/battle/scene/SceneBattleNetwork.h"
#include "Classes/battle/scene/StageBackground.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/InstanceKinds.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/KroScene.h"
#include "framework/core/Log.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/ProgressTimer.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

// Builds the battle layer, loads its animation files and then hands each frame to the controller,
// which sees this layer as its view, animator and clock. init() wires executor, network, guide and
// controller together and subscribes to the bus, but no loading starts until the scene transition
// has finished. From then on update() steps a small loading state, and each finished file requests
// the next until startBattle() runs. Only after that does update() advance the rules and bring the
// display in line with them. The destructor cuts the callbacks into this layer before releasing
// the controller, the engine speed and the animation files.
const char* const FightScene::kLayout = "FightSceneUI.csb";
const char* const FightScene::kSharedFighterFile = "battle_fighter.csb";
const char* const FightScene::kFightMusic = "sound/sound_fight.mp3";
FightScene* FightScene::s_instance = nullptr;

namespace {
const char* const kTurnBarImage = "FightScene/0-fightscene-text-ac-2.png";
constexpr int kGuideAfterBattle = 6, kGuideAfterSecondBattle = 10;
constexpr unsigned kEnergyTipValue = 10;
}  // namespace

// The new layer starts with one reference and the scene takes its own when the layer is added, so
// release() leaves the scene as owner. If init() fails, release() destroys the layer instead, and
// the caller still gets a valid but empty scene.
eng::Scene* FightScene::createScene(FightSceneMode mode) {
    KroScene* scene = KroScene::create();
    if (!scene) return nullptr;
    scene->setName("FightScene");
    FightScene* layer = new FightScene();
    if (layer->init(mode)) scene->addChild(layer);
    layer->release();
    return scene;
}

// Set before init() runs, so even a layer whose init() fails is briefly the current one.
FightScene::FightScene() { s_instance = this; }

FightScene::~FightScene() {
    // A newer layer may already have replaced this one, and its pointer must survive the older
    // layer's destruction.
    if (s_instance == this) s_instance = nullptr;
    // m_network is held as the plain interface, so the cast reaches attach(). Passing null
    // detaches the controller while it still exists, before it is destroyed below.
    if (SceneBattleNetwork* n = dynamic_cast<SceneBattleNetwork*>(m_network.get())) n->attach(nullptr);
    // The guides that wait for the battle's end go on.
    int guide = SceneBattleGuide::currentType();
    if (m_guide && (guide == kGuideAfterBattle || guide == kGuideAfterSecondBattle)) m_guide->doStep(85, 1);
    stopListeningToGuide();
    // The listeners registered in init() capture this layer, and removing them by target drops
    // them together.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    unscheduleUpdate();
    // The controller goes first: it puts the time scale back through this layer.
    m_controller.reset();
    // The time scale belongs to the engine's shared scheduler, so a battle left at double speed
    // would otherwise speed up the next screen too.
    if (eng::Director* d = eng::Director::getInstance()) d->getScheduler()->setTimeScale(1.0f);
    if (m_waitLayer) m_waitLayer->removeFromParent();
    cleanArmRes();
    // The lobby's music again (a battle that never entered did not change it).
    if (m_entered && SoundService::getInstance()) SoundService::playMainloopMusic();
}

// Returns false when the base layer or the layout fails, and createScene() then drops the layer.
// The destructor therefore has to cope with a layer that has no controller, guide or network yet.
bool FightScene::init(FightSceneMode mode) {
    if (!eng::Layer::init()) return false;
    // On the way into a battle this notice stays up until startBattle() hides it.
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->showWaitting(0);
    m_app = GameApp::peekInstance();
    m_mode = mode;
    // GameApp's battle operations filled the set-up (and keep the own record across battles).
    if (m_app && mode != FightModeStory) m_setup = m_app->getFightSetup();
    // Story battles skip the shared set-up and so normally arrive here without a record. The
    // layer's own vector stands in, which ties that record's lifetime to this layer.
    if (!m_setup.ownRecord) m_setup.ownRecord = &m_ownRecord;
    if (!loadLayout()) return false;
    m_executor.reset(new TimelineSkillExecutor());
    auto* network = new SceneBattleNetwork();
    m_network.reset(network);
    // The ports are raw pointers into this layer and its unique_ptr members, so those objects must
    // outlive the controller. That is why the destructor resets the controller explicitly while
    // they are still alive.
    BattlePorts ports;
    ports.view = this;
    ports.animator = this;
    ports.network = network;
    ports.clock = this;
    ports.executor = m_executor.get();
    m_guide.reset(new SceneBattleGuide());
    ports.guide = m_guide.get();
    m_controller.reset(new FightController(m_setup, ports));
    m_controller->init(mode);
    SceneBattleNetwork::LiveHost live;
    live.syncFailed = [this](const std::string& message) { showSyncFailed(message); };
    live.alreadyOver = [this] { leaveLiveBattle(kLiveOverToast); };
    live.resynced = [this](const tw::Kro::KroPvpSynInfo& state) { showOpponent(state); };
    // Attached only once the controller is initialised, because the network is given a pointer to
    // it. The second argument is true for player-against-player battles alone.
    network->attach(m_controller.get(), mode == FightModePvp, live);
    // The wave's opening dialog tells the bus when it closes; the battle goes on from there.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, kUpdateFightDialogFinished, [this](void*, UpdateListenerEvent&) {
            if (m_controller && m_controller->mainState() == StateDialog) m_controller->onDialogFinished();
        });
    // The pause menu closed: the battle goes on where it stood. A bought automatic play starts.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, kUpdateBattleContinue, [this](void*, UpdateListenerEvent&) {
            if (m_controller) m_controller->onPauseMenu(false);
        });
        // Only result 0 counts as a purchase; with another result the battle carries on unchanged.
        bus->addListener(this, static_cast<int32_t>(tw::Kro::KroNetworkServiceEvent::EventTypeBuyAutoFight),
                         [this](void*, UpdateListenerEvent& event) {
                             auto* e = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
                             if (m_controller && e && e->result == 0) m_controller->onAutoFightBought();
                         });
    }
    // The collected card's reward was confirmed: the battle goes on to its victory pose.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, kUpdateChanceCardTaken, [this](void*, UpdateListenerEvent&) {
            if (m_controller && m_controller->mainState() == StateCardUnlock)
                m_controller->onCardRewardClosed();
        });
    initView();
    setName("FightScene");
    scheduleUpdate();
    return true;
}

bool FightScene::loadLayout() {
    std::string error;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout, &error));
    if (!m_root) {
        tw::Log("FightScene: the layout %s does not load: %s", kLayout, error.c_str());
        return false;
    }
    m_root->setPosition(eng::Vec2(0, 0));
    addChild(m_root);
    return true;
}

eng::ui::Widget* FightScene::find(const std::string& name, eng::Node* under) const {
    return eng::ui::Helper::seekByName<eng::ui::Widget*>(under ? under : m_root, name);
}

// Finds a name inside one named parent, for names that may occur in several panels. The null check
// matters: find() treats a null parent as the whole layout, so a missing panel would otherwise
// return a match from somewhere else.
eng::ui::Widget* FightScene::findPath(const std::string& parent, const std::string& name) const {
    eng::ui::Widget* p = find(parent);
    return p ? find(name, p) : nullptr;
}

// Returns 0 for "no stage background", which leaves the random choice in initView() standing. Only
// campaign battles in normal mode can name one: a world boss takes it from the first battle of the
// story section, other instances from the current chapter section. A world boss without that
// detail does not fall back to the chapter section.
int FightScene::stageBackground() const {
    if (m_mode != FightModeNormal || m_setup.pveMode != PveCampaign) return 0;
    const KroNetworkHandler* h = KroNetworkHandler::getInstance();
    if (!h) return 0;
    std::string name;
    if (h->getCurrentInstanceKind() == InstanceKindWorldBoss) {
        const tw::Kro::KroStorySectionDetail* d = h->getStorySectionDetail().Get();
        if (d && !d->battles.empty() && d->battles[0]) name = d->battles[0]->background.c_str();
    } else if (const CChapterSection* s = h->getCurrentSection()) {
        name = s->m_text3;
    }
    // The stage's name counts only when it is a number whose image exists.
    return backgroundFromName(name);
}

void FightScene::initView() {
    for (const char* hidden : {"Image_jinengbgzuo", "Image_jinengbgyou", "bottom"})
        if (eng::ui::Widget* w = find(hidden)) w->setVisible(false);
    // The widgets card0 to card5 serve only as markers: their positions become the slot points
    // where fighters stand, and the widgets themselves are hidden. A missing marker leaves its
    // slot at the default point.
    for (int k = 0; k < kSlots; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "card%d", k);
        if (eng::ui::Widget* w = find(name)) {
            m_slots[k] = w->getPosition();
            w->setVisible(false);
        }
    }
    m_background = Tools::getRand(kBackgrounds) + 1;
    // This must be settled before loadBgEffect(), which builds its file names from m_background.
    if (int stage = stageBackground()) m_background = stage;
    loadBgEffect();
    bool arena = m_mode == FightModeNormal && m_setup.pveMode == PveArena;
    // Replays and arena battles force automatic play. The flag is static in the controller and is
    // set before the check box is created below, so that the box shows the forced value.
    if (m_mode == FightModeReplay || arena) FightController::setAutoFlag(true);
    m_autoBox = eng::ui::Helper::seekByName<eng::ui::CheckBox*>(m_root, "CheckBox_autofight");
    if (m_autoBox) {
        m_autoBox->addEventListener(
            [this](eng::Ref* sender, eng::ui::CheckBox::EventType e) { onClickCheckBox(sender, e); });
        m_autoBox->setSelected(FightController::isAuto());
        m_autoBox->setLocalZOrder(kCheckBoxZ);
    }
    if (eng::ui::Widget* text = find("text")) {
        eng::Sprite* bar = eng::Sprite::create(kTurnBarImage);
        m_turnBar = bar ? eng::ProgressTimer::create(bar) : nullptr;
        if (m_turnBar) {
            m_turnBar->setType(eng::ProgressTimer::Type::BAR);
            // The midpoint at the bottom edge and a change rate of (0, 1) make the bar shrink in
            // height only, towards its base. At 50 percent the lower half is visible at full
            // width.
            m_turnBar->setMidpoint(eng::Vec2(0.5f, 0));
            m_turnBar->setBarChangeRate(eng::Vec2(0, 1));
            m_turnBar->setPercentage(100);
            m_turnBar->setPosition(
                eng::Vec2(text->getContentSize().width / 2, text->getContentSize().height / 2));
            text->addChild(m_turnBar);
        }
    }
    m_cardsLeftLabel = find("BitmapLabel_127");
    initPanels();
    if (eng::ui::Widget* energy = find("myenergy")) {
        energy->setLocalZOrder(kEnergyZ);
        energy->setTouchEnabled(true);
        m_energyTip = TouchTip::create(
            energy, [this](eng::ui::Widget*, unsigned) { return makeActionPowerTip(); }, kEnergyTipValue);
    }
    // A set-up without waves is shown as one, so a count of 0 reads as wave 1 of 1.
    setRound(1, m_setup.waveCount < 1 ? 1 : m_setup.waveCount);
}

// Shows the picture and up to two looping animations for the chosen number. For background 7 these
// are "7_combat_fx.csb" and "sceneaction/scene7.csb". The armature name carries neither folder nor
// extension, which is why file and name are built separately.
void FightScene::loadBgEffect() {
    char path[64];
    std::snprintf(path, sizeof path, "FightScene/%d.png", m_background);
    eng::ui::ImageView* bg = eng::ui::Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_7");
    if (bg) bg->loadTexture(path);
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    char file[64], name[64];
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 0) {
            std::snprintf(file, sizeof file, "%d_combat_fx.csb", m_background);
            std::snprintf(name, sizeof name, "%d_combat_fx", m_background);
        } else {
            std::snprintf(file, sizeof file, "sceneaction/scene%d.csb", m_background);
            std::snprintf(name, sizeof name, "scene%d", m_background);
        }
        // A background without its ambient animation shows the picture alone.
        if (!bg || !fu->isFileExist(std::string(file) + ".json")) continue;
        if (!eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) continue;
        // Recorded only after a successful load, so that cleanArmRes() later unloads it.
        addArmResNames(file);
        if (eng::Armature* a = eng::Armature::create(name)) {
            a->setPosition(eng::Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
            bg->addChild(a);
            a->getAnimation()->playWithIndex(0, -1, 1);
        }
    }
}

void FightScene::addArmResNames(const std::string& name) { m_armFiles.push_back(name); }

void FightScene::holdCardFile() {
    // The flag keeps this to one hold per layer, matching the single release in cleanArmRes().
    if (m_holdsCardFile) return;
    CommonUIS::addCommonCharArmature();
    m_holdsCardFile = true;
}

void FightScene::cleanArmRes() {
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    // The shared card file is held, not owned: a screen that holds it too keeps it.
    for (const std::string& f : m_armFiles)
        if (f != CommonUIS::kCommonCharArmatureFile) m->removeArmatureFileInfo(f);
    m_armFiles.clear();
    if (m_holdsCardFile) CommonUIS::removeCommonCharArmature();
    m_holdsCardFile = false;
}

void FightScene::onEnter() {
    eng::Layer::onEnter();
    GameAppHooks::attachBanner(this);
}

void FightScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // The layer can enter more than once, for example when it returns from under another scene.
    // Music, guide and loading must start only the first time. The flag also lets update() begin
    // the loading steps and tells the destructor whether the music was changed.
    if (m_entered) return;
    m_entered = true;
    listenToGuide();
    if (SoundService* sound = SoundService::getInstance()) sound->playBackgroundMusic(kFightMusic, true);
    initLoadingRes();
}

std::string FightScene::fighterArmatureFile(const CCharacterData* f) {
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    std::string own = f->m_image + ".csb";
    // An empty image name is ruled out first, since it would otherwise test for a file called just
    // ".csb.json". An empty result means that the fighter has no animation to load.
    if (!f->m_image.empty() && fu->isFileExist(own + ".json")) return own;
    if (fu->isFileExist(std::string(FightScene::kSharedFighterFile) + ".json"))
        return FightScene::kSharedFighterFile;
    return std::string();
}

// Builds the ordered list of files: arrows, card effects, the shared card, the touch effect, then
// the fighters of both sides. Nothing is loaded here; updateLoadingRes() starts the chain from the
// next updates.
void FightScene::initLoadingRes() {
    m_loadStep = kLoadCreateWait;
    m_filesLoaded = 0;
    m_loadQueue.clear();
    auto queue = [this](const std::string& file) {
        // Fighters sharing one animation file load it once.
        for (const std::string& queued : m_loadQueue)
            if (queued == file) return;
        m_loadQueue.push_back(file);
        // Noted when queued rather than when loaded, so a battle left halfway through loading
        // still names its files for removal.
        addArmResNames(file);
    };
    for (const char* a : battlenames::g_strArrowNames) queue(std::string("effect/") + a + ".csb");
    for (const char* c : battlenames::g_strCardEffectNames) queue(std::string("effect/") + c + ".csb");
    holdCardFile();
    queue(CommonUIS::kCommonCharArmatureFile);
    queue("effect/touch_card.csb");
    for (int side = 0; side < 2; ++side) {
        for (const tw::Ref<CCharacterData>& f : m_setup.teams[side]) {
            // Empty seats and assist fighters add no file to the queue.
            if (!f || f->m_bAssist) continue;
            std::string file = fighterArmatureFile(f.Get());
            if (!file.empty()) queue(file);
        }
    }
}

// Called once per frame until the battle starts. The waiting layer is added in one frame and the
// first file requested in a later one, which gives the layer a chance to be drawn before loading
// begins. In the waiting step nothing happens here, as the load callbacks carry the work on.
void FightScene::updateLoadingRes() {
    switch (m_loadStep) {
        case kLoadCreateWait:
            if (eng::Layer* wait = KroUI::netWaittingLayerCreate()) {
                m_waitLayer = wait;
                addChild(wait, kWaitZ);
            }
            m_loadStep = kLoadStart;
            break;
        case kLoadStart:
            // Set before the branch below, because startBattle() moves the step on to kLoadDone
            // and a later assignment would overwrite that. It also stops the next frame from
            // requesting the same file again.
            m_loadStep = kLoadWaiting;
            if (m_filesLoaded < m_loadQueue.size()) {
                const std::string& file = m_loadQueue[m_filesLoaded];
                tw::Log("FightScene addArmatureFileInfoAsync :: %s", file.c_str());
                eng::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
                    file, [this](float p) { loadArmatureRoleCallBack(p); });
            } else {
                startBattle();
            }
            break;
        default:
            break;
    }
}

// Counts the file just finished and requests the following one, so a single file is in flight at a
// time. With three queued files the count goes 1, 2, 3: the first two calls request entries 1 and
// 2, and the third starts the battle. The progress argument is ignored; the count alone decides
// when loading is complete.
void FightScene::loadArmatureRoleCallBack(float) {
    if (m_filesLoaded < m_loadQueue.size()) {
        tw::Log("FightScene::loadArmatureRoleCallBack :: %s", m_loadQueue[m_filesLoaded].c_str());
        ++m_filesLoaded;
    }
    if (m_filesLoaded < m_loadQueue.size()) {
        const std::string& file = m_loadQueue[m_filesLoaded];
        tw::Log("FightScene addArmatureFileInfoAsync :: %s", file.c_str());
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
            file, [this](float p) { loadArmatureRoleCallBack(p); });
        return;
    }
    startBattle();
}

void FightScene::startBattle() {
    // Makes a second call harmless, so the controller is started once.
    if (m_loadStep == kLoadDone) return;
    m_loadStep = kLoadDone;
    // Automatic play runs at double speed, except against another player, where the speed is left
    // as it is.
    if (FightController::isAuto() && m_mode != FightModePvp) setTimeScale(2.0f);
    m_loadQueue.clear();
    // The strip and its card effects are built before the controller starts, since it uses this
    // layer as its view. Fighters are placed before the waiting layer goes, so the battlefield is
    // already filled when it is uncovered.
    initScroll(true);
    createCardEffects();
    m_controller->start();
    placeFighters();
    if (m_waitLayer) {
        m_waitLayer->removeFromParent();
        m_waitLayer = nullptr;
    }
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->hideWaitting();
    initActionPowerView();
    setActionPower();
}

// Until loading is done the controller gets no time at all, so turns cannot run down behind the
// waiting layer. Afterwards the rules move first and the display follows, which lets fighters,
// buffs, hit points and strip show the state of this same frame.
void FightScene::update(float dt) {
    if (m_loadStep != kLoadDone) {
        if (m_entered) updateLoadingRes();
        return;
    }
    if (!m_controller) return;
    // The guide's lessons: the slide reads no lift, the lift reads no slide.
    m_strip.setLocks(m_controller->guideLock(1), m_controller->guideLock(0));
    m_controller->updateGame(dt);
    placeFighters();
    sweepBuffs();
    refreshHpBars();
    updateStrip(dt);
}

// This scales the whole engine's scheduler, not just the battle: at 2.0 a frame of 1/60 second
// reaches scheduled updates as 1/30.
void FightScene::setTimeScale(float scale) {
    if (eng::Director* d = eng::Director::getInstance()) d->getScheduler()->setTimeScale(scale);
}

// The application can be paused when no controller exists, hence the check here and in
// onAppResume().
void FightScene::onAppPause() {
    if (m_controller) m_controller->onPause();
}

void FightScene::onAppResume() {
    if (m_controller) m_controller->onResume();
}

// Keeps the controller's static flag and the visible check box in agreement. The box is optional,
// because a layout may lack it.
void FightScene::setAutoPlay(bool on) {
    FightController::setAutoFlag(on);
    if (m_autoBox) m_autoBox->setSelected(on);
}
