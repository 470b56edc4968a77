/*
 * Stands between the screens and the network service. Game requests build a command and leave
 * through SendCommand, while account requests call the service's login functions directly. Results
 * come back through HandleServiceEvent, which sorts out connection losses and failures, stores the
 * data of successful replies, and then broadcasts the event to listeners. Most login-side requests
 * refuse to start unless m_loginRequestState is 0, so a finished attempt has to reset it before
 * the next can begin. The waiting layer is shown on sending and taken down when the result is
 * handled.
 */
#include "Classes/app/KroNetworkHandler.h"

#include <algorithm>
#include <cstring>

#include "Classes/app/DebugUrl.h"
#include "Classes/app/HandlerModelHooks.h"
#include "Classes/app/KroChannelService.h"
#include "Classes/app/SystemUpdateDispatcher.h"
#include "Classes/app/UpdateListenerEvent.h"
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
const char* const kIdentityText = "IWWJ77";
const char* const kClientTag = "xy-tw";
// Entries reached by switching: 0..4 (the index wraps after 4).
const int kLastSwitchIndex = 4;
// An override shorter than this is passed over in init and the built-in table is used.
const size_t kMinOverrideUrl = 5;
}  // namespace

// m_loginServerIndex is a position in this table, so the order matters, and kLastSwitchIndex has
// to stay below its length.
const char* const KroNetworkHandler::kLoginServers[kLoginServerCount] = {
    "login.mirelle-games.com:7611",
    "login2.mirelle-games.com:7611",
    "test.mirelle-games.com:7611",
    "login3.mirelle-games.com:7611",
    "192.168.1.10:7611",
    "192.168.1.11:7611",
    "192.168.1.12:7611",
};

KroNetworkHandler* KroNetworkHandler::s_instance = nullptr;
// The override is static: a handler made later starts with what an earlier one read, until
// resetDebugUrl clears it.
std::string KroNetworkHandler::s_overrideUrl;
std::string KroNetworkHandler::s_overrideChannel;
bool KroNetworkHandler::s_debugUrl = false;

// The application is not owned and may be null, which is why its uses are guarded throughout.
KroNetworkHandler::KroNetworkHandler(GameAppFacade* app) : m_app(app) {
    s_instance = this;
    // GameSourceDatas receives the address of a member, so the destructor has to bind null again
    // or the pointer would lead into a destroyed object.
    GameSourceDatas::bindDataVersion(&m_dataVersion);
    init();
}

KroNetworkHandler::~KroNetworkHandler() {
    // The scheduled login carries this handler as a raw pointer; left uncancelled, the run loop
    // would call into a destroyed object.
    if (m_scheduledLogin) m_scheduledLogin->Cancel();
    GameSourceDatas::bindDataVersion(nullptr);
    m_service.SetProtocolHandler(nullptr);
    // A newer handler may have taken the place already, and then its registration must stay.
    if (s_instance == this) s_instance = nullptr;
}

void KroNetworkHandler::init() {
    m_pendingStoreOrders.clear();
    m_service.SetProtocolHandler(this);
    // Read before the login server is chosen below, so that an override takes effect in this same
    // init.
    readDebugUrl();
    // A data version below kMinDataVersion is reported as kMinDataVersion. initVersion applies the
    // same floor, and the two have to stay in step.
    m_service.Init(kIdentityText, kIdentityText, Tools::getUDID(), kGameId,
                   m_dataVersion < kMinDataVersion ? kMinDataVersion : m_dataVersion, kClientTag);
    if (s_overrideUrl.size() >= kMinOverrideUrl) {
        m_service.SetLoginServer(s_overrideUrl.c_str());
    } else {
        m_service.SetLoginServer(kLoginServers[m_loginServerIndex]);
    }
}

void KroNetworkHandler::initVersion() {
    m_service.SetClientDataVersion(m_dataVersion < kMinDataVersion ? kMinDataVersion : m_dataVersion);
}

void KroNetworkHandler::setChannelID(const char* channelKey) {
    m_service.SetChannelID(channelKey ? channelKey : "");
}

void KroNetworkHandler::switchUrlIndex() {
    // Index 3 moves on to 4, and 4 wraps to 0; an index beyond 4 would land on 0 as well.
    m_loginServerIndex = m_loginServerIndex > kLastSwitchIndex - 1 ? 0 : m_loginServerIndex + 1;
    showMessage(kLoginServers[m_loginServerIndex], 15);
    reInit();
}

void KroNetworkHandler::reInit() {
    // The old connection is closed before the address changes, and the cached server list goes
    // too, since it came from the former login server.
    if (tw::NWClientService* client = m_service.GetClient()) client->Close();
    m_service.SetLoginServer(kLoginServers[m_loginServerIndex]);
    m_serverList.clear();
}

void KroNetworkHandler::readDebugUrl() {
    // The leading :: picks the free function; without it the name would resolve to this method.
    DebugUrl d = ::readDebugUrl();
    if (!d.present) return;
    s_debugUrl = true;
    // An empty field leaves the value from an earlier read in place.
    if (!d.url.empty()) s_overrideUrl = d.url;
    if (!d.channel.empty()) s_overrideChannel = d.channel;
}

void KroNetworkHandler::resetDebugUrl() {
    s_overrideUrl.clear();
    s_overrideChannel.clear();
    s_debugUrl = false;
}

const char* getDebugChannel() {
    // The channel is kept by the handler's source; reach it through a local accessor.
    return KroNetworkHandler::getDebugChannelText();
}

