/*
 * Carries the login from the start screen to the first game scene. Entering puts up the screen,
 * the first finished transition asks for the server list, and a tap on login is checked before the
 * channel service gets the account. The network handler supplies account and token, SaveDatas
 * keeps the saved accounts, and m_loginAccount holds the one chosen for the next login. Screen and
 * popups come from factories, which have to be installed before they are needed.
 */
#include "Classes/login/LoginController.h"

#include <cstring>

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/login/LoginBaseLayer.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/KroScene.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/ArmatureDataManager.h"

LoginController* LoginController::s_instance = nullptr;
bool LoginController::s_extraReference = false;

namespace {

LoginController::PopupFactory& popupFactory() {
    // A function-local static is built on first use, so a factory can be installed during static
    // initialisation without depending on the order of the source files.
    static LoginController::PopupFactory factory;
    return factory;
}

// The handler's current login token; zeros when it holds none.
void handlerToken(KroNetworkHandler* handler, unsigned char out[16]) {
    // Zeroed first because a short token fills only the front: with 10 bytes held, bytes 10 to 15
    // stay zero. A longer token is cut at 16.
    std::memset(out, 0, 16);
    const std::vector<uint8_t>& token = handler->getPasswordToken();
    std::memcpy(out, token.data(), token.size() < 16 ? token.size() : 16);
}

}  // namespace

LoginController::StartScreenFactory& startScreenFactory() {
    static LoginController::StartScreenFactory factory;
    return factory;
}

void LoginController::setPopupFactory(PopupFactory factory) { popupFactory() = std::move(factory); }
void LoginController::setStartScreenFactory(StartScreenFactory factory) {
    startScreenFactory() = std::move(factory);
}

LoginController* LoginController::create() {
    auto* controller = new LoginController();
    if (!controller->init()) {
        delete controller;
        return nullptr;
    }
    controller->autorelease();
    return controller;
}

LoginController* LoginController::getInstance() {
    if (!s_instance) {
        s_instance = create();
        if (s_instance) {
            // create returns an autoreleased object, so without this retain the pool would drop it
            // before a scene holds it. The flag remembers the retain, so that it is given back
            // only once.
            s_instance->retain();
            s_extraReference = true;
        }
    }
    return s_instance;
}

eng::Scene* LoginController::createScene() {
    KroScene* scene = KroScene::create();
    if (!scene) return nullptr;
    scene->setName(kSceneName);
    // A new scene always gets a new controller, also while the old scene is still being replaced.
    if (s_instance && s_instance->getParent()) {
        // Only the extra reference is given up; the old scene keeps its own. A controller without
        // a parent, made earlier by getInstance, skips this block and goes into the new scene.
        if (s_extraReference) s_instance->release();
        s_instance = nullptr;
        s_extraReference = false;
    }
    if (LoginController* controller = getInstance()) {
        scene->addChild(controller);
        // Released only after addChild, when the scene holds its own reference; the other order
        // could free the controller.
        if (s_extraReference) {
            s_extraReference = false;
            controller->release();
        }
    }
    return scene;
}

LoginController::~LoginController() {
    // An old controller can be destroyed after createScene has stored its successor, so the
    // statics are cleared only while they still refer to this object.
    if (s_instance == this) {
        s_instance = nullptr;
        s_extraReference = false;
    }
}

bool LoginController::init() {
    if (!eng::Layer::init()) return false;
    m_loginAccount = AccountData::create();
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kCoverFile);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kTitleFile);
    // The saved accounts are read before a server list can arrive, because onServerList picks the
    // default account from them.
    SaveDatas::getInstance()->readLoginData();
    SaveDatas::getInstance()->readServerId();
    return true;
}

void LoginController::onEnter() {
    eng::Layer::onEnter();
    if (m_pLoginSDK) return;  // one start screen, also when the layer enters again
    // Without a factory, or when it returns null, the controller stays without a screen and tries
    // again the next time it enters.
    m_pLoginSDK = startScreenFactory() ? startScreenFactory()() : nullptr;
    if (!m_pLoginSDK) return;
    // Set before addChild, so that the screen already knows its controller when it enters the
    // stage.
    m_pLoginSDK->setLoginController(this);
    addChild(m_pLoginSDK);
}

