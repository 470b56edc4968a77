// Local notifications, the purchase queries, the tips that end a login, leaving the game world
// and the preparation of a login.
#include <cstdint>
#include <ctime>
#include <functional>

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/app/services/StatisticsService.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/base/UiShell.h"
#include "platform/engine/base/Log.h"

namespace {

const char* const kMealText = "新鲜的鸡腿出炉啦，可以来吃喽！";
const char* const kStoreText = "亲，您的商店刷新啦，快来看看有什么需要的吧！";
const char* const kEnergyText = "亲，您的体力已回满啦，快来战斗吧！";
// The same key registers and withdraws the reminder, so registerEnergyFull can replace an earlier
// one without touching the daily rows.
const char* const kEnergyKey = "energy";
// One energy point comes back every five minutes.
const int64_t kEnergySecondsPerPoint = 300;

// The daily reminders, in the order they are registered.
struct DailyReminder {
    // Pointer to the setting that switches this row on; initSetting reads it through s->*r.on, so
    // a new reminder needs only a new row here.
    bool SettingData::*on;
    const char* key;
    int hour;
    const char* text;
};
const DailyReminder kDailyReminders[] = {
    {&SettingData::m_bAward12, "award12", 12, kMealText},
    {&SettingData::m_bAward18, "award18", 18, kMealText},
    {&SettingData::m_bAward21, "award21", 21, kMealText},
    {&SettingData::m_bStore9, "store9", 9, kStoreText},
    {&SettingData::m_bStore18, "store18", 18, kStoreText},
    {&SettingData::m_bStore21, "store21", 21, kStoreText},
};

KroNotificationService* notifications() {
    return KroPlatformService::getInstance()->getNotificationService();
}

// Null while there is no save data; callers then register no reminder that depends on a setting.
SettingData* settings() {
    SaveDatas* saves = SaveDatas::getInstance();
    return saves ? saves->m_settingData : nullptr;
}

KroNetworkHandler* handler() { return KroNetworkHandler::getInstance(); }

// Null without a network handler, so each caller checks it or falls back to zeros. The pointer is
// borrowed from the handler.
tw::Kro::KroPlayerInfo* playerCache() {
    KroNetworkHandler* h = handler();
    return h ? h->getKroPlayerInfo() : nullptr;
}

// Seconds since the epoch of today's date at the hour, local time.
int64_t todayAt(int64_t nowSeconds, int hour) {
    std::time_t now = static_cast<std::time_t>(nowSeconds);
    std::tm local{};
    localtime_r(&now, &local);
    // Only the clock time changes, the date stays today's. At 13:00 an hour of 12 therefore gives
    // a moment one hour in the past, not tomorrow's noon.
    local.tm_hour = hour;
    local.tm_min = 0;
    local.tm_sec = 0;
    // -1 lets mktime work out whether daylight saving applies at the target hour; the value
    // localtime_r filled in belongs to the current moment and would shift the result on a
    // changeover day.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

void registerEnergyFull() {
    KroNotificationService* service = notifications();
    if (!service) return;
    // Withdrawn before any check, so that switching the setting off, or having full energy, also
    // removes a reminder registered earlier.
    service->unregisterNotification(kEnergyKey);
    SettingData* s = settings();
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!s || !s->m_bEnergyFull || !player) return;
    // At or above the maximum nothing is due (the difference must not wrap).
    if (player->m_energy >= player->m_energyMax) return;
    const int64_t missing =
        static_cast<int64_t>(player->m_energyMax) - static_cast<int64_t>(player->m_energy);
    // The clock is divided by 1000 to match the seconds added to it. With 90 of 120 energy, 30
    // points are missing and the reminder is due 30 * 300 = 9000 seconds from now.
    const int64_t due = Tools::getCurrentTime() / 1000 + missing * kEnergySecondsPerPoint;
    service->registerNotification(kEnergyKey, Tools::GBKToUTF(kEnergyText), due,
                                  KroNotificationService::RepeatOnce);
}

// A message box on the running scene; only its confirm button does something, every button closes it.
void showBox(MessageTipBox::MessageBoxTipType type, const std::string& text,
             std::function<void()> onConfirm) {
    // The callback is captured by value because the box is answered long after this function has
    // returned. It may be empty, as showTip passes it; confirm then just closes the box.
    MessageTipBox* box =
        MessageTipBox::create(text, type, [onConfirm](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
            if (e == MessageTipBox::MessageBoxEventConfirm && onConfirm) onConfirm();
            return true;
        });
    if (box) UiShell::showPopBox(box, true);
}
void showQuery(const std::string& text, std::function<void()> onConfirm) {
    showBox(MessageTipBox::MessageBoxTipTypeQuery, text, std::move(onConfirm));
}
void showTipBox(const std::string& text, std::function<void()> onConfirm) {
    showBox(MessageTipBox::MessageBoxTipTypeTip, text, std::move(onConfirm));
}

// The VIP popup on its recharge tab.
void openVip() {
    // The app is looked up when the button is pressed, not when the box is made. For ViewVip,
    // jumpView opens the popup without animation whatever is asked here, and opens no second one
    // when the hook reports one standing.
    if (GameApp* app = GameApp::peekInstance()) app->jumpView(PlayerDatas::ViewVip, true, false);
}

// returnLoginView only schedules the return, so the box that called it can finish closing first.
// It ignores repeats while a return is pending.
void returnToLogin() {
    if (GameApp* app = GameApp::peekInstance()) app->returnLoginView();
}

void showPopup(GameApp::PopupKind kind) {
    if (PopBox* box = GameAppScreens::createPopup(kind, 0)) UiShell::showPopBox(box, true);
}

}  // namespace

