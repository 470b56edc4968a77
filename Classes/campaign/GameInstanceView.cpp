/*
 * Shows the campaign map as a scene that holds up to two map views, normal and elite, of which one
 * is visible at a time. init rebuilds the progress, selects the normal map and subscribes to the
 * update bus; onChangeInstance makes a view the first time it is wanted and only switches
 * visibility afterwards. Bus events come in through onUpdate, which refreshes the current map
 * after a battle or shows the rewards of an opened box. The destructor undoes the subscriptions.
 */
#include "Classes/campaign/GameInstanceView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/campaign/InstanceBaseView.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/Bone.h"

GameInstanceView* GameInstanceView::m_pInstance = nullptr;

namespace {
constexpr int kToastTenths = 15;
const char* const kOpenBoxBone = "ui_box_1_b";
}  // namespace

GameInstanceView* GameInstanceView::create() {
    auto* scene = new GameInstanceView();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

GameInstanceView::~GameInstanceView() {
    // A newer map scene may already have registered itself when this one dies, so only its own
    // pointer is cleared.
    if (m_pInstance == this) m_pInstance = nullptr;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->setCurrentSection(nullptr);
    // The listeners capture this scene, so they must be gone before it is. Both were added under
    // the same target and one call removes them.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool GameInstanceView::init() {
    if (!KroScene::init()) return false;
    m_pInstance = this;
    m_createdMs = Tools::getCurrentTime();
    // The progress is rebuilt before the first map view is made, so that the view starts from
    // current data.
    if (GameInstanceChapters* model = GameInstanceChapters::getInstance()) model->loadInstances();
    // This can be refused when the feature is not open, which leaves m_current null; the code that
    // uses m_current therefore checks it.
    onChangeInstance(tw::Kro::KroPlayerInfo::InstanceNormal);
    setRechargeSystemName("副本系统");
    setName("GameInstanceView");
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, kUpdateBattleLeftInstance,
                         [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); });
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypePVEAcceptTrophy,
                         [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); });
    }
    return true;
}

void GameInstanceView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
}

void GameInstanceView::onEnterTransitionDidFinish() {
    KroScene::onEnterTransitionDidFinish();
    Tools::LOG("GameInstanceView::onEnterTransitionDidFinish = %lld",
               static_cast<long long>(Tools::getCurrentTime() - m_createdMs));
}

void GameInstanceView::onExit() { KroScene::onExit(); }

void GameInstanceView::onChangeInstance(int type) {
    PlayerDatas* player = PlayerDatas::getInstance();
    const int feature = type == tw::Kro::KroPlayerInfo::InstanceElite ? kEliteFeature : kCampaignFeature;
    // The check comes before anything changes, so a refused switch leaves the current map on show.
    // Each type other than elite counts as normal.
    if (!player || !player->checkViewOpen(feature, true)) return;
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance()) handler->setCurrentInstanceKind(type);
    if (m_current) m_current->setVisible(false);
    // A reference to the member itself, so the view created below is kept for the next switch.
    InstanceBaseView*& view = type == tw::Kro::KroPlayerInfo::InstanceElite ? m_elite : m_normal;
    if (!view) {
        // The cast gives both branches one common pointer type, which the conditional needs.
        view = type == tw::Kro::KroPlayerInfo::InstanceElite
                   ? static_cast<InstanceBaseView*>(HardInstanceView::create())
                   : NormalInstanceView::create();
        if (!view) return;
        view->setOwner(this);
        addChild(view);
    }
    view->setVisible(true);
    m_current = view;
}

// Works on the model and the pop-up layer alone, so no map scene has to be on screen. An id
// without a built item does nothing; a stage that is built but closed gets a message in place of
// its view.
void GameInstanceView::jumpToSectionView(unsigned sectionId) {
    GameInstanceChapters* model = GameInstanceChapters::getInstance();
    ChapterSectionItem* item = model ? model->getInstanceSection(sectionId) : nullptr;
    if (!item) return;
    if (item->m_open) {
        if (SectionView* view = SectionView::create(item, item->m_mainStage != 0))
            GameApp::getInstance()->showPopBox(view, false);
    } else {
        GameApp::getInstance()->showMessage("该关卡暂未开启!", kToastTenths);
    }
}

void GameInstanceView::onUpdate(void*, UpdateListenerEvent& event) {
    if (event.type == kUpdateBattleLeftInstance) {
        if (m_current) m_current->onResumeChapters();
        return;
    }
    // The type is checked on the bus event and again on the network event inside it, because
    // neither static_cast below checks what it is given.
    if (event.type != tw::Kro::KroNetworkServiceEvent::EventTypePVEAcceptTrophy) return;
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    if (!net || net->type != tw::Kro::KroNetworkServiceEvent::EventTypePVEAcceptTrophy) return;
    auto* reply = static_cast<tw::Kro::KroPVEAcceptTrophyEvent*>(net);
    // The box is only decoration: with no map or no touched box the rewards still pop up below.
    if (eng::Armature* box = m_current ? m_current->getTouchedBox() : nullptr) {
        // Box tag 100 + n shows its open picture, display 2n + 1.
        if (eng::Bone* bone = box->getBone(kOpenBoxBone))
            bone->changeDisplayWithIndex(box->getTag() * 2 - 199, false);
        box->getAnimation()->playWithIndex(1);
    }
    AwardItemsMessagePopBox::Rewards rewards = reply->rewards;
    if (AwardItemsMessagePopBox* popup = AwardItemsMessagePopBox::create("奖励", "", rewards))
        GameApp::getInstance()->showPopBox(popup, true);
}
