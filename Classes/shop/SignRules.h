// The monthly sign-in calendar's rules: what a day's cell shows, what pressing a day does, and how
// a claim answer changes the day. The day records are PlayerDatas' own; no engine types.
#pragma once

#include <cstdint>
#include <string>

class SignOneDayData;

class SignRules {
  public:
    SignRules() = delete;

    static constexpr unsigned kTopVipLevel = 15;

    // The VIP badge of a day that doubles at that level; "" outside levels 1 to 15 (the table
    // has fifteen rows and is never read past them).
    static std::string vipBadge(unsigned vipLevel);

    // The widgets of a day's cell.
    struct Cell {
        bool shade;         // "Image_yinying": claimed
        bool normal;        // "Image_normal": reached and nothing claimed
        bool vip;           // "Image_vip": reached, the plain part claimed, a VIP double left
        std::string badge;  // "Image_15shuangbei": "" hides it
    };
    static Cell cell(const SignOneDayData& day);

    // What a press on a day does at the player's VIP level.
    enum class Press { ShowTip, Claim, AskVip };
    static Press press(const SignOneDayData& day, unsigned playerVipLevel);
    // The tip's extra text of a day that is not claimed: which sign-in unlocks it; "" for a
    // claimed one.
    static std::string tipText(const SignOneDayData& day);
    // The query shown to a player below the day's VIP level.
    static std::string askVipText(const SignOneDayData& day);

    // A claim answer: the new state and extra byte, and the claimed flag that follows from them.
    static void applyClaim(SignOneDayData& day, uint32_t state, uint8_t extra);
};