// Rebuilds the whole set of reminders from the current settings, so it can be called again after
// any of them changes.
void GameApp::initSetting() {
    KroNotificationService* service = notifications();
    if (!service) return;
    const int64_t now = Tools::getCurrentTime() / 1000;
    // Rows switched off are merely skipped below; this call is what removes their earlier
    // registrations.
    service->unregisterAll();
    if (SettingData* s = settings()) {
        for (const DailyReminder& r : kDailyReminders) {
            if (s->*r.on)
                service->registerNotification(r.key, Tools::GBKToUTF(r.text), todayAt(now, r.hour),
                                              KroNotificationService::RepeatGame);
        }
    }
    // Must follow unregisterAll, which would otherwise wipe the energy reminder too.
    registerEnergyFull();
}

// Renews the energy reminder alone; the daily ones stay as they are.
void GameApp::notificationEnergyFull() { registerEnergyFull(); }

void GameApp::queryBuyGold(bool) { showPopup(PopupPurchaseGolds); }

void GameApp::queryBuyEnergy() { showPopup(PopupPurchaseEnergy); }

void GameApp::queryBuyDiamond(bool) {
    PlayerDatas* player = PlayerDatas::getInstance();
    // Level 0 with some VIP experience still gets the recharge question. Only a player with both
    // at zero, or missing player data, gets the first-charge popup.
    if (player && (player->m_vipLevel != 0 || player->m_vipExp != 0)) {
        showQuery(Tools::GBKToUTF("钻石不足，是否购买钻石?"), openVip);
    } else {
        showPopup(PopupFirstChargeTips);
    }
}

void GameApp::queryBuySkillPoint() {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || !player->checkViewOpen(PlayerDatas::ViewBuySkillPoints, true)) return;
    tw::Kro::KroPlayerInfo* cache = playerCache();
    // Used for the text alone: the request sent on confirm carries no price.
    const unsigned price = cache ? cache->skillPointBuyPrice : 0;
    showQuery(Tools::GBKToUTF(Tools::getFormatString("是否花费%d钻石增加%d技能点？", static_cast<int>(price),
                                                     static_cast<int>(player->getSkillPointsMax()))),
              []() {
                  if (KroNetworkHandler* h = handler()) h->onReqBuySkillPoint();
              });
}

