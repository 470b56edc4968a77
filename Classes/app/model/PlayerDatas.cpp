/*
 * Keeps a client-side copy of the player's record and turns bus events into updates of it. The bus
 * calls onUpdate, which copies the whole record in resume or takes over what a single event
 * brings; screens read the public fields and hear of many of the changes through broadcast.
 * Between server messages tick runs the countdowns on the local copy, and the next resume
 * overwrites what it counted for skill points. The save code reaches the line-up tables through
 * fillSaveView, which the constructor registers. m_bResumed separates the first refresh, which
 * announces no rises, from the later ones.
 */
#include "Classes/app/model/PlayerDatas.h"

#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/Tools.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroSignInRecords.h"
#include "framework/core/Time.h"

PlayerDatas* PlayerDatas::s_instance = nullptr;

namespace {

// Both overloads drop the message silently when no bus exists, so setters can run before the bus
// is made or after it is gone.
void broadcast(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}

void broadcast(UpdateListenerEvent& e) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(e);
}

tw::Kro::KroPlayerInfo* playerInfo() { return AppShell::get()->getKroPlayerInfo(); }

// What the saves read of the player: id, level and the two line-up tables.
bool fillSaveView(SaveDatas::PlayerView* out) {
    // The view receives the addresses of the live tables, not copies, so a save that is read
    // through it lands directly in m_lineUps and m_stageLineUps. Without a player it returns false
    // and the saves leave everything as it is.
    PlayerDatas* p = PlayerDatas::getInstance();
    if (!p || !out) return false;
    out->playerId = p->m_playerId;
    out->level = p->m_level;
    out->lineUps = p->m_lineUps;
    out->stageLineUps = p->m_stageLineUps;
    return true;
}

}  // namespace

// Status 1 leaves only the VIP double to claim. With m_vipDouble 2, a player of VIP 1 gets false
// and one of VIP 2 gets true; a missing player counts as VIP 0. Days with status 1 and no double
// never get this far, because updateSignData marks them done.
bool SignOneDayData::checkCanSign() const {
    if (m_bDone || !m_bReached) return false;
    if (m_status != 1) return true;
    PlayerDatas* p = PlayerDatas::getInstance();
    return (p ? p->m_vipLevel : 0) >= m_vipDouble;
}

PlayerDatas::PlayerDatas() : m_signData(new SignData()), m_lastTickMs(tw::GetMonotonicMillis()) {
    s_instance = this;
    // The function stays registered after this object is destroyed. That works because it asks
    // getInstance each time, and the destructor sets the instance to null.
    SaveDatas::setPlayerSource(&fillSaveView);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The target is passed as a plain pointer and cast back to the same type in the lambda. It
        // is also the key by which the destructor removes the registration, so the bus does not
        // call into a destroyed object.
        bus->addListener(this,
                         [](void* target, UpdateListenerEvent& e) {
                             static_cast<PlayerDatas*>(target)->onUpdate(target, e);
                         },
                         {kUpdatePlayerInfo, tw::Kro::KroNetworkServiceEvent::EventTypeShopShowStatus,
                          tw::Kro::KroNetworkServiceEvent::EventTypeGetSignInInfo,
                          tw::Kro::KroNetworkServiceEvent::EventTypeGetMailList,
                          tw::Kro::KroNetworkServiceEvent::EventTypeSearchFriends});
    }
}