// The single way out for game server commands: it puts up the waiting layer, marks the command,
// tells the observer and hands the command to the service. A null command sends nothing and shows
// nothing.
void KroNetworkHandler::SendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, bool showWaiting,
                                    float delay) {
    // From here on retry() no longer counts a login server request as under way. The mark is
    // cleared even when the command is null.
    m_loginServerRequest = 0;
    if (!command) return;
    if (showWaiting && m_app) m_app->showWaiting(true, delay);
    command->SetShowWaiting(showWaiting);
    // The observer hears of the command before the service can act on it, with the waiting flag
    // already set.
    if (m_commandObserver) m_commandObserver(command, showWaiting, delay);
    m_service.SendCommand(command);
}

void KroNetworkHandler::showWaitting(float delay) {
    if (m_app) m_app->showWaiting(true, delay);
}

void KroNetworkHandler::hideWaitting() {
    if (m_app) m_app->showWaiting(false, 1.0f);
}

void KroNetworkHandler::retry() {
    bool requeuedWaiting = m_service.Retry();
    // The layer comes back in two cases: the service reports that it requeued a command that had
    // one, or a login server request was the last thing started.
    if (requeuedWaiting || m_loginServerRequest) showWaitting(1.0f);
}

bool KroNetworkHandler::isConnecting() const {
    tw::NWClientService* client = m_service.GetClient();
    return client && client->GetState() == 2;
}

void KroNetworkHandler::onReqForgeChar(uint32_t heroId) {
    // Stored before sending, so it already names the hero when the reply is handled. A second
    // forge request overwrites it.
    m_forgeHeroId = heroId;
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerForgeCharCommand(heroId)),
                true, 1.0f);
}

namespace {
using E = tw::Kro::KroNetworkServiceEvent;

// Successful types with no work of their own that leave the waiting layer as it is.
bool IsBroadcastOnly(int32_t type) {
    // Consulted only for types without a case of their own in handleSuccess; a type listed in both
    // places would follow the case there.
    switch (type) {
        case E::EventTypeItemChanged:
        case E::EventTypeGetCharList:
        case E::EventTypeGetItemList:
        case E::EventTypeMissionListUpdate:
        case E::EventTypeCharacterAddExp:
        case E::EventTypeCharacterUpgradeGrade:
        case E::EventTypeCharacterUpgradeStar:
        case E::EventTypePvpHeartbeat:
        case E::EventTypeFeedback:
        case E::EventTypeGetFeedbackList:
        case E::EventTypeUpdateNewhandGuide:
        case E::EventTypeItemUpdate:
        case E::EventTypeBuyWare:
        case E::EventTypeGetRechargeOrderID:
        case E::EventTypeShopShowStatus:
            return true;
        default:
            return false;
    }
}

// Types broadcast whatever their result, before the layer is hidden; no failure text for them.
bool IsDispatchedWhateverTheResult(int32_t type) {
    // These types never reach handleFailure, so their listeners have to read event.result to tell
    // a refusal from a success.
    return type == E::EventTypePvpWait || type == E::EventTypePvpGiveUp ||
           type == E::EventTypeTourUseChanceCard || type == E::EventTypeGuildPveInfo ||
           type == E::EventTypeFieldFillChar;
}

const char* const kVipCountText = "次数已用完！提升VIP等级可以增加次数，是否提升VIP等级？";
const char* const kVipLevelText = "VIP等级不够，是否提升VIP等级！";
const char* const kLevelText = "等级不够！[%d]";
const char* const kCoolDownText = "还在冷却中，请稍后！[%d]";
const char* const kRegisterFailedText = "注册失败，请重新注册！";
}  // namespace

// The code is what listeners are registered under, usually the event type. The value carries only
// a pointer to the caller's event, so a listener must copy what it needs and not keep the pointer.
void KroNetworkHandler::broadcast(tw::Kro::KroNetworkServiceEvent& event, int32_t code) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    UpdateTypeNetworkEventHandValue value(code, &event);
    bus->dispatchListener(value);
}

// Sends a bare code with no event attached, for listeners that only have to refresh what they
// show.
static void dispatchCode(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}

// The order of the checks decides an event's fate: connection losses, types dispatched whatever
// their result, the live-battle sync, failures, then successes. Each step returns, so a waiting
// event with result -5, for example, ends as a connection loss and is not broadcast.
void KroNetworkHandler::HandleServiceEvent(tw::Kro::KroNetworkServiceEvent& event) {
    const int32_t result = event.result;
    const int32_t type = event.type;
    // Connection failures: a tip only when something was lost.
    if (result == -6 || result == -5 || result == -4) {
        hideWaitting();
        // While the game server connection stands and no command is held, the loss passes
        // silently.
        if (!m_service.IsConnectedToGameServer() || m_service.isHasCommand()) {
            if (m_app) m_app->tipNetworkReconnection(true);
        }
        // A login attempt cut off by the loss would otherwise block the next one, as the login
        // methods start only from state 0.
        m_loginRequestState = 0;
        return;
    }
    // A failed draw is broadcast here and then still goes through handleFailure for its message.
    // Other types that get as far as handleFailure reach no listener.
    if (result < 0 && type == E::EventTypeRoulette) broadcast(event, type);
    if (IsDispatchedWhateverTheResult(type)) {
        broadcast(event, type);
        hideWaitting();
        return;
    }
    // Tested ahead of the failure check, so the sync goes out even with a negative result.
    // m_liveBattleFlag chooses the code and thereby which listeners receive it.
    if (type == E::EventTypePvpSynInfoNotify) {
        // The live records come with the live-battle event classes; the event itself goes out.
        broadcast(event, m_liveBattleFlag == 0 ? kUpdatePvpAction : kUpdatePvpActionLive);
        hideWaitting();
        return;
    }
    if (result < 0) {
        handleFailure(event);
        return;
    }
    // handleSuccess stores the reply before anything is broadcast, so listeners can read the new
    // data from the handler. The layer is hidden ahead of the broadcast, because a listener may
    // send a command and put up a layer of its own that must stay.
    switch (handleSuccess(event)) {
        case kHideAndBroadcast:
            hideWaitting();
            broadcast(event, type);
            break;
        case kBroadcastOnly:
            broadcast(event, type);
            break;
        case kEndNow:
            break;
    }
}

