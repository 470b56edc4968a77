/*
 * Works out the arena's cool-down, button and challenge decisions from plain values. Chances are
 * tested before the cool-down in both buttonAction and challenge, so the caption and the refusal
 * agree; captionName and refusalText turn those choices into a widget name and a toast. Only tick
 * and mergeDetail write to a record.
 */
#include "Classes/arena/ArenaRules.h"

#include <cstdio>

#include "Classes/protocol/KroPvpRanking.h"

bool ArenaRules::tick(tw::Kro::KroPvpRankingInfo& record, int64_t nowMs) {
    // Written as a negated comparison so that NaN also counts as no cool-down.
    if (!(record.coolDown > 0.0f)) return false;
    const int64_t stamp = static_cast<int64_t>(record.receivedAtMs);
    if (nowMs < stamp) {
        record.receivedAtMs = static_cast<uint64_t>(nowMs);
        return true;
    }
    // With stamp 10000, now 12700 and a cool-down of 5, two whole seconds pass: the cool-down
    // becomes 3, the stamp 12000, and 700 ms wait for the next tick.
    const int64_t whole = (nowMs - stamp) / 1000;
    if (whole > 0) {
        record.coolDown -= static_cast<float>(whole);
        record.receivedAtMs = static_cast<uint64_t>(stamp + whole * 1000);
    }
    // A late tick can overshoot. This call still returns true at 0; the next returns false.
    if (record.coolDown < 0.0f) record.coolDown = 0.0f;
    return true;
}

// Minutes don't roll over into hours: 3725 gives "62:05". The cap keeps the cast within a 32-bit
// long.
std::string ArenaRules::countdownText(double seconds) {
    // Also catches NaN: it compares false.
    const long whole = seconds > 0.0 ? (seconds < 3.6e8 ? static_cast<long>(seconds) : 359999999L) : 0L;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

ArenaRules::Action ArenaRules::buttonAction(uint32_t chancesLeft, float coolDown) {
    if (chancesLeft == 0) return ActionBuyTicket;
    return coolDown > 0.0f ? ActionResetCoolDown : ActionRefreshOpponents;
}

const char* ArenaRules::captionName(Action action) {
    switch (action) {
        case ActionResetCoolDown:
            return "Image_chongzhi";
        case ActionRefreshOpponents:
            return "Image_huanyipi";
        case ActionBuyTicket:
            return "Image_cishu";
    }
    return "";
}

ArenaRules::Challenge ArenaRules::challenge(uint32_t chancesLeft, float coolDown) {
    if (chancesLeft == 0) return ChallengeNoChances;
    if (coolDown > 0.0f) return ChallengeCoolingDown;
    return ChallengeAllowed;
}

const char* ArenaRules::refusalText(Challenge c) {
    switch (c) {
        case ChallengeNoChances:
            return kNoChanceText;
        case ChallengeCoolingDown:
            return kCoolingText;
        case ChallengeAllowed:
            break;
    }
    return nullptr;
}

std::string ArenaRules::ticketQueryText(uint32_t boughtToday, uint32_t boughtMax) {
    char text[256];
    std::snprintf(text, sizeof text, "花费%d钻石购买1张竞技场门票[今日购买%u/%u次]，是否继续？", kTicketPrice,
                  boughtToday, boughtMax);
    return text;
}

// Copies without checking, so an empty field in the detail replaces a filled one.
void ArenaRules::mergeDetail(tw::Kro::KroPvpPlayerInfo& entry, const tw::Kro::KroPvpPlayerInfo& detail) {
    if (&entry == &detail) return;
    entry.targetId = detail.targetId;
    entry.playerId = detail.playerId;
    entry.name = detail.name;
    entry.head = detail.head;
    entry.level = detail.level;
    entry.guildName = detail.guildName;
    entry.extra1 = detail.extra1;
    entry.extra2 = detail.extra2;
    entry.figure2 = detail.figure2;
    entry.figure3 = detail.figure3;
    entry.team = detail.team;
}
