// Login and account operations and their callbacks.
#include <algorithm>
#include <cstring>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandlerState.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "framework/core/Log.h"
#include "framework/net/RunLoop.h"

namespace {
// Shown by OnAccountBound once a binding has succeeded; it also asks the player to log in.
const char* const kBoundText = "绑定账号成功，请登录！";
}  // namespace

// Ends a failed request: the waiting display goes away and m_loginRequestState returns to 0.
// Without that reset the login and register clicks, which return early on a nonzero state, would
// stay blocked after the first error.
void KroNetworkHandler::OnError(const std::string& text) {
    hideWaitting();
    m_loginRequestState = 0;
    showMessage(text, 30);
}

// Replaces the account, token and channel user id together, so the three belong to the same login.
// A non-null token16 must point to at least kDigestSize readable bytes, which are copied. A null
// one stores kDigestSize zero bytes, so m_passwordToken has the length that OnAccountBound and
// OnScheduledLogin check before they copy it.
void KroNetworkHandler::setLoginData(const std::string& account, const unsigned char* token16,
                                     const std::string& channelUserId) {
    m_account = tw::StringT<char>(account.c_str(), static_cast<int>(account.size()));
    if (token16) {
        m_passwordToken.assign(token16, token16 + tw::Kro::KroNetworkService::kDigestSize);
    } else {
        m_passwordToken.assign(tw::Kro::KroNetworkService::kDigestSize, 0);
    }
    m_channelUserId = channelUserId;
}

// Takes the account and token from its arguments, empties the channel user id and reports code 1
// to the app. It is not OnAccountBound, which has no arguments, relies on the data already stored
// and writes the saves. The data pointer is read as a token of kDigestSize bytes, or may be null.
void KroNetworkHandler::OnAccoundBound(tw::StringT<char> account, const void* data) {
    hideWaitting();
    setLoginData(std::string(account.c_str(), account.Length()), static_cast<const unsigned char*>(data),
                 std::string());
    if (m_app) m_app->onLoginNetCallback(1);
}

// Follows the same path as OnAccoundBound but reports code 2, which is how the app tells the two
// results apart. The new login data is in place before the app is called.
void KroNetworkHandler::OnAccountPasswordChanged(tw::StringT<char> account, const void* data) {
    hideWaitting();
    setLoginData(std::string(account.c_str(), account.Length()), static_cast<const unsigned char*>(data),
                 std::string());
    if (m_app) m_app->onLoginNetCallback(2);
}

// Saves the account and token that onClickBindAccount stored before sending its request, as this
// callback receives neither. The first saved account is replaced, then writeLoginData is called.
// Without a SaveDatas instance the saving is logged and skipped, but the player still sees the
// message.
void KroNetworkHandler::OnAccountBound() {
    if (SaveDatas* saves = SaveDatas::getInstance()) {
        unsigned char token[tw::Kro::KroNetworkService::kDigestSize] = {};
        if (m_passwordToken.size() == sizeof token) std::memcpy(token, m_passwordToken.data(), sizeof token);
        saves->replaceFirstAccount(std::string(m_account.c_str(), m_account.Length()), token, 1);
        // The stack copy is cleared as soon as replaceFirstAccount has returned, so the token does
        // not linger in this frame.
        tw::Kro::KroWipe(token, sizeof token);
        saves->writeLoginData();
    } else {
        tw::Log("KroNetworkHandler: the bound account is not saved: no saves");
    }
    showMessage(kBoundText, 15);
}

void KroNetworkHandler::OnGameServerToken(const tw::StringT<char>& address, const void* token,
                                          uint32_t length) {
    if (m_app) m_app->onLoginGameServerToken(std::string(address.c_str(), address.Length()), token, length);
}

// Does nothing when no request is pending. Otherwise it sets the state back to 0, so the guarded
// clicks are accepted again.
void KroNetworkHandler::OnConnectionError() {
    if (m_loginRequestState == 0) return;
    tw::Log("connection error");
    m_loginRequestState = 0;
}

void KroNetworkHandler::showMessage(const std::string& text, int duration) {
    if (m_app) m_app->showMessage(text, duration);
}

void KroNetworkHandler::returnLoginView() {
    if (m_app) m_app->returnLoginView();
}