void LoginController::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (!m_bFirstEnter) return;
    SoundService::playMainloopMusic();
    // Run as an action, so the request goes out from a later action step and not from inside this
    // callback.
    runAction(eng::CallFunc::create([this] { askForServerList(); }));
    m_bFirstEnter = false;
}

void LoginController::askForServerList() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    // The list is requested only once the device check has been answered; until then the check is
    // sent instead.
    if (handler->isDeviceCheckAnswered())
        handler->OnClickKroGetServerList();
    else
        handler->onClickCheckDeviceReg();
}

// The id is kept twice: m_serverId decides whether a login may go on, and the copy in SaveDatas
// remembers the last choice. No write of the saved data is requested here.
void LoginController::setServerId(uint32_t id) {
    m_serverId = id;
    SaveDatas::getInstance()->m_lastServerId = id;
}

void LoginController::onServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    if (m_pLoginSDK) m_pLoginSDK->onServerList(list);
    SaveDatas* saves = SaveDatas::getInstance();
    // Takes the first saved account as the default, but only while none is chosen, so a list that
    // arrives again does not replace the player's choice.
    if (!saves->m_accounts.empty() && m_loginAccount->m_account.empty())
        setLoginAccount(saves->m_accounts.at(0));
}

void LoginController::setLoginAccount(AccountData* account) {
    if (!account) return;
    // The values go into the controller's own object instead of sharing the one passed in. The
    // third argument, where onReqLogin passes a channel user id, is left empty.
    m_loginAccount->setAccount(account->m_account, account->m_token, std::string());
    m_loginAccount->setBindState(account->m_bindState);
}

// Does not set a bind state itself; LoginNoView sets it right after this call.
void LoginController::setLoginAccount(const std::string& name, const std::string& password) {
    m_loginAccount->setAccount(name, password.c_str(), std::string());
}

void LoginController::onClickLogin() {
    tw::Log("LoginController::onClickLogin()");
    GameApp::readyLogin();
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    // Without a list the tap only requests one, and the login is not resumed here when it arrives.
    // The server check comes second, because a server can be picked only from a list; id 0 means
    // none is selected.
    if (!handler->isHasServerList()) {
        handler->OnClickKroGetServerList();
        return;
    }
    if (m_serverId == 0) {
        GameApp::getInstance()->showMessage("亲, 请选择一个服务器登陆！", kToastDuration);
        return;
    }
    KroChannelService* channel = KroChannelService::getInstance();
    if (!channel) return;
    if (channel->isUseTWLogin())
        onReqLogin();
    else
        openChannelLogin();
}

void LoginController::openChannelLogin() {
    KroChannelService* channel = KroChannelService::getInstance();
    if (!channel) return;
    channel->m_serverId = m_serverId;
    channel->openSDKLoginView();
}

void LoginController::onReqLogin() {
    KroChannelService* channel = KroChannelService::getInstance();
    if (!channel) return;
    // Server and account have to be copied into the service before reqLogin, which gets no
    // arguments.
    channel->m_serverId = m_serverId;
    channel->getAccountData()->setAccount(m_loginAccount->m_account, m_loginAccount->m_token,
                                          m_loginAccount->m_channelUserId);
    channel->reqLogin();
}

// With a channel SDK login every flag, ViewFlagNone included, opens the channel's own view. With
// the game's own login, ViewFlagNone and values past ViewFlagAccountList do nothing.
void LoginController::show(ViewFlag flag) {
    KroChannelService* channel = KroChannelService::getInstance();
    if (channel && !channel->isUseTWLogin()) {
        tw::Log("LoginController::show = %d", static_cast<int>(flag));
        openChannelLogin();
        return;
    }
    if (flag <= ViewFlagNone || flag > ViewFlagAccountList || !popupFactory()) return;
    PopBox* popup = popupFactory()(flag, this);
    if (!popup) return;
    // Remembered so that OnRegisterSuc can close this popup after a quick login.
    if (flag == ViewFlagQuickRegister) m_pQuickRegisterView = popup;
    GameApp::getInstance()->showPopBox(popup, false);
}