PlayerDatas::~PlayerDatas() {
    if (s_instance == this) s_instance = nullptr;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

PlayerDatas* PlayerDatas::getInstance() { return s_instance; }

// Dropping m_bResumed makes the next resume count as a first refresh, so entering with another
// player does not announce the difference between the two levels as a rise.
void PlayerDatas::clear() {
    m_bResumed = false;
    for (auto& row : m_lineUps)
        for (uint32_t& id : row) id = 0;
    for (auto& row : m_stageLineUps)
        for (uint32_t& id : row) id = 0;
    for (int i = 0; i < 3; ++i) m_progressChapter[i] = m_progressSection[i] = 0;
    for (uint32_t& c : m_coins) c = 0;
    m_finishedGuides.clear();
    m_bNewMail = m_bCompleteTask = m_bCompleteDayTask = m_bFriendRequest = m_bFriendSearchListed = false;
    for (uint32_t& v : m_keyedValues) v = 0;
}

void PlayerDatas::onUpdate(void* /*target*/, UpdateListenerEvent& event) {
    using Ev = tw::Kro::KroNetworkServiceEvent;
    // The type of the payload is not known yet. Each case that reads it first compares
    // service->type with the kOwnType of the class it expects, and ignores a null or differing
    // payload; the player and mail cases do not use it.
    auto* service = static_cast<Ev*>(event.data);
    switch (event.type) {
        case kUpdatePlayerInfo:
            resume();
            break;
        case Ev::EventTypeGetMailList:
            // The flag is worked out from the mails in the player record, not from the event, so
            // the record must already hold the new list when this event arrives.
            setNewEmail(checkHasNewMail());
            break;
        case Ev::EventTypeSearchFriends:
            // A refused search keeps what the last answer found.
            if (service && service->type == tw::Kro::KroSearchFriendsEvent::kOwnType && service->result == 0)
                m_bFriendSearchListed =
                    !static_cast<tw::Kro::KroSearchFriendsEvent*>(service)->results.empty();
            break;
        case Ev::EventTypeGetSignInInfo:
            if (service && service->type == tw::Kro::KroGetSignInInfoList::kOwnType)
                updateSignData(*static_cast<tw::Kro::KroGetSignInInfoList*>(service));
            break;
        case Ev::EventTypeShopShowStatus:
            if (service && service->type == tw::Kro::KroShopShowStatusEvent::kOwnType)
                updateShopShowInfos(static_cast<tw::Kro::KroShopShowStatusEvent*>(service)->infos);
            break;
        default:
            break;
    }
}

void PlayerDatas::resume() {
    tw::Kro::KroPlayerInfo* info = playerInfo();
    if (!info) return;
    // The old values have to be taken before the copy below, since the level, VIP, name and energy
    // comparisons further down need both sides.
    const uint32_t oldLevel = m_level, oldVip = m_vipLevel, oldEnergy = m_energy, oldEnergyMax = m_energyMax;
    const std::string oldName = m_name;
    Tools::LOG("PlayerDatas::resume old=%d new=%d", static_cast<int>(m_diamond),
               static_cast<int>(info->diamond));

    m_playerId = info->playerId;
    m_name = info->name.c_str();
    m_level = info->level;
    m_exp = info->exp;
    m_guildId = info->guildId;
    m_gold = info->gold;
    m_diamond = info->diamond;
    for (int i = 0; i < 8; ++i) m_coins[i] = info->coins[i];
    m_vipLevel = info->vipLevel;
    m_vipExp = info->vipExp;
    m_energy = info->energy;
    m_energyMax = info->energyMax;
    m_expMax = info->expMax;
    m_headId = info->headId;
    for (int i = 0; i < 3; ++i) {
        m_progressChapter[i] = info->progressChapter[i];
        m_progressSection[i] = info->progressSection[i];
    }
    // The server's count and remaining seconds replace whatever countdown has added locally since
    // the last refresh.
    m_skillPoints = info->skillPoints;
    m_skillPointTimer = static_cast<float>(info->skillPointSeconds);
    // The cache's byte says whether the next change is free; a free change means none was made.
    m_bNickChanged = !info->freeRename;
    for (int k = 0; k < tw::Kro::KroPlayerInfo::kKeyedValueCount; ++k)
        m_keyedValues[k] = info->keyedValues[k];
    m_finishedGuides.clear();
    for (uint8_t g : info->finishedGuides) {
        m_finishedGuides.push_back(g);
        Tools::LOG("resume() %d", g);
    }

    // On a first refresh the old level is 0, so a level 30 player would otherwise be told of 30
    // levels gained. Later, going from 30 to 32 sends a gain of 2.
    if (m_bResumed) {
        if (m_level > oldLevel) {
            const int gained = static_cast<int>(m_level - oldLevel);
            UpdateTypePlayerLvUp up(gained);
            broadcast(up);
            broadcast(kUpdateMainMenu);
            AppShell::get()->viewOpen(gained);
        }
        if (m_vipLevel > oldVip) {
            broadcast(kUpdateVipLvUp);
            broadcast(kUpdateMainMenu);
        }
        if (m_name != oldName) {
            SaveDatas* saves = SaveDatas::getInstance();
            // The flag is saved once, on the first name change noticed; when it is already set the
            // file is not written again.
            if (saves && saves->m_gamePlayerData && !saves->m_gamePlayerData->m_bNameChanged) {
                saves->m_gamePlayerData->m_bNameChanged = true;
                saves->writeGamePlayerData();
            }
        }
    }
    m_bResumed = true;
    if (m_energy != oldEnergy || m_energyMax != oldEnergyMax) AppShell::get()->notificationEnergyFull();
    ChatMessages* chat = ChatMessages::getInstance();
    // The record's count is taken only while the chat holds none, so a refresh does not overwrite
    // a count that is still running down.
    if (chat->m_freeCount == 0) chat->m_freeCount = static_cast<int32_t>(info->chatFreeCount);
    AppShell::get()->setStatisticsPlayerData(this);
}

void PlayerDatas::updateBarCountdownTime(const std::vector<tw::Kro::KroRouletteData>& roulettes) {
    for (const tw::Kro::KroRouletteData& r : roulettes) {
        // Types 1 and 2 map to slots 0 and 1; another type would index outside the two-element
        // array. A type that is absent from the list keeps its current countdown.
        if (r.rouletteType != 1 && r.rouletteType != 2) continue;
        m_barCountdown[r.rouletteType - 1] =
            r.freeCount != 0 ? static_cast<uint64_t>(r.altCountdown) : r.countdown;
    }
    broadcast(kUpdateRedDot);
}

// The whole list is replaced, which invalidates pointers obtained earlier from findShop. No
// broadcast is sent from here.
void PlayerDatas::updateShopShowInfos(std::vector<tw::Kro::ShopShowInfo> infos) {
    m_shopShowInfos = std::move(infos);
}

void PlayerDatas::updateSignData(const tw::Kro::KroGetSignInInfoList& list) {
    m_signData->m_signFirst = list.year;
    m_signData->m_signSecond = list.month;
    m_signData->m_signDay = list.signedCount;
    // The calendar is rebuilt from nothing on each answer, with new day objects; a view that still
    // holds an old SignOneDayData keeps outdated values.
    m_signData->m_days.clear();
    unsigned counter = 1;
    for (const tw::Ref<tw::Kro::KroGetSignInInfoOneDay>& record : list.days) {
        // A null record is skipped without advancing the counter, so the days stay numbered 1, 2,
        // 3 without gaps.
        if (!record) continue;
        tw::Ref<SignOneDayData> day(new SignOneDayData());
        day->m_status = record->dayState;
        day->m_vipDouble = record->vipLevel;
        day->m_mark = record->dayFlag;
        day->m_day = static_cast<uint8_t>(counter);
        for (const tw::Kro::KroMailAttachment& a : record->rewards)
            if (tw::Ref<ItemValue> v = KroNetworkUitls::createItemValue(a))
                day->m_reward = v;  // the last that converts
        // With a signedCount of 3, days 1 to 3 are reached, day 3 is today and day 4 is still
        // ahead. With 0 no day is reached and none is today.
        day->m_bReached = counter <= list.signedCount;
        day->m_bToday = counter == list.signedCount;
        day->m_bDone = day->m_status == 2 || (day->m_status == 1 && day->m_vipDouble == 0);
        m_signData->m_days.push_back(day);
        ++counter;
    }
    // The sign-in flag depends on the days just built, so it is recomputed last; this also sends
    // the red-dot update.
    checkCanSign();
}

bool PlayerDatas::checkHasNewMail() {
    tw::Kro::KroPlayerInfo* info = playerInfo();
    if (!info) return false;
    // State 0 is what counts as new. Null entries are passed over, and a missing player record
    // reads as no new mail.
    for (const auto& mail : info->mails)
        if (mail && mail->state == 0) return true;
    return false;
}

void PlayerDatas::tick() {
    const int64_t now = tw::GetMonotonicMillis();
    // A tick that comes late passes the full gap on: 2500 ms become 2.5 seconds. A gap that is not
    // positive becomes 0, so the skill-point timer cannot grow.
    const int64_t elapsed = now - m_lastTickMs;
    m_lastTickMs = now;
    countdown(static_cast<float>(elapsed > 0 ? elapsed : 0) / 1000.0f);
}

void PlayerDatas::countdown(float elapsed) {
    for (uint64_t& c : m_barCountdown) {
        // Zero means already run out. Without this test the unsigned value would wrap round to a
        // huge countdown; with it, the red dot is refreshed once, on the step from 1 to 0.
        if (c == 0) continue;
        if (--c == 0) broadcast(kUpdateRedDot);
    }
    if (m_skillPointTimer > 0) {
        m_skillPointTimer -= elapsed;
        // With a maximum of 10 and 9 points, expiry gives the tenth point and the timer is left at
        // or below zero, which stops this branch until resume supplies a new time. With 8 points
        // it gives the ninth and restarts at 300 seconds.
        if (m_skillPointTimer <= 0 && m_skillPoints < getSkillPointsMax()) {
            ++m_skillPoints;
            if (m_skillPoints < getSkillPointsMax()) m_skillPointTimer = kSkillPointSeconds;
        }
    }
}

void PlayerDatas::setNewEmail(bool value) {
    m_bNewMail = value;
    broadcast(kUpdateRedDot);
}
void PlayerDatas::setCompleteTask(bool value) {
    m_bCompleteTask = value;
    broadcast(kUpdateRedDot);
}
void PlayerDatas::setCompleteDayTask(bool value) {
    m_bCompleteDayTask = value;
    broadcast(kUpdateRedDot);
}
void PlayerDatas::setCanSign(bool value) {
    m_bCanSign = value;
    broadcast(kUpdateRedDot);
}

// One claimable day is enough. The broadcast goes out even when the answer is unchanged.
void PlayerDatas::checkCanSign() {
    bool any = false;
    for (const tw::Ref<SignOneDayData>& d : m_signData->m_days)
        if (d && d->checkCanSign()) any = true;
    setCanSign(any);
}

bool PlayerDatas::checkViewOpen(unsigned flag, bool showTip) {
    const ViewOpenData row = ViewOpenData::getData(flag);
    // Either condition is enough: with a row of VIP 3 or level 20, a level 5 player of VIP 3 gets
    // in, and so does a level 20 player without VIP.
    bool open = m_vipLevel >= row.m_openVipLevel || m_level >= row.m_openLevel;
    if (flag == ViewMapRecruit) {
        tw::Kro::KroPlayerInfo* info = playerInfo();
        // A running recruit countdown opens the map recruit whatever the player's level and VIP.
        if (info && info->recruitCountdownMs > 0) open = true;
    }
    if (!open && showTip) {
        // The tip offers the VIP way first, when the row asks for at most VIP 15. Otherwise the
        // locked message is shown, but only if the required level lies within the level table; a
        // row beyond both limits stays silent.
        if (row.m_openVipLevel <= 15)
            AppShell::get()->queryVipLvUp(row.m_openVipLevel);
        else if (row.m_openLevel <= PlayerLevelData::getDatas().size())
            AppShell::get()->showMessage(row.m_lockedMsg, 15);
    }
    return open;
}

void PlayerDatas::getGoldStr(std::string& out) const {
    char text[48];
    // 9999999 is printed in full, while 10000000 becomes 1000万. The division drops the remainder,
    // so 12345678 shows as 1234万.
    if (m_gold < 10000000ULL)
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(m_gold));
    else
        std::snprintf(text, sizeof text, "%llu%s", static_cast<unsigned long long>(m_gold / 10000), "万");
    out = text;
}

