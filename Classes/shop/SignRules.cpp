/*
 * Derives from one day's record what its cell shows, what a press does and which texts go with it;
 * applyClaim writes the outcome of a claim into the same record, so the cell must be worked out
 * again after it.
 */
#include "Classes/shop/SignRules.h"

#include <cstdio>

#include "Classes/app/model/PlayerDatas.h"

namespace {

// Day states on the wire.
constexpr uint32_t kNothingClaimed = 0;
constexpr uint32_t kPlainClaimed = 1;
constexpr uint32_t kAllClaimed = 2;

std::string format(const char* f, unsigned value) {
    char text[160];
    std::snprintf(text, sizeof text, f, value);
    return text;
}

}  // namespace

std::string SignRules::vipBadge(unsigned vipLevel) {
    if (vipLevel < 1 || vipLevel > kTopVipLevel) return std::string();
    return format("qiandao/qiandao-lingqu-yilingqu-vip%u.png", vipLevel);
}

SignRules::Cell SignRules::cell(const SignOneDayData& day) {
    Cell c;
    c.shade = day.m_bDone;
    c.normal = day.m_bReached && day.m_status == kNothingClaimed;
    c.vip = day.m_bReached && day.m_status == kPlainClaimed && day.m_vipDouble != 0;
    c.badge = day.m_vipDouble ? vipBadge(day.m_vipDouble) : std::string();
    return c;
}

SignRules::Press SignRules::press(const SignOneDayData& day, unsigned playerVipLevel) {
    if (day.m_bDone || !day.m_bReached) return Press::ShowTip;
    // With m_vipDouble 3 and the plain reward claimed, a player of level 2 gets AskVip and one of
    // level 3 claims again.
    if (day.m_status != kPlainClaimed || playerVipLevel >= day.m_vipDouble) return Press::Claim;
    return Press::AskVip;
}

std::string SignRules::tipText(const SignOneDayData& day) {
    return day.m_bDone ? std::string() : format("本月第%u次签到可领取奖励", day.m_day);
}

std::string SignRules::askVipText(const SignOneDayData& day) {
    return format("当日奖励已领取。\n升级至VIP%u可领取双倍奖励，是否充值?", day.m_vipDouble);
}

void SignRules::applyClaim(SignOneDayData& day, uint32_t state, uint8_t extra) {
    day.m_status = state;
    day.m_mark = extra;
    // State 1 finishes a day without a VIP bonus, while a day with m_vipDouble 3 stays open for
    // its second claim.
    day.m_bDone = state == kAllClaimed || (state == kPlainClaimed && day.m_vipDouble == 0);
}
