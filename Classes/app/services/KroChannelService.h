// The program's one seam to the distribution channel's SDK: log in through it, pay, report the
// role, log out, exit; the recharge order fields; the channel key the game server knows the
// channel by; the account the channel login produced (never saved).
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/AccountData.h"
#include "platform/engine/base/Ref.h"

class KroChannelHost;
class KroChannelSdk;

class KroChannelService : public eng::Ref {
  public:
    // The one channel (a KroChannelTWIOS, created and set up on first use); null when its
    // set-up failed.
    static KroChannelService* getInstance();
    // Drops the singleton (tests; the program keeps it for the process).
    static void destroyInstance();

    // The shell's side and the Java side; null installs the default that does nothing. Neither
    // is owned. Both answer never null.
    static void setHost(KroChannelHost* host);
    static KroChannelHost* getHost();
    static void setSdk(KroChannelSdk* sdk);
    static KroChannelSdk* getSdk();

    // The password every channel account logs in to the game server with: a setting of ASCII
    // digits (six by default, at most kMaxChannelPasswordLength), kDefaultChannelPassword until
    // configured (the override file's "channelPassword", kro-headless --channel-password). Never
    // logged. Anything but digits is refused (false) and the setting stays.
    static const std::string& getChannelPassword();
    static bool setChannelPassword(const std::string& password);
    static constexpr size_t kMaxChannelPasswordLength = 32;
    static const char* const kDefaultChannelPassword;

    ~KroChannelService() override;

    virtual bool init();
    virtual void onAppEnter();
    // The game login with the service's account on the chosen server.
    virtual void reqLogin();
    virtual void reqSDKLogout() {}
    virtual void onSDKLogout() {}
    virtual bool isSupportUMeng() { return true; }
    virtual bool isSDKLogin() = 0;
    // "server;player;wares;money;1;order" (at most 127 characters).
    virtual const char* getRechargeExtra();
    virtual void openSDKLoginView() = 0;
    virtual void openSDKRechargeView() = 0;
    virtual void openSDKUserCenterView() = 0;
    virtual void changeAccount() = 0;
    // Keeps the ware and asks the game server for an order id; the payment follows event 137.
    virtual void reqRecharge(uint32_t money, uint32_t waresId, const std::string& wareName,
                             const std::string& wareKey);
    virtual void onEnterGame() {}
    virtual void onLoginOutCallBack() {}
    virtual void onPayCallBack(int /*code*/, const std::string& /*text*/) {}
    virtual void submitRoleInfo(bool /*roleCreated*/, bool /*levelUp*/) {}
    virtual void openBBS() {}
    virtual void openDownloadUrl() {}

    virtual void setSDKInitSuccess(bool on) { m_bSDKInitSuccess = on; }
    virtual bool isSDKInitSuccess() { return m_bSDKInitSuccess; }
    virtual void setUseTWLogin(bool on) { m_bUseTWLogin = on; }
    virtual bool isUseTWLogin() { return m_bUseTWLogin; }
    virtual void setWaresID(uint32_t id) { m_waresId = id; }
    virtual uint32_t getWaresID() { return m_waresId; }
    virtual void setOrderID(const std::string& orderId) { m_orderId = orderId; }
    virtual void setRechargeMoney(uint32_t money) { m_rechargeMoney = money; }
    virtual uint32_t getRechargeMoney() { return m_rechargeMoney; }
    virtual const std::string& getOrderId() { return m_orderId; }
    virtual const std::string& getWareKey() { return m_wareKey; }
    // By channel id: 0 "IWWJ77", 1 "UVN", 2 "Jcx_CIO", 1004 "OHZRS", 1005 "XY", else "".
    virtual const char* getChannelKey();
    // The owned account := name, MD5 of the password, empty channel user id.
    virtual void setAccountData(const std::string& account, const char* password);
    virtual AccountData* getAccountData() { return m_pAccount; }
    virtual void setSDKAssistiveIconShow(bool /*show*/) {}
    virtual void setUserCenterSet(bool on) { m_bUserCenterSet = on; }
    virtual bool getUserCenterSet() { return m_bUserCenterSet; }
    virtual void setBBSSet(bool on) { m_bBBSSet = on; }
    virtual bool getBBSSet() { return m_bBBSSet; }
    // A toast of the first text for 1.5 s.
    virtual void showNewVersion(const std::string& text, const std::string& second);
    virtual void exit() {}

    // The bus reactions registered by onAppEnter (successful events only).
    void onRechargeOrderIDEvent(const std::string& orderId);
    void onUpdateAppEvent(const std::string& first, const std::string& second);
    // The SDK's login answer: the account := the name with the channel password, and the
    // channel's user id.
    void onSDKLoginCallBack(const std::string& userId, const std::string& name);

    uint32_t m_channelId = 0;
    uint32_t m_serverId = 0;
    const std::string& getWareName() const { return m_wareName; }

  protected:
    KroChannelService() = default;
    // Fills the recharge extra with the numbers, each followed by ';', then "1;" and the order id.
    const char* fillRechargeExtra(const uint32_t* numbers, int count);

    AccountData* m_pAccount = nullptr;
    uint32_t m_rechargeMoney = 0;
    std::string m_wareName;
    std::string m_wareKey;
    char m_rechargeExtra[128] = {};
    uint32_t m_waresId = 0;
    std::string m_orderId;
    bool m_bUseTWLogin = false;
    bool m_bBBSSet = false;
    bool m_bUserCenterSet = false;
    bool m_bSDKInitSuccess = false;

    static KroChannelService* m_pChannelInstance;
};
