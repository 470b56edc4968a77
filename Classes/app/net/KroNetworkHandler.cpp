/*
 * Sets up the game's network service and passes commands to it. Construction publishes the
 * instance, then init() reads the developer's override file and gives the service its identity,
 * login server and frame table. The overrides are static, so they outlive a handler and apply
 * again to the next one until resetDebugUrl(). Later calls switch the login server, pass on data
 * versions, and send or retry commands while the app shows its waiting sign.
 */
#include <algorithm>
#include <cstring>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/DebugUrl.h"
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
#include "platform/engine/resources/FileUtils.h"

namespace {
const char* const kIdentityText = "IWWJ77";
const char* const kClientTag = "xy-tw";
// Entries reached by switching: 0..4 (the index wraps after 4).
const int kLastSwitchIndex = 4;
// The same limit as in DebugUrl::loginServer(): a 4-byte text such as "a:80" is ignored and the
// built-in list is used.
const size_t kMinOverrideUrl = 5;
}  // namespace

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
std::string KroNetworkHandler::s_overrideUrl;
std::string KroNetworkHandler::s_overrideChannel;
bool KroNetworkHandler::s_debugUrl = false;
std::string KroNetworkHandler::s_overrideFrameTable;
std::string KroNetworkHandler::s_frameTableSetting;

// The state must exist and the data version be set before init(), which uses both.
KroNetworkHandler::KroNetworkHandler(GameAppFacade* app) : m_app(app), m_state(new State()) {
    s_instance = this;
    GameSourceDatas::setDataVersion(kMinDataVersion);
    init();
}

// The scheduled login is cancelled and the service detached first, so that neither calls into a
// destroyed handler. The instance pointer is cleared only if a newer handler has not already taken
// it.
KroNetworkHandler::~KroNetworkHandler() {
    if (m_state->m_scheduledLogin) m_state->m_scheduledLogin->Cancel();
    m_state->m_service.SetProtocolHandler(nullptr);
    if (s_instance == this) s_instance = nullptr;
}

void KroNetworkHandler::init() {
    m_state->m_storeOrders = AppstoreRechargeOrders();
    m_state->m_service.SetProtocolHandler(this);
    // Has to come before the server and the frame table are chosen below, since it fills the
    // overrides they look at.
    readDebugUrl();
    m_state->m_service.Init(kIdentityText, kIdentityText, Tools::getUDID(), kGameId, clientDataVersion(),
                            kClientTag);
    if (s_overrideUrl.size() >= kMinOverrideUrl) {
        m_state->m_service.SetLoginServer(s_overrideUrl.c_str());
    } else {
        m_state->m_service.SetLoginServer(kLoginServers[m_loginServerIndex]);
    }
    // The override wins over the setting. If the override is malformed, the built-in table is
    // used, not the setting.
    applyFrameTable(m_state->m_service.GetSerialization(),
                    s_overrideFrameTable.empty() ? s_frameTableSetting : s_overrideFrameTable);
}

bool KroNetworkHandler::applyFrameTable(tw::XorVB1NWPacketSerialization& serialization,
                                        const std::string& text) {
    // Set first, so that empty or refused text ends with the built-in table and not one left from
    // an earlier call.
    serialization.SetTable(tw::ByteArrayUtils::kXorVB1Table);
    if (text.empty()) return true;
    if (serialization.SetTableText(text.c_str())) return true;
    // The text itself is not logged: it is the servers' scrambling table.
    tw::Log("KroNetworkHandler: the frame table setting is not 32 hex digits; the built-in table stays");
    return false;
}

// Never reports less than kMinDataVersion, even if the stored version is lower; getDataVersion()
// returns the stored value unchanged.
uint32_t KroNetworkHandler::clientDataVersion() {
    uint32_t version = GameSourceDatas::getDataVersion();
    return version < kMinDataVersion ? kMinDataVersion : version;
}

void KroNetworkHandler::initVersion() { m_state->m_service.SetClientDataVersion(clientDataVersion()); }

uint32_t KroNetworkHandler::getDataVersion() const { return GameSourceDatas::getDataVersion(); }