void LoginController::forgetQuickRegisterView(PopBox* view) {
    // The comparison keeps a late call from an older popup from clearing the reference to a newer
    // one.
    if (view && m_pQuickRegisterView.get() == view) m_pQuickRegisterView = nullptr;
}

void LoginController::onClickChangeAccount() {
    tw::Log("LoginController::onClickChangeAccount()");
    KroChannelService* channel = KroChannelService::getInstance();
    if (!channel) return;
    if (channel->isUseTWLogin())
        show(ViewFlagAccountList);
    else
        channel->changeAccount();
}

// Saves the account the network handler holds, which can differ from m_loginAccount. Without a
// handler nothing is written.
void LoginController::saveHandlerAccount(uint16_t bindState) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    unsigned char token[16];
    handlerToken(handler, token);
    SaveDatas::getInstance()->addAccount(handler->getAccount().c_str(), token, bindState);
    SaveDatas::getInstance()->writeLoginData();
}

void LoginController::OnRegisterSuc(uint16_t bindState) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    saveHandlerAccount(bindState);
    unsigned char token[16];
    handlerToken(handler, token);
    // The fresh account also becomes the one for the next login, so a tap on login uses it without
    // further input.
    m_loginAccount->setAccount(handler->getAccount().c_str(), token, std::string());
    m_loginAccount->setBindState(bindState);
    if (bindState != 0) {
        GameApp::getInstance()->showMessage("注册成功，请进入游戏！", kToastDuration);
    } else {
        GameApp::getInstance()->showMessage("快速登录成功，请点击进入游戏！", kToastDuration);
        // The reference is moved out before close runs, so a forgetQuickRegisterView call during
        // closing finds nothing to clear, while the local one keeps the popup alive until close
        // returns.
        if (eng::RefPtr<PopBox> view = std::move(m_pQuickRegisterView)) view->close(false);
    }
    show(ViewFlagNone);
    m_bRegisterDone = true;
}

void LoginController::OnGameServerToken(const tw::StringT<char>& address, const void*, uint32_t) {
    saveHandlerAccount(SaveDatas::getInstance()->m_bindState);
    tw::Log("loginScene OnGameServerToken address %s", address.c_str());
}

void LoginController::onNetCallback(uint32_t kind) {
    // The device account that was bound goes (the one the bind started from, which need not be
    // the one picked for the next login); the handler's new account takes its place.
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // For another kind, such as NetPasswordChanged, nothing is removed and only the save below is
    // done.
    if (kind == NetAccountBound && handler && !handler->getBindingAccount().empty())
        SaveDatas::getInstance()->removeAccount(handler->getBindingAccount());
    saveHandlerAccount(SaveDatas::getInstance()->m_bindState);
}

void LoginController::OnLogin(tw::Kro::KroPlayerInfo* player) {
    tw::Log("loginScene OnLogin name %s", player ? player->name.c_str() : "");
    GameApp* app = GameApp::getInstance();
    // Keep this layer alive over the scene change: it replaces the scene that holds it.
    eng::RefPtr<LoginController> keep(this);
    if (GameAppHooks::guideOver(kGuideOpeningStory))
        app->gotoScene(SCENE_MAIN_CITY, true, true);
    else
        app->gotoScene(SCENE_CG, true, true);
    // A separate guide from the one that picked the scene, so the role report does not depend on
    // which scene was opened.
    if (GameAppHooks::guideOver(kGuideRoleReport))
        if (KroChannelService* channel = KroChannelService::getInstance())
            channel->submitRoleInfo(false, false);
    addAccountToDat();
}

void LoginController::addAccountToDat() {
    SaveDatas* saves = SaveDatas::getInstance();
    // The stored accounts are read again first, so the entry is added to their current state.
    // Unlike saveHandlerAccount, this saves m_loginAccount, the account the login was made with.
    saves->readLoginData();
    saves->addAccount(m_loginAccount->m_account, m_loginAccount->m_token, m_loginAccount->m_bindState);
    saves->writeLoginData();
}