void KroNetworkHandler::handleFailure(tw::Kro::KroNetworkServiceEvent& event) {
    // The length is passed along, so the text is taken whole and not just up to a first zero byte.
    const std::string message(event.message.c_str(), event.message.Length());
    // Listed results get a prompt that fits them, such as an offer to buy energy for -17; unlisted
    // ones show the server's own message. Among the listed ones, only -3 and those that go through
    // OnError set m_loginRequestState back to 0.
    switch (event.result) {
        case -26:
            hideWaitting();
            if (m_app) m_app->queryVip(kVipCountText);
            break;
        case -25:
            break;
        case -23:
            hideWaitting();
            if (m_app) m_app->queryVip(kVipLevelText);
            break;
        case -17:
            hideWaitting();
            if (m_app) m_app->queryBuyEnergy();
            break;
        case -15:
            hideWaitting();
            OnError(Tools::getFormatString(kLevelText, -1));
            break;
        case -11:
            hideWaitting();
            if (m_app) m_app->queryBuyGold(false);
            break;
        case -10:
            hideWaitting();
            if (m_app) m_app->queryBuyDiamond(false);
            break;
        case -9:
            hideWaitting();
            OnError(Tools::getFormatString(kCoolDownText, event.result));
            break;
        case -3:
            hideWaitting();
            m_loginRequestState = 0;
            if (m_app) m_app->tipNoLogin();
            break;
        // A server text "full" is shown as "full[-2]".
        case -2:
            // The server's text is an argument, never the format.
            OnError(Tools::getFormatString("%s[%d]", message.c_str(), -2));
            hideWaitting();
            break;
        default:
            OnError(message);
            hideWaitting();
            break;
    }
}