void GameApp::queryVipLvUp(unsigned vipLevel) {
    showQuery(Tools::GBKToUTF(Tools::getFormatString("需要VIP%d开放,是否充值?", static_cast<int>(vipLevel))),
              openVip);
}

void GameApp::queryVip(const std::string& text) { showQuery(text, openVip); }

void GameApp::queryBuyAutoFight() {
    tw::Kro::KroPlayerInfo* cache = playerCache();
    const unsigned level = cache ? cache->autoFightLevel : 0;
    const unsigned price = cache ? cache->autoFightPrice : 0;
    showQuery(Tools::GBKToUTF(
                  Tools::getFormatString("自动战斗在战队达到%d级开放哦！也可以花费%d钻石立即开启，是否开启？",
                                         static_cast<int>(level + 1), static_cast<int>(price))),
              [price]() {
                  PlayerDatas* player = PlayerDatas::getInstance();
                  // The price is the one quoted in the box, while the diamonds are read at the
                  // moment of confirming, since the balance may change while the box is open.
                  // Missing player data counts as too few diamonds.
                  if (player && player->m_diamond >= price) {
                      if (KroNetworkHandler* h = handler()) h->onReqBuyAutoFight();
                  } else if (GameApp* app = GameApp::peekInstance()) {
                      app->showMessage(Tools::GBKToUTF("钻石不足"), 15);
                  }
              });
}

void GameApp::tipNoLogin() { showTipBox(Tools::GBKToUTF("登陆失效，请重新登录!"), returnToLogin); }

void GameApp::tipKickOff(const std::string& text) { showTipBox(text, returnToLogin); }

void GameApp::tipNetworkReconnection(bool keepCommands) {
    // Commands are dropped as the box appears, not on confirm, so they are already gone when retry
    // runs.
    if (!keepCommands) {
        if (KroNetworkHandler* h = handler()) h->cleanGameCommand();
    }
    showTipBox(Tools::GBKToUTF("网络连接超时，请重新连接!"), []() {
        if (KroNetworkHandler* h = handler()) h->retry();
    });
}

// The kind is only logged; it does not change the box.
void GameApp::showTip(int kind, const std::string& text) {
    eng::log("GameApp showTip kind %d", kind);
    showTipBox(text, nullptr);
}

// Called by returnLoginNow before the login scene replaces the current one, so the old scene still
// exists while its data goes. The player cache and PlayerDatas are emptied in place, whereas the
// chat, character and bag models go through destroy.
void GameApp::exitGameWorld() {
    KroNetworkHandler* h = handler();
    if (tw::Kro::KroPlayerInfo* cache = playerCache()) cache->Clear();
    if (h) h->forgetWorldBossNotice();
    const GameAppHooks& hooks = GameAppHooks::get();
    if (hooks.banner.cleanTexts) hooks.banner.cleanTexts();
    if (PlayerDatas* player = PlayerDatas::getInstance()) player->clear();
    ChatMessages::destroy();
    Characters::destroy();
    if (hooks.campaign.destroy) hooks.campaign.destroy();
    BagItems::destroy();
    if (hooks.guide.destroy) hooks.guide.destroy();
    if (h) {
        // Cleaning comes before the logout request, so it cannot discard that request.
        h->cleanGameCommand();
        h->onReqLogout();
    }
    StatisticsService::getInstance()->popView("主场景");
}

// Resets handler state that exitGameWorld does not set itself; without a handler there is nothing
// to prepare.
void GameApp::readyLogin() {
    KroNetworkHandler* h = handler();
    if (!h) return;
    h->m_actionEndFlag = 0;
    h->forgetLiveConfirm();
    h->setLiveBattleFlag(1);
}