// Common start of the requests to the login server. It leaves m_loginRequestState alone, so each
// caller that needs the guard sets its own number.
void KroNetworkHandler::beginLoginServerRequest() {
    m_loginServerRequest = 1;
    showWaitting(1.0f);
}

// Has no pending-request guard, unlike the login and register clicks, so the list can be asked for
// at any time and the state becomes 1 whatever it was before.
void KroNetworkHandler::OnClickKroGetServerList() {
    beginLoginServerRequest();
    m_loginRequestState = 1;
    m_state->m_service.QueryServerList();
}

void KroNetworkHandler::OnClickKroAutoRegister() {
    // A second click is ignored while a request is pending. The states set in these methods are 1
    // for the server list, 2 for automatic registration, 3 for registration and 4 for both kinds
    // of login; OnServerList, OnRegister, OnError and OnConnectionError bring it back to 0.
    if (m_loginRequestState != 0) return;
    m_loginRequestState = 2;
    beginLoginServerRequest();
    m_state->m_service.AutoRegister();
}

// Logs in with a typed account and password, whereas OnClickKroLoginGame uses the stored token.
// Null strings are sent as empty ones, so the service receives valid pointers.
void KroNetworkHandler::OnClickKroLogin(uint32_t serverId, const char* account, const char* password) {
    if (m_loginRequestState != 0) return;
    beginLoginServerRequest();
    m_loginRequestState = 4;
    m_serverId = serverId;
    m_state->m_service.Login(serverId, account ? account : "", password ? password : "");
}

// Logs in with the data left by setLoginData. The login is not sent here but scheduled on the
// current run loop, so the server id is kept in m_serverId for OnScheduledLogin to read later.
void KroNetworkHandler::OnClickKroLoginGame(uint32_t serverId) {
    if (m_loginRequestState != 0) return;
    m_loginRequestState = 4;
    m_serverId = serverId;
    beginLoginServerRequest();
    if (tw::RunLoop* loop = tw::RunLoop::GetCurrent()) {
        m_state->m_scheduledLogin = loop->Schedule(&KroNetworkHandler::OnScheduledLogin, this, nullptr, 0, 0);
    }
}

// Run loop callback of OnClickKroLoginGame; handler is the object that scheduled it and must still
// exist when the loop calls. The stored handle is cleared first, because the scheduled call it
// names has now run.
void KroNetworkHandler::OnScheduledLogin(void* handler, void* /*arg*/) {
    auto* self = static_cast<KroNetworkHandler*>(handler);
    self->m_state->m_scheduledLogin = nullptr;
    // Starts from zeros, so the buffer is fully defined even when the stored token does not have
    // the expected length, for instance before setLoginData has run.
    unsigned char token[tw::Kro::KroNetworkService::kDigestSize] = {};
    if (self->m_passwordToken.size() == sizeof token)
        std::memcpy(token, self->m_passwordToken.data(), sizeof token);
    self->m_state->m_service.Login(self->m_serverId, self->m_account.c_str(), token,
                                   self->m_channelUserId.c_str());
    tw::Kro::KroWipe(token, sizeof token);
}

void KroNetworkHandler::onClickRegister(const std::string& account, const std::string& password) {
    if (m_loginRequestState != 0) return;
    m_loginRequestState = 3;
    beginLoginServerRequest();
    m_state->m_service.Register(account.c_str(), password.c_str());
}

// Stores the new account and its token before the request goes out, because OnAccountBound reads
// them from the members. The old account is kept in m_bindingAccount, while its token travels as a
// local copy, all zeros if token16 is null. Neither the pending state nor its guard is used here.
void KroNetworkHandler::onClickBindAccount(const std::string& account, const unsigned char* token16,
                                           const std::string& newAccount, const std::string& newPassword) {
    unsigned char newToken[tw::Kro::KroNetworkService::kDigestSize];
    tw::Kro::KroNetworkService::InitPasswordToken(newPassword.c_str(), newToken);
    setLoginData(newAccount, newToken, std::string());
    tw::Kro::KroWipe(newToken, sizeof newToken);
    m_bindingAccount = account;
    beginLoginServerRequest();
    unsigned char current[tw::Kro::KroNetworkService::kDigestSize] = {};
    if (token16) std::memcpy(current, token16, sizeof current);
    m_state->m_service.BindAccount(account.c_str(), current, newAccount.c_str(), newPassword.c_str());
    tw::Kro::KroWipe(current, sizeof current);
}