// Stores what the reply brought and returns how HandleServiceEvent is to finish. The static_casts
// rely on the event type naming the event's class, so each is valid only under its own case label;
// moved under another, it would read the wrong object.
KroNetworkHandler::Ending KroNetworkHandler::handleSuccess(tw::Kro::KroNetworkServiceEvent& event) {
    const int32_t type = event.type;
    switch (type) {
        case E::EventTypeServerList:
            OnServerList(m_service.GetServerList());
            return kHideAndBroadcast;
        case E::EventTypeRegister:
            // Results above 0 get here too, since only negative ones count as failures earlier,
            // and for a registration they still mean that no account was made.
            if (event.result == 0) {
                auto& reg = static_cast<tw::Kro::KroRegisterEvent&>(event);
                // setLoginData copies kDigestSize bytes from the pointer, so a digest of any other
                // length is passed as null instead.
                const bool whole = reg.passwordDigest.size() == tw::Kro::KroNetworkService::kDigestSize;
                OnRegister(std::string(reg.accountName.c_str(), reg.accountName.Length()),
                           whole ? reg.passwordDigest.data() : nullptr, reg.registrationValue);
                // The statistics service hears of the first registration once the device check answered.
                if (m_deviceCheckAnswered && !m_registrationReported) m_registrationReported = 1;
            } else {
                showMessage(kRegisterFailedText, 15);
            }
            return kHideAndBroadcast;
        // The payload's class is checked at run time: an event carrying something else is still
        // broadcast but asks for no list.
        case E::EventTypeFlushShop:
            // The store's list again, for the store the refresh named.
            if (auto* flush = dynamic_cast<tw::Kro::KroGameServerFlushShopCommand*>(event.payload.Get()))
                onReqStoreItemList(flush->storeType);
            return kHideAndBroadcast;
        // The value kept here goes back to the server with the next onReqFriendList.
        case E::EventTypeGetFriendList:
            // Successful friend lists always come as their own class.
            if (event.result == 0)
                m_friendListValue = static_cast<tw::Kro::KroGetFriendListEvent&>(event).listValue;
            return kHideAndBroadcast;
        case E::EventTypeGetFriendRequests: {
            const auto& requests = static_cast<tw::Kro::KroGetFriendRequestsEvent&>(event).requests;
            // A reply without a list counts as no requests and clears the mark.
            handler_model::setFriendRequest(requests && !requests->empty());
            return kHideAndBroadcast;
        }
        case E::EventTypeGetLineUp:
            // The arena defence line-up (row 5).
            handler_model::setLineUp(5, static_cast<tw::Kro::KroGetLineUpEvent&>(event).lineUps);
            return kHideAndBroadcast;
        case E::EventTypeGetTrial:
            m_trialInfo = static_cast<tw::Kro::KroGetTrialEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpGetSelfInfo:
            m_liveBattleInfo = static_cast<tw::Kro::KroPvpGetSelfInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpConfirm:
            m_liveConfirm = static_cast<tw::Kro::KroPvpConfirmEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpAction:
            m_liveAction = static_cast<tw::Kro::KroPvpActionEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePvpNextTurnNotify:
            m_liveNextTurn = static_cast<tw::Kro::KroPvpNextTurnNotifyEvent&>(event).info;
            // The layer is left alone, since it may belong to some other request that is still
            // waiting for its answer.
            return kBroadcastOnly;
        case E::EventTypePvpEnd:
            m_liveEnd = static_cast<tw::Kro::KroPvpEndNotifyEvent&>(event).info;
            return kBroadcastOnly;
        case E::EventTypePvpGetReplay:
            m_replayData = static_cast<tw::Kro::KroPvpGetReplayEvent&>(event).data;
            return kHideAndBroadcast;
        case E::EventTypeGetTourEnemyInfo:
            m_opponent = static_cast<tw::Kro::KroGetTourEnemyInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypePveBeginBattle:
            m_campaignBattleBegin = static_cast<tw::Kro::KroPveBeginBattleEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypeTourInfoNotify:
            m_tourInfo = static_cast<tw::Kro::KroGetTourInfoNotifyEvent&>(event).info;
            return kBroadcastOnly;
        case E::EventTypeGetTourChanceCardInfo:
            m_tourChanceCards = static_cast<tw::Kro::KroGetTourChanceCardInfoEvent&>(event).info;
            return kHideAndBroadcast;
        case E::EventTypeWaresListNotify:
            m_wares = static_cast<tw::Kro::KroWaresListNotifyEvent&>(event).wares;
            return kHideAndBroadcast;
        case E::EventTypeKickOff:
            OnKickOff(std::string(event.message.c_str(), event.message.Length()));
            return kHideAndBroadcast;
        case E::EventTypeCheckDeviceReg:
            // From now on onClickCheckDeviceReg returns at once, and a successful registration can
            // be marked as reported.
            m_deviceCheckAnswered = 1;
            return kHideAndBroadcast;
        case E::EventTypeLogin:
            // Reset before onEnterGame, so code called from there already finds no login pending.
            m_loginRequestState = 0;
            if (m_app) m_app->onEnterGame();
            return kHideAndBroadcast;
        case E::EventTypeReconnected:
            // The chapter boxes are asked for again after a reconnection, without a waiting layer
            // because no action of the player stands behind the request.
            SendCommand(
                tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerGetChapterBoxCommand()),
                false, 1.0f);
            return kHideAndBroadcast;
        case E::EventTypeResourceUpdate:
            // Set before writeVersion, as GameSourceDatas works with the address of this member,
            // bound in the constructor.
            m_dataVersion = kMinDataVersion;
            GameSourceDatas::writeVersion();
            // When the last scene is not 1, the login view is brought up and kEndNow ends the
            // event: nothing is hidden or broadcast for it. In scene 1 the handling goes on, and
            // the download view opens only if there is something to download.
            if (m_app && m_app->getLastSceneID() != 1) {
                m_app->returnLoginView();
                return kEndNow;
            }
            m_loginRequestState = 0;
            if (!m_service.GetDownloadList().empty() && m_app) m_app->showDownloadView();
            return kHideAndBroadcast;
        case E::EventTypePlayerInfoNotify:
        case E::EventTypePlayerPartialInfoNotify:
            // The bare code goes out first and the event itself follows from HandleServiceEvent,
            // so a listener registered for both is called twice.
            dispatchCode(kUpdatePlayerInfo);
            return kBroadcastOnly;
        case E::EventTypeNewMail:
            handler_model::setNewEmail(true);
            return kBroadcastOnly;
        case E::EventTypeCharacterChanged:
            dispatchCode(kUpdateRedDot);
            return kBroadcastOnly;
        case E::EventTypePveSectionStar:
            dispatchCode(kUpdateEquipTips);
            return kBroadcastOnly;
        case E::EventTypeGetStarInChapter:
        case E::EventTypeGetChapterBox:
            dispatchCode(kUpdateEquipTips);
            return kHideAndBroadcast;
        case E::EventTypeBuySkillPoint:
            dispatchCode(kUpdateRedDot);
            return kHideAndBroadcast;
        case E::EventTypeActivityList:
            dispatchCode(kUpdateActivityList);
            return kHideAndBroadcast;
        default:
            break;
    }
    // Hiding the layer is the default. A new event type that must leave it up has to be added to
    // IsBroadcastOnly or get a case above.
    return IsBroadcastOnly(type) ? kBroadcastOnly : kHideAndBroadcast;
}

// Any error shown this way also ends a pending login request, so the player can try again. The
// duration is in tenths of a second, thus 30 is three seconds.
void KroNetworkHandler::OnError(const std::string& text) {
    hideWaitting();
    m_loginRequestState = 0;
    showMessage(text, 30);
}

// token16 is either null or points to kDigestSize bytes. In both cases the stored token ends up
// with that length, which OnScheduledLogin checks before it copies.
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

// The account and token in the answer replace those that onClickBindAccount stored when it sent
// the request, and the channel user id is emptied. The data pointer follows setLoginData's rule
// for tokens.
void KroNetworkHandler::OnAccoundBound(tw::StringT<char> account, const void* data) {
    hideWaitting();
    setLoginData(std::string(account.c_str(), account.Length()), static_cast<const unsigned char*>(data),
                 std::string());
    if (m_app) m_app->onLoginNetCallback(1);
}

// Once this has run, the next OnClickKroLoginGame logs in with the new token, since
// OnScheduledLogin reads what is stored here.
void KroNetworkHandler::OnAccountPasswordChanged(tw::StringT<char> account, const void* data) {
    hideWaitting();
    setLoginData(std::string(account.c_str(), account.Length()), static_cast<const unsigned char*>(data),
                 std::string());
    if (m_app) m_app->onLoginNetCallback(2);
}