// Does not tell the service about the new version; initVersion() does that and has to be called
// afterwards.
void KroNetworkHandler::setDataVersion(uint32_t version) {
    GameSourceDatas::setDataVersion(version);
    // A new version brought new files into the searched folders: what was missing may be there now.
    eng::FileUtils::getInstance()->purgeCachedEntries();
}

void KroNetworkHandler::setChannelID(const char* channelKey) {
    m_state->m_service.SetChannelID(channelKey ? channelKey : "");
}

void KroNetworkHandler::switchUrlIndex() {
    // Index 3 goes to 4, and 4 or above goes back to 0, so the last two entries are never reached
    // from here.
    m_loginServerIndex = m_loginServerIndex > kLastSwitchIndex - 1 ? 0 : m_loginServerIndex + 1;
    showMessage(kLoginServers[m_loginServerIndex], 15);
    reInit();
}

// Closes the current connection before changing the server, and takes the list entry even when an
// override URL is set. The server list is emptied because it belonged to the previous login
// server.
void KroNetworkHandler::reInit() {
    if (tw::NWClientService* client = m_state->m_service.GetClient()) client->Close();
    m_state->m_service.SetLoginServer(kLoginServers[m_loginServerIndex]);
    m_state->m_serverList.clear();
}

void KroNetworkHandler::readDebugUrl() {
    // The leading :: picks the free function; without it this method would call itself.
    DebugUrl d = ::readDebugUrl();
    if (!d.present) return;
    s_debugUrl = true;
    // An empty value leaves the earlier override in place, so a file without "url" does not erase
    // one read before.
    if (!d.url.empty()) s_overrideUrl = d.url;
    if (!d.channel.empty()) s_overrideChannel = d.channel;
    if (!d.frameTable.empty()) s_overrideFrameTable = d.frameTable;
    // The value stays out of the log, refused or not.
    if (!d.channelPassword.empty() && !KroChannelService::setChannelPassword(d.channelPassword))
        tw::Log("debugUrl.json: channelPassword is not digits; the built-in one stays");
}

// Changes the static values alone: a running service keeps its server and table until the next
// init().
void KroNetworkHandler::resetDebugUrl() {
    s_overrideUrl.clear();
    s_overrideChannel.clear();
    s_overrideFrameTable.clear();
    s_frameTableSetting.clear();
    KroChannelService::setChannelPassword(KroChannelService::kDefaultChannelPassword);
    s_debugUrl = false;
}

const char* getDebugChannel() {
    // The channel is kept by the handler's source; reach it through a local accessor.
    return KroNetworkHandler::getDebugChannelText();
}

void KroNetworkHandler::SendCommand(const tw::Ref<tw::Kro::KroGameServerCommand>& command, bool showWaiting,
                                    float delay) {
    // Cleared even for a null command; retry() reads it to decide whether to show the waiting
    // sign.
    m_loginServerRequest = 0;
    if (!command) return;
    if (showWaiting && m_app) m_app->showWaiting(true, delay);
    // Marked before the observer and the service get the command, so both see the final flag.
    command->SetShowWaiting(showWaiting);
    if (m_commandObserver) m_commandObserver(command, showWaiting, delay);
    m_state->m_service.SendCommand(command);
}

void KroNetworkHandler::showWaitting(float delay) {
    if (m_app) m_app->showWaiting(true, delay);
}

void KroNetworkHandler::hideWaitting() {
    if (m_app) m_app->showWaiting(false, 1.0f);
}

void KroNetworkHandler::retry() {
    bool requeuedWaiting = m_state->m_service.Retry();
    // The sign comes back if the service requeued a command that shows it, or if a login server
    // request is still marked.
    if (requeuedWaiting || m_loginServerRequest) showWaitting(1.0f);
}

bool KroNetworkHandler::isConnecting() const {
    tw::NWClientService* client = m_state->m_service.GetClient();
    // Having no client yet counts as not connecting.
    return client && client->GetState() == 2;
}

void KroNetworkHandler::onReqForgeChar(uint32_t heroId) {
    // Stored before sending, so it is already in place for anything that runs during
    // SendCommand().
    m_forgeHeroId = heroId;
    SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerForgeCharCommand(heroId)),
                true, 1.0f);
}