// Leaves the stored login data as it is; OnAccountPasswordChanged replaces it when the change is
// reported.
void KroNetworkHandler::onClickChangePassword(const std::string& account, const std::string& password,
                                              const std::string& newPassword) {
    beginLoginServerRequest();
    m_state->m_service.ChangeAccountPassword(account.c_str(), password.c_str(), newPassword.c_str());
}

void KroNetworkHandler::onClickCheckDeviceReg() {
    // Once the device check has been answered, further calls send nothing and show no waiting
    // display.
    if (m_deviceCheckAnswered) return;
    beginLoginServerRequest();
    m_state->m_service.CheckDeviceReg();
}

void KroNetworkHandler::onReqLogout() {
    SendCommand(
        tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerCommand(tw::Kro::LOGOUT_NOTIFY, 0)),
        false, 1.0f);
}

// An order id reported with result 0 reaches the channel service through the listener set up in
// listenChannelEvents.
void KroNetworkHandler::onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) {
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                    new tw::Kro::KroGameServerGetRechargeOrderIDCommand(waresId, count)),
                true, 1.0f);
}

// The list is stored before the app is told, so isHasServerList and getServerList already agree
// with what the app receives.
void KroNetworkHandler::OnServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    m_loginRequestState = 0;
    m_state->m_serverList = list;
    hideWaitting();
    if (m_app) m_app->onLoginServerList(m_state->m_serverList);
}

// The state is reset and the new login data stored before the app is called, so a login started
// from onLoginRegisterSuc passes the guard and uses the account just registered.
void KroNetworkHandler::OnRegister(const std::string& account, const unsigned char* token16, uint16_t value) {
    m_loginRequestState = 0;
    hideWaitting();
    setLoginData(account, token16, std::string());
    if (m_app) m_app->onLoginRegisterSuc(value);
}

void KroNetworkHandler::OnKickOff(const std::string& text) {
    hideWaitting();
    if (m_app) m_app->tipKickOff(text);
}

using E = tw::Kro::KroNetworkServiceEvent;

KroChannelHost::RoleInfo KroNetworkHandler::getRoleInfo() {
    RoleInfo role;
    tw::Kro::KroPlayerInfo* player = getKroPlayerInfo();
    // Before a player record exists the caller gets a default RoleInfo rather than an error.
    if (!player) return role;
    role.playerId = player->playerId;
    role.level = player->level + 1;  // the record counts from 0, the player from 1
    role.name = std::string(player->name.c_str(), player->name.Length());
    return role;
}

// Registers service on the update bus for two event types and forwards their texts as std::string
// copies. The lambda keeps the raw pointer, so the service must outlive its registration. Another
// event type needs both an entry before kUpdateListEnd, which closes the list, and a branch in the
// lambda.
void KroNetworkHandler::listenChannelEvents(KroChannelService* service) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus || !service) return;
    bus->addListener(
        service,
        [service](void*, UpdateListenerEvent& e) {
            tw::Kro::KroNetworkServiceEvent* event =
                static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
            // Events with a nonzero result are dropped here, so the service hears of successes and
            // gets no call for a failure.
            if (!event || event->result != 0) return;
            if (event->type == E::EventTypeGetRechargeOrderID) {
                const tw::String& id = static_cast<tw::Kro::KroGetRechargeOrderIDEvent*>(event)->orderId;
                service->onRechargeOrderIDEvent(std::string(id.c_str(), id.Length()));
            } else if (event->type == E::EventTypeUpdateApp) {
                auto* update = static_cast<tw::Kro::KroUpdateAppEvent*>(event);
                service->onUpdateAppEvent(
                    std::string(update->firstText.c_str(), update->firstText.Length()),
                    std::string(update->secondText.c_str(), update->secondText.Length()));
            }
        },
        E::EventTypeGetRechargeOrderID, E::EventTypeUpdateApp, kUpdateListEnd);
}
