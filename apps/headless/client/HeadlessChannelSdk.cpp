/*
 * Stands in for both ends of the channel when there is no device. The SDK end turns the game's
 * calls into text lines that wait in calls_ until TakeCalls collects them, and starts no login or
 * payment. The host end passes requests on to the game's network handler, looked up anew on each
 * call, and does nothing when there is none. Only the role can come from elsewhere: from the
 * player given to SetPlayer.
 */
#include "apps/headless/client/HeadlessChannelSdk.h"

#include "Classes/app/net/KroNetworkHandler.h"

namespace kro {
namespace headless {

// The answer is the one fixed at construction; login and loginOut are recorded but do not change
// it.
bool HeadlessChannelSdk::isLogin() {
    Record(std::string("isLogin -> ") + (loggedIn_ ? "true" : "false"));
    return loggedIn_;
}

// Only writes the order down. No payment result goes back to the game from here.
void HeadlessChannelSdk::pay(int serverId, int playerId, int waresId, int money, const std::string& wareName,
                             const std::string& orderId, const std::string& rechargeExtra) {
    Record("pay server " + std::to_string(serverId) + ", player " + std::to_string(playerId) + ", ware " +
           std::to_string(waresId) + " (" + wareName + "), money " + std::to_string(money) + ", order " +
           orderId + ", extra " + rechargeExtra);
}

void HeadlessChannelSdk::submitRoleInfo(int serverId, int playerId, int playerLevel,
                                        const std::string& playerName, bool roleCreated, bool levelUp) {
    Record("submitRoleInfo server " + std::to_string(serverId) + ", player " + std::to_string(playerId) +
           ", level " + std::to_string(playerLevel) + ", name " + playerName + ", created " +
           (roleCreated ? "true" : "false") + ", level up " + (levelUp ? "true" : "false"));
}

std::vector<std::string> HeadlessChannelSdk::TakeCalls() {
    std::vector<std::string> out;
    // Swapping empties calls_ in the same step, so a line is handed out once.
    out.swap(calls_);
    return out;
}

KroChannelHost::RoleInfo HeadlessChannelHost::getRoleInfo() {
    RoleInfo role;
    // Without a set player the handler's role is used, and without a handler a default RoleInfo.
    if (!player_) {
        KroNetworkHandler* h = KroNetworkHandler::getInstance();
        return h ? h->getRoleInfo() : role;
    }
    role.playerId = player_->playerId;
    role.level = player_->level + 1;  // the record counts from 0, the player from 1
    // Built from pointer and length, so the name does not depend on a closing zero.
    role.name = std::string(player_->name.c_str(), player_->name.Length());
    return role;
}

bool HeadlessChannelHost::isHasServerList() {
    // No handler counts as having no server list.
    KroNetworkHandler* h = KroNetworkHandler::getInstance();
    return h && h->isHasServerList();
}

void HeadlessChannelHost::OnClickKroGetServerList() {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->OnClickKroGetServerList();
}

// The token is handed on as a bare pointer, neither copied nor checked for its length here.
void HeadlessChannelHost::setLoginData(const std::string& account, const unsigned char* token16,
                                       const std::string& channelUserId) {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance())
        h->setLoginData(account, token16, channelUserId);
}

void HeadlessChannelHost::OnClickKroLoginGame(uint32_t serverId) {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->OnClickKroLoginGame(serverId);
}

void HeadlessChannelHost::onReqGetRechargeOrderID(uint32_t waresId, uint32_t count) {
    // The return type leaves no way to tell the caller that there was no handler: the order
    // request is then simply dropped.
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->onReqGetRechargeOrderID(waresId, count);
}

void HeadlessChannelHost::listenChannelEvents(KroChannelService* service) {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->listenChannelEvents(service);
}

void HeadlessChannelHost::hideWaitting() {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->hideWaitting();
}

void HeadlessChannelHost::showMessage(const std::string& text, int duration) {
    if (KroNetworkHandler* h = KroNetworkHandler::getInstance()) h->showMessage(text, duration);
}

}  // namespace headless
}  // namespace kro