void PlayerDatas::getDiamondStr(std::string& out) const {
    char text[32];
    // The switch comes earlier than for gold: 99999 is printed in full, and 109999 shows as 10万.
    if (m_diamond < 100000u)
        std::snprintf(text, sizeof text, "%u", m_diamond);
    else
        std::snprintf(text, sizeof text, "%u%s", m_diamond / 10000, "万");
    out = text;
}

unsigned PlayerDatas::getSkillPointsMax() const {
    return m_vipLevel >= ViewOpenData::getOpenVipLv(ViewSkillPoints20) ? 20 : 10;
}

bool PlayerDatas::isSkillPointsMax() const { return m_skillPoints >= getSkillPointsMax(); }

unsigned PlayerDatas::getCharacterLimitLevel() const {
    PlayerLevelData* row = PlayerLevelData::getData(m_level);
    // A level without a table row gives 0 here, whereas isCharacterMaxLv answers false for it;
    // comparing a hero's level with this 0 would give the opposite result.
    return row ? row->m_heroLevelCap : 0;
}

bool PlayerDatas::isCharacterMaxLv(unsigned heroLevel) const {
    PlayerLevelData* row = PlayerLevelData::getData(m_level);
    return row && heroLevel >= row->m_heroLevelCap;
}

bool PlayerDatas::isBattleFristInstance() const {
    // Also true before the first resume and after clear, since both leave the progress at zero.
    return m_progressChapter[0] == 0 && m_progressSection[0] == 0;
}

