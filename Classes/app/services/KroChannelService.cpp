/*
 * Holds the state of the current channel account and purchase and moves it between the host and
 * the channel SDK. A login answer from the SDK fills the account, which reqLogin later hands to
 * the host with the chosen server. A purchase starts in reqRecharge, waits for the order id, and
 * goes on in onRechargeOrderIDEvent to the payment view of the derived class. init has to succeed
 * first, because the login methods use m_pAccount without a null check.
 */
#include "Classes/app/services/KroChannelService.h"

#include <cstdio>

#include "Classes/app/services/KroChannelHost.h"
#include "Classes/app/services/KroChannelSdk.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "framework/core/Log.h"

const char* const KroChannelService::kDefaultChannelPassword = "570382";

namespace {

// These defaults have static storage, so setHost and setSdk can fall back on them at any time and
// callers may use the pointers unchecked.
KroChannelHost g_defaultHost;
KroChannelSdk g_defaultSdk;
KroChannelHost* g_host = &g_defaultHost;
KroChannelSdk* g_sdk = &g_defaultSdk;

std::string& ChannelPassword() {
    // Built on the first call, so its set-up does not depend on the order in which static objects
    // of different files are initialised.
    static std::string password = KroChannelService::kDefaultChannelPassword;
    return password;
}

}  // namespace

void KroChannelService::setHost(KroChannelHost* host) { g_host = host ? host : &g_defaultHost; }
KroChannelHost* KroChannelService::getHost() { return g_host; }
void KroChannelService::setSdk(KroChannelSdk* sdk) { g_sdk = sdk ? sdk : &g_defaultSdk; }
KroChannelSdk* KroChannelService::getSdk() { return g_sdk; }

const std::string& KroChannelService::getChannelPassword() { return ChannelPassword(); }
bool KroChannelService::setChannelPassword(const std::string& password) {
    if (password.empty() || password.size() > kMaxChannelPasswordLength) return false;
    // The whole text is checked before the assignment: "12a4" stops at the letter with the earlier
    // password still in place.
    for (char c : password)
        if (c < '0' || c > '9') return false;
    ChannelPassword() = password;
    return true;
}

KroChannelService::~KroChannelService() { eng::safeRelease(m_pAccount); }

bool KroChannelService::init() {
    if (!m_pAccount) {
        m_pAccount = AccountData::create();
        if (!m_pAccount) return false;
        // This reference is given back in the destructor. A repeated init keeps the same object
        // and just empties it.
        m_pAccount->retain();
    }
    // The cast selects the setAccount overload that takes token bytes; setAccountData uses the one
    // that takes a text password.
    m_pAccount->setAccount(std::string(), static_cast<const unsigned char*>(nullptr), std::string());
    return true;
}

void KroChannelService::onAppEnter() {
    getHost()->listenChannelEvents(this);
    // The key follows m_channelId, so init must have set the id by now: 1004 sends "OHZRS".
    getHost()->setChannelID(getChannelKey());
    getHost()->onStatisticsStart();
}

void KroChannelService::reqLogin() {
    tw::Log("KroChannelService::reqLogin()");
    KroChannelHost* host = getHost();
    // Without a server list this call just asks for one and ends; the login needs another call
    // once the list is there.
    if (!host->isHasServerList()) {
        host->OnClickKroGetServerList();
        return;
    }
    if (m_serverId == 0) {
        host->showMessage("亲, 请选择一个服务器登陆！", 15);
        return;
    }
    // size() counts bytes, not characters: two characters of three UTF-8 bytes each make 6 and
    // pass.
    if (m_pAccount->m_account.size() < 6) {
        host->showMessage("帐号或密码长度不能小于6位！", 15);
        return;
    }
    tw::Log("KroChannelService::reqLogin() %s --- %s", m_pAccount->m_account.c_str(),
            m_pAccount->m_channelUserId.c_str());
    host->setLoginData(m_pAccount->m_account, m_pAccount->m_token, m_pAccount->m_channelUserId);
    host->OnClickKroLoginGame(m_serverId);
}

// The result points into m_rechargeExtra, so the next call overwrites it. Numbers 7, 42, 3, 60
// with order "A1" give "7;42;3;60;1;A1".
const char* KroChannelService::fillRechargeExtra(const uint32_t* numbers, int count) {
    // Each piece is appended at the end of what is there, never formatted from the buffer itself.
    const size_t capacity = sizeof(m_rechargeExtra);
    size_t used = 0;
    m_rechargeExtra[0] = '\0';
    auto append = [&](const char* format, auto... args) {
        if (used >= capacity - 1) return;
        int n = std::snprintf(m_rechargeExtra + used, capacity - used, format, args...);
        if (n < 0) return;
        // snprintf returns the length it wanted to write, which can be more than fitted. With 120
        // characters used and 11 wanted, 7 are written and the sum 131 is brought back to 127, so
        // later appends stop at the first check.
        used += static_cast<size_t>(n);
        if (used > capacity - 1) used = capacity - 1;
    };
    for (int i = 0; i < count; ++i) append("%u;", static_cast<unsigned>(numbers[i]));
    append("1;%s", m_orderId.c_str());
    return m_rechargeExtra;
}

const char* KroChannelService::getRechargeExtra() {
    const uint32_t numbers[] = {m_serverId, getHost()->getRoleInfo().playerId, m_waresId, m_rechargeMoney};
    return fillRechargeExtra(numbers, 4);
}

void KroChannelService::reqRecharge(uint32_t money, uint32_t waresId, const std::string& wareName,
                                    const std::string& wareKey) {
    // The ware is stored before the request because the answer brings only the order id; the
    // payment takes the rest from these fields.
    setRechargeMoney(money);
    setWaresID(waresId);
    m_wareName = wareName;
    m_wareKey = wareKey;
    getHost()->onReqGetRechargeOrderID(waresId, 1);
}

const char* KroChannelService::getChannelKey() {
    switch (m_channelId) {
        case 0:
            return "IWWJ77";
        case 1:
            return "UVN";
        case 2:
            return "Jcx_CIO";
        case 1004:
            return "OHZRS";
        case 1005:
            return "XY";
        default:
            return "";
    }
}

void KroChannelService::setAccountData(const std::string& account, const char* password) {
    m_pAccount->setAccount(account, password ? password : "", std::string());
}

void KroChannelService::showNewVersion(const std::string& text, const std::string& /*second*/) {
    getHost()->showMessage(text, 15);
}

void KroChannelService::onRechargeOrderIDEvent(const std::string& orderId) {
    // The id must be stored first, since the payment view reads m_orderId for the extra text.
    setOrderID(orderId);
    openSDKRechargeView();
}

void KroChannelService::onUpdateAppEvent(const std::string& first, const std::string& second) {
    showNewVersion(first, second);
}

void KroChannelService::onSDKLoginCallBack(const std::string& userId, const std::string& name) {
    setAccountData(name, getChannelPassword().c_str());
    // Set after setAccountData, which empties the channel user id.
    m_pAccount->m_channelUserId = userId;
}