void KroNetworkHandler::OnConnectionError() {
    // With no login request running, a connection error is neither logged nor acted on.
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

// The mark lets retry() put the waiting layer back for a request that is not a game server
// command; the next SendCommand clears it.
void KroNetworkHandler::beginLoginServerRequest() {
    m_loginServerRequest = 1;
    showWaitting(1.0f);
}

// Not refused while another request runs, unlike login and registration: the state is simply set
// to 1, and OnServerList brings it back to 0.
void KroNetworkHandler::OnClickKroGetServerList() {
    beginLoginServerRequest();
    m_loginRequestState = 1;
    m_service.QueryServerList();
}

void KroNetworkHandler::OnClickKroAutoRegister() {
    // A second tap is dropped while an earlier login-side request has no result yet.
    if (m_loginRequestState != 0) return;
    // The states are 1 for the server list, 2 for automatic registration, 3 for registration and 4
    // for login. The code here only ever tests them against 0.
    m_loginRequestState = 2;
    beginLoginServerRequest();
    m_service.AutoRegister();
}

void KroNetworkHandler::OnClickKroLogin(uint32_t serverId, const char* account, const char* password) {
    if (m_loginRequestState != 0) return;
    beginLoginServerRequest();
    m_loginRequestState = 4;
    m_serverId = serverId;
    m_service.Login(serverId, account ? account : "", password ? password : "");
}

// Logs in with the account and token kept by setLoginData, not with typed text, so that data has
// to be stored beforehand. The call to the service is left to the run loop, which runs
// OnScheduledLogin.
void KroNetworkHandler::OnClickKroLoginGame(uint32_t serverId) {
    if (m_loginRequestState != 0) return;
    m_loginRequestState = 4;
    m_serverId = serverId;
    beginLoginServerRequest();
    if (tw::RunLoop* loop = tw::RunLoop::GetCurrent()) {
        // The handle is kept because it is what the destructor needs to cancel the call.
        m_scheduledLogin = loop->Schedule(&KroNetworkHandler::OnScheduledLogin, this, nullptr, 0, 0);
    }
}

void KroNetworkHandler::OnScheduledLogin(void* handler, void* /*arg*/) {
    auto* self = static_cast<KroNetworkHandler*>(handler);
    // The call has fired, so its handle is dropped first and the destructor has nothing left to
    // cancel.
    self->m_scheduledLogin = nullptr;
    unsigned char token[tw::Kro::KroNetworkService::kDigestSize] = {};
    // Login receives a buffer of fixed size, so a stored token of another length is not copied
    // into it. The stack copy is wiped as soon as the call returns.
    if (self->m_passwordToken.size() == sizeof token)
        std::memcpy(token, self->m_passwordToken.data(), sizeof token);
    self->m_service.Login(self->m_serverId, self->m_account.c_str(), token, self->m_channelUserId.c_str());
    tw::Kro::KroWipe(token, sizeof token);
}

void KroNetworkHandler::onClickRegister(const std::string& account, const std::string& password) {
    if (m_loginRequestState != 0) return;
    // Taken before the request goes out, so an answer that comes at once finds the state set and
    // can reset it.
    m_loginRequestState = 3;
    beginLoginServerRequest();
    m_service.Register(account.c_str(), password.c_str());
}

void KroNetworkHandler::onClickBindAccount(const std::string& account, const unsigned char* token16,
                                           const std::string& newAccount, const std::string& newPassword) {
    unsigned char newToken[tw::Kro::KroNetworkService::kDigestSize];
    // The digest is made from the new password here because setLoginData stores digests, while
    // BindAccount below receives the password text itself. The local copy is wiped once
    // setLoginData has taken its own.
    tw::Kro::KroNetworkService::InitPasswordToken(newPassword.c_str(), newToken);
    setLoginData(newAccount, newToken, std::string());
    tw::Kro::KroWipe(newToken, sizeof newToken);
    beginLoginServerRequest();
    // The copy gives BindAccount a buffer of full length even when token16 is null.
    unsigned char current[tw::Kro::KroNetworkService::kDigestSize] = {};
    if (token16) std::memcpy(current, token16, sizeof current);
    m_service.BindAccount(account.c_str(), current, newAccount.c_str(), newPassword.c_str());
    tw::Kro::KroWipe(current, sizeof current);
}

// The stored login data stays as it is for now; OnAccountPasswordChanged replaces it when the
// change has gone through.
void KroNetworkHandler::onClickChangePassword(const std::string& account, const std::string& password,
                                              const std::string& newPassword) {
    beginLoginServerRequest();
    m_service.ChangeAccountPassword(account.c_str(), password.c_str(), newPassword.c_str());
}

void KroNetworkHandler::onClickCheckDeviceReg() {
    // One answer is enough for the life of the handler, so later calls send nothing.
    if (m_deviceCheckAnswered) return;
    beginLoginServerRequest();
    m_service.CheckDeviceReg();
}

void KroNetworkHandler::onReqLogout() {
    SendCommand(
        tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerCommand(tw::Kro::LOGOUT_NOTIFY, 0)),
        false, 1.0f);
}

void KroNetworkHandler::onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) {
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(
                    new tw::Kro::KroGameServerGetRechargeOrderIDCommand(waresId, count)),
                true, 1.0f);
}

void KroNetworkHandler::OnServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    // Reset before the application is told, so it can start a login straight from
    // onLoginServerList.
    m_loginRequestState = 0;
    m_serverList = list;
    hideWaitting();
    if (m_app) m_app->onLoginServerList(m_serverList);
}

// State and login data are both in place before onLoginRegisterSuc, so a login started from that
// callback is accepted and uses the new account. A null token16 is allowed.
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

void KroNetworkHandler::onReqForgeEquip(uint32_t equipId) {
    send(new tw::Kro::KroGameServerForgeEquipCommand(equipId), true, 1.0f);
}