bool PlayerDatas::isCharPlaceLocked(unsigned seat) const {
    // This keeps the shift below within the width of the mask. A set bit means open: mask 5 opens
    // seats 0 and 2 and leaves seat 1 locked. Without a player record every seat is locked.
    if (seat >= 16) return true;
    tw::Kro::KroPlayerInfo* info = playerInfo();
    const unsigned mask = info ? info->seatMask : 0;
    return (mask & (1u << seat)) == 0;
}

bool PlayerDatas::isBarFree() const { return m_barCountdown[0] == 0 || m_barCountdown[1] == 0; }

// The pointer leads into m_shopShowInfos and is good only until updateShopShowInfos replaces the
// list. If a kind occurs twice, the first entry counts.
const tw::Kro::ShopShowInfo* PlayerDatas::findShop(uint32_t kind) const {
    for (const tw::Kro::ShopShowInfo& s : m_shopShowInfos)
        if (s.shopKind == kind) return &s;
    return nullptr;
}

bool PlayerDatas::isSumgglerShopOpen() const {
    const tw::Kro::ShopShowInfo* s = findShop(2);
    return s && s->open;
}

bool PlayerDatas::isSumgglerShopCanSummon() {
    // A shop that is already open cannot be summoned again. The feature check runs without a tip,
    // so asking shows nothing on screen.
    if (isSumgglerShopOpen()) return false;
    return checkViewOpen(ViewSummonSmuggler, false);
}

bool PlayerDatas::isDarkShopOpen() const {
    const tw::Kro::ShopShowInfo* s = findShop(3);
    return s && s->open;
}

bool PlayerDatas::isDarkShopCanSummon() {
    if (isDarkShopOpen()) return false;
    return checkViewOpen(ViewSummonDark, false);
}
