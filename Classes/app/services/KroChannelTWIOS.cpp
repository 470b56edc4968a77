/*
 * Connects the channel flow of the base class to the installed SDK and host. Login, logout,
 * payment, role reports and exit go out through getSdk(), while the callbacks coming back act on
 * the host's screens. The server, ware and order values sent are the ones the base class has
 * stored by then.
 */
#include "Classes/app/services/KroChannelTWIOS.h"

#include <new>

#include "Classes/app/services/KroChannelHost.h"
#include "Classes/app/services/KroChannelSdk.h"
#include "framework/core/Log.h"

// The caller owns the first reference, as nothing is autoreleased here; null means that allocation
// or init failed.
KroChannelTWIOS* KroChannelTWIOS::create() {
    KroChannelTWIOS* channel = new (std::nothrow) KroChannelTWIOS();
    if (channel && !channel->init()) {
        delete channel;
        return nullptr;
    }
    return channel;
}

bool KroChannelTWIOS::init() {
    if (!KroChannelService::init()) return false;
    // The id selects the channel key, so it is set before onAppEnter can report it.
    m_channelId = 1004;
    setSDKInitSuccess(true);
    return true;
}

void KroChannelTWIOS::reqSDKLogout() { getSdk()->loginOut(); }

const char* KroChannelTWIOS::getRechargeExtra() {
    // The money is left out of this layout: server 7, player 42, ware 3 and order "A1" give
    // "7;42;3;1;A1".
    const uint32_t numbers[] = {m_serverId, getHost()->getRoleInfo().playerId, m_waresId};
    return fillRechargeExtra(numbers, 3);
}

void KroChannelTWIOS::openSDKLoginView() {
    tw::Log("KroChannelTWIOS::openSDKLoginView()");
    // Without an SDK session this only starts the SDK login; the game login is sent by a later
    // call that finds the session present.
    if (!getSdk()->isLogin()) {
        getSdk()->login();
        return;
    }
    // The process-wide channel sends the login (this one, in the program).
    KroChannelService* channel = m_pChannelInstance;
    (channel ? channel : this)->reqLogin();
}

void KroChannelTWIOS::openSDKRechargeView() {
    getHost()->hideWaitting();
    // Points into the member buffer, which stays unchanged until pay has its arguments.
    const char* extra = getRechargeExtra();
    KroChannelHost::RoleInfo role = getHost()->getRoleInfo();
    getSdk()->pay(static_cast<int>(m_serverId), static_cast<int>(role.playerId), static_cast<int>(m_waresId),
                  static_cast<int>(m_rechargeMoney), m_wareName, m_orderId, extra);
}

void KroChannelTWIOS::changeAccount() { getSdk()->loginOut(); }

void KroChannelTWIOS::onLoginOutCallBack() { getHost()->returnLoginView(); }

void KroChannelTWIOS::onPayCallBack(int /*code*/, const std::string& /*text*/) { getHost()->hideWaitting(); }

void KroChannelTWIOS::submitRoleInfo(bool roleCreated, bool levelUp) {
    KroChannelHost::RoleInfo role = getHost()->getRoleInfo();
    getSdk()->submitRoleInfo(static_cast<int>(m_serverId), static_cast<int>(role.playerId),
                             static_cast<int>(role.level), role.name, roleCreated, levelUp);
}

void KroChannelTWIOS::exit() { getSdk()->exitSdk(); }