void KroNetworkHandler::onReqUpgradeCharacterGrade(uint32_t heroId) {
    send(new tw::Kro::KroGameServerCharacterUpgradeGradeCommand(heroId), true, 1.0f);
}

void KroNetworkHandler::onReqUpgradeCharacterStar(uint32_t heroId) {
    send(new tw::Kro::KroGameServerCharacterUpgradeStarCommand(heroId), true, 1.0f);
}

void KroNetworkHandler::onReqUpgradeCharacterSkill(uint32_t heroId, uint32_t skillIndex, uint32_t levels) {
    // Index and level count are narrowed to 16 bits, so both have to stay within 65535.
    send(new tw::Kro::KroGameServerCharacterUpgradeSkillCommand(heroId, static_cast<uint16_t>(skillIndex),
                                                                static_cast<uint16_t>(levels)),
         true, 1.0f);
}

void KroNetworkHandler::onReqBuyCharPlace(uint16_t place) {
    send(new tw::Kro::KroGameServerBuyCharPlaceCommand(place), true, 1.0f);
}

void KroNetworkHandler::onReqStoreItemList(uint32_t storeType) {
    send(new tw::Kro::KroGameServerGetShopInfoCommand(storeType), true, 1.0f);
}

// The shop's list is renewed in two rounds: when this refresh succeeds, handleSuccess calls
// onReqStoreItemList for the store named in the reply.
void KroNetworkHandler::onReqRefreshStore(uint32_t storeType) {
    send(new tw::Kro::KroGameServerFlushShopCommand(storeType), true, 1.0f);
}

void KroNetworkHandler::onReqShopOpen(uint32_t storeType) {
    send(new tw::Kro::KroGameServerOpenShopCommand(storeType), true, 1.0f);
}

void KroNetworkHandler::onReqSignList() {
    send(new tw::Kro::KroGameServerGetSignInInfoCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqSignIn() {
    // A delay of 0 asks for the waiting layer at once, where most requests give the answer a
    // second to arrive first.
    send(new tw::Kro::KroGameServerSignInNotifyAckCommand(), true, 0.0f);
}

void KroNetworkHandler::onReqSignInAward(uint8_t day) {
    send(new tw::Kro::KroGameServerSignInAwardCommand(day), true, 0.0f);
}

void KroNetworkHandler::onReqMissionList(uint8_t kind) {
    send(new tw::Kro::KroGameServerGetMissionListCommand(kind), true, 1.0f);
}

void KroNetworkHandler::onReqMissionReceiveReward(uint32_t missionId) {
    send(new tw::Kro::KroGameServerMissionReceiveRewardCommand(missionId), true, 1.0f);
}

void KroNetworkHandler::onReqBuyEnergy() { send(new tw::Kro::KroGameServerBuyEnergyCommand(), true, 1.0f); }

void KroNetworkHandler::onReqBuySkillPoint() {
    send(new tw::Kro::KroGameServerBuySkillPointCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqBuyAutoFight() {
    send(new tw::Kro::KroGameServerBuyAutoFightCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqGetPvpRankingInfo() {
    send(new tw::Kro::KroGameServerPvpRankingGetInfoCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqPvpRankEnemyInfo(uint32_t opponent) {
    send(new tw::Kro::KroGameServerPvpRankingGetEnemyInfoCommand(opponent), true, 1.0f);
}

void KroNetworkHandler::onReqPvpCpuResetTime() {
    send(new tw::Kro::KroGameServerPvpRankingResetCDCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqPvpRankingRefresh() {
    send(new tw::Kro::KroGameServerPvpRankingRefreshCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqPvpReplay(uint64_t replayId) {
    send(new tw::Kro::KroGameServerPvpGetReplayCommand(replayId), true, 1.0f);
}

void KroNetworkHandler::onReqOtherPlayerInfo(uint32_t playerId) {
    send(new tw::Kro::KroGameServerGetOtherPlayerInfoCommand(playerId), true, 1.0f);
}

void KroNetworkHandler::onReqOtherPlayerMagneticInfo(uint32_t playerId) {
    send(new tw::Kro::KroGameServerGetOtherPlayerMagneticInfoCommand(playerId), true, 1.0f);
}

void KroNetworkHandler::onReqSaveNewhandGuide(uint8_t guideId) {
    // Sent without a waiting layer, so saving the progress does not interrupt the guide.
    send(new tw::Kro::KroGameServerUpdateNewhandGuide(guideId), false, 1.0f);
}

void KroNetworkHandler::onReqUpdatePlayerInfo() {
    send(new tw::Kro::KroGameServerQuerySelfInfoCommand(), false, 1.0f);
}

void KroNetworkHandler::onReqMailList() { send(new tw::Kro::KroGameServerGetMailListCommand(), true, 1.0f); }

// The raw pointer goes straight into a Ref, so pass a newly made command and do not use the
// pointer afterwards.
void KroNetworkHandler::send(tw::Kro::KroGameServerCommand* command, bool showWaiting, float delay) {
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(command), showWaiting, delay);
}

// The item list version is read from the player info at the moment of sending, so a player record
// has to exist by then.
void KroNetworkHandler::onReqUseItem(tw::Kro::KroPlayerItemType kind, uint32_t itemId, uint32_t count) {
    send(new tw::Kro::KroGameServerUseItemCommand(tw::Kro::KroGameServerUseItemCommand::UsageUse,
                                                  getKroPlayerInfo()->itemListVersion, kind, itemId, count),
         true, 1.0f);
}

// The same command as for using an item; only the usage value makes it a sale.
void KroNetworkHandler::onReqSellItem(tw::Kro::KroPlayerItemType kind, uint32_t itemId, uint32_t count) {
    send(new tw::Kro::KroGameServerUseItemCommand(tw::Kro::KroGameServerUseItemCommand::UsageSell,
                                                  getKroPlayerInfo()->itemListVersion, kind, itemId, count),
         true, 1.0f);
}

void KroNetworkHandler::onReqSellItems(std::vector<tw::Kro::KroPlayerItemType> kinds,
                                       std::vector<uint32_t> itemIds, std::vector<uint32_t> counts) {
    // Positions beyond the shortest list are not sent (no read past a list's end).
    const size_t n = std::min(kinds.size(), std::min(itemIds.size(), counts.size()));
    if (n != kinds.size()) tw::Log("KroNetworkHandler::onReqSellItems lists of different lengths");
    // Each position becomes a command of its own: lists of 3, 3 and 2 entries send two sales.
    for (size_t i = 0; i < n; ++i) onReqSellItem(kinds[i], itemIds[i], counts[i]);
}

void KroNetworkHandler::onReqEquipChar(uint32_t heroId, uint8_t slot, uint32_t itemId) {
    // Slot and hero describe the latest request only, and they are set before it leaves so that a
    // reply finds them.
    m_lastEquipSlot = slot;
    m_lastEquipHero = heroId;
    send(new tw::Kro::KroGameServerEquipCharCommand(heroId, slot, itemId), true, 1.0f);
}

void KroNetworkHandler::onReqGetRouletteList(bool showWaiting) {
    send(new tw::Kro::KroGameServerGetRouletteListCommand(), showWaiting, 1.0f);
}

// Two commands leave in this order: the draw with a waiting layer, then a query for the map
// roulette count without one.
void KroNetworkHandler::onReqRoulette(uint32_t kind, uint16_t count, bool flag) {
    send(new tw::Kro::KroGameServerRouletteCommand(kind, count, flag), true, 1.0f);
    send(new tw::Kro::KroGameServerGetMapRouletteCountCommand(), false, 1.0f);
}

void KroNetworkHandler::onReqGetActivityList() {
    // The shared instance is preferred, so a call on an older handler still leaves through the
    // current one.
    KroNetworkHandler* handler = getInstance() ? getInstance() : this;
    handler->send(new tw::Kro::KroGameServerActivityListCommand(), false, 1.0f);
}

void KroNetworkHandler::onReqGoldExchange() {
    // Noted before sending, because the player info may hold another amount by the time the reply
    // arrives.
    m_goldExchangeAmount = getKroPlayerInfo()->goldBuyValueA;
    send(new tw::Kro::KroGameServerGoldExchangeCommand(), true, 1.0f);
}

void KroNetworkHandler::onReqPvpRankingGetRankList() {
    // Emptied at the request, so rows of the former ranking cannot mix with the new ones.
    m_arenaRankList.clear();
    send(new tw::Kro::KroGameServerPvpRankingGetRankListCommand(0, 50), true, 1.0f);
}

void KroNetworkHandler::onReqPvpNextTurn(uint32_t turn) {
    send(new tw::Kro::KroGameServerPvpNextTurnCommand(turn), false, 1.0f);
    tw::Log("KroNetworkHandler::onReqPvpNextTurn = %d", static_cast<int>(turn));
}

void KroNetworkHandler::onReqPvpReplayList(uint32_t start, uint32_t count) {
    // Only a request from the start empties the list; one for a later part, say from 20, keeps the
    // entries already there.
    if (start == 0) m_replayList.clear();
    send(new tw::Kro::KroGameServerPvpListReplaysCommand(start, count), true, 1.0f);
}

void KroNetworkHandler::onReqPvpGetReplayInfo(int mode, uint64_t replayId) {
    // Modes other than 0 and 1 send nothing.
    if (mode == 0) {
        send(new tw::Kro::KroGameServerPvpRankingGetReplayInfoCommand(0, replayId), true, 1.0f);
    } else if (mode == 1) {
        send(new tw::Kro::KroGameServerPvpGetReplayInfoCommand(replayId), true, 1.0f);
    }
}

void KroNetworkHandler::onReqAddFriendCommand(uint32_t playerId) {
    send(new tw::Kro::KroGameServerAddFriendCommand(playerId), true, 1.0f);
}

void KroNetworkHandler::onReqGuildInfo() {
    send(new tw::Kro::KroGameServerGuildInfoCommand(getKroPlayerInfo()->guildId), true, 1.0f);
}

namespace {
// The line-up of a mode, or false (logged) when it cannot be had.
bool lineUpOf(const char* operation, int mode, uint32_t seats[4]) {
    // The seats are filled only when this returns true, so callers must give up on false rather
    // than send what the array holds.
    if (handler_model::getLineUp(mode, seats)) return true;
    tw::Log("KroNetworkHandler::%s no line-up for mode %d: nothing sent", operation, mode);
    return false;
}
}  // namespace

void KroNetworkHandler::onReqPVEBeginStory(int mode) {
    uint32_t seats[4];
    // The command takes its chapter and index from the current section, so one has to be chosen
    // before this is called.
    if (!m_currentSection) {
        tw::Log("KroNetworkHandler::onReqPVEBeginStory no current section: nothing sent");
        return;
    }
    if (!lineUpOf("onReqPVEBeginStory", mode, seats)) return;
    tw::Ref<tw::Kro::KroGameServerPVEBeginStoryCommand> c(new tw::Kro::KroGameServerPVEBeginStoryCommand(
        static_cast<tw::Kro::KroPlayerInfo::InstanceType>(m_currentInstanceKind),
        m_currentSection->m_chapterId, m_currentSection->m_index));
    // The first three seats go in as characters and empty ones are skipped, while the fourth has a
    // field of its own and is sent even when it is 0. Seats 11, 0, 13, 14 add 11 and 13 and set
    // fourthSeat to 14.
    for (int i = 0; i < 3; ++i)
        if (seats[i] != 0) c->AddCharacter(seats[i]);
    c->fourthSeat = seats[3];
    SendCommand(c, true, 0.0f);
}

void KroNetworkHandler::onReqSetLineUp() {
    uint32_t seats[4];
    // Row 5 is also the one that a GetLineUp reply overwrites, so what is sent here is the
    // player's current version of it.
    if (!lineUpOf("onReqSetLineUp", 5, seats)) return;
    tw::Ref<tw::Kro::KroGameServerSetLineUpCommand> c(new tw::Kro::KroGameServerSetLineUpCommand());
    c->SetSeats(seats);
    SendCommand(c, false, 1.0f);
}

void KroNetworkHandler::onReqPveGenericReq(int mode, uint32_t battleKind, uint64_t opponentId) {
    uint32_t seats[4];
    if (!lineUpOf("onReqPveGenericReq", mode, seats)) return;
    tw::Ref<tw::Kro::KroGameServerPveBeginBattleCommand> c(
        new tw::Kro::KroGameServerPveBeginBattleCommand(battleKind, opponentId));
    // The array is handed over whole, empty seats included, where onReqPVEBeginStory leaves them
    // out.
    c->SetSeats(seats);
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqPvpWait() {
    uint32_t seats[4];
    // Waiting uses the line-up of mode 1. Its answer is dispatched whatever the result, so a
    // refusal reaches the listeners and shows no text here.
    if (!lineUpOf("onReqPvpWait", 1, seats)) return;
    tw::Ref<tw::Kro::KroGameServerPvpWaitCommand> c(new tw::Kro::KroGameServerPvpWaitCommand());
    c->SetSeats(seats);
    SendCommand(c, false, 1.0f);
}

void KroNetworkHandler::onReqPveMopUp(uint32_t kind, uint32_t chapterId, uint32_t index, uint32_t count) {
    tw::Ref<tw::Kro::KroGameServerPveMopUpCommand> c(new tw::Kro::KroGameServerPveMopUpCommand());
    c->type = kind;
    c->chapter = chapterId;
    c->section = index;
    // Only eight bits are sent, so the count must not exceed 255: 300 would go out as 44.
    c->count = static_cast<uint8_t>(count);
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqReadMail() {
    if (!m_selectedMail) {
        tw::Log("KroNetworkHandler::onReqReadMail no selected mail: nothing sent");
        return;
    }
    // The mail comes from m_selectedMail and not from an argument, so the screen has to set it
    // before calling.
    send(new tw::Kro::KroGameServerReadMailCommand(m_selectedMail->mailId), true, 1.0f);
}

void KroNetworkHandler::onReqFriendList() {
    send(new tw::Kro::KroGameServerGetFriendListCommand(m_friendListValue, 0), false, 1.0f);
}

void KroNetworkHandler::onReqPVEQueryStory(uint32_t type, uint32_t first, uint32_t second) {
    send(new tw::Kro::KroGameServerPVEQueryStoryCommand(
             static_cast<tw::Kro::KroGameServerPVEQueryStoryCommand::Type>(type), first, second),
         true, 1.0f);
}

void KroNetworkHandler::onReqGetTrialInfo(uint32_t type) {
    send(new tw::Kro::KroGameServerGetTrialInfoCommand(
             static_cast<tw::Kro::KroGameServerGetTrialInfoCommand::Type>(type)),
         true, 1.0f);
}

void KroNetworkHandler::onReqUpdatePlayerData(uint32_t kind, const std::string& text) {
    tw::Ref<tw::Kro::KroGameServerUpdatePlayerDataCommand> c(
        new tw::Kro::KroGameServerUpdatePlayerDataCommand());
    c->fieldKind = kind;
    // The size is given in bytes, not characters, so text in a multi-byte encoding is passed
    // whole.
    c->text = tw::String(text.c_str(), static_cast<int>(text.size()));
    SendCommand(c, true, 1.0f);
}

void KroNetworkHandler::onReqSendMessage(uint8_t kind, std::string text, uint32_t gameId) {
    // kind is cast without a range check, so callers have to pass a value of FeedbackType.
    send(new tw::Kro::KroGameServerFeedbackCommand(
             static_cast<tw::Kro::KroGameServerFeedbackCommand::FeedbackType>(kind),
             tw::String(text.c_str(), static_cast<int>(text.size())), gameId),
         true, 1.0f);
}

void KroNetworkHandler::onReqFeedbackList(uint16_t start, uint16_t count) {
    send(new tw::Kro::KroGameServerGetFeedbackListCommand(start, count), true, 1.0f);
}

// The listener holds the service as a raw pointer, so it has to be off the bus before the service
// is destroyed. Without a bus or a service nothing is registered.
void KroNetworkHandler::listenChannelEvents(KroChannelService* service) {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus || !service) return;
    // kUpdateListEnd closes the list of codes and has to stay the last argument when codes are
    // added.
    bus->addListener(
        service,
        [service](void*, UpdateListenerEvent& e) {
            // The cast holds because both codes go out through broadcast, which wraps the event in
            // this class. Sending either of them with dispatchCode would break it.
            tw::Kro::KroNetworkServiceEvent* event =
                static_cast<UpdateTypeNetworkEventHandValue&>(e).getEvent();
            // Results above 0 are broadcast as successes too, but only 0 is taken here as a usable
            // answer.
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
