// The replays' rules without a screen: the result pictures of a battle and of each side, the arrow
// of the rank change, and the text and chat kind of a shared battle.
#pragma once

#include <cstdint>
#include <string>

class ReplayRules {
  public:
    // Which list a replay came from: it picks the detail request and the chat kind of a share.
    enum ReplayMode { ModeRanked = 0, ModeLive = 1 };
    enum Result { ResultWon = 0, ResultLost = 1, ResultDraw = 2 };
    static constexpr int kResultCount = 3;
    static const char* const kResultPictures[kResultCount];
    static constexpr const char* kUpArrow = "arena/arena_icon_up.png";
    static constexpr const char* kDownArrow = "arena/arena_icon_down.png";

    // The picture of a result; "" for a value outside the three.
    static const char* resultPicture(uint32_t result);
    // A side's picture from the first side's result: a draw for both, else the result for side 0
    // and its opposite for side 1; "" for an unknown result or side.
    static const char* sidePicture(uint32_t firstSideResult, unsigned side);
    static const char* arrowPicture(uint32_t ownResult);
    // "[winner 战胜了 loser]" for a won or lost battle, "[player vs opponent]" otherwise; the names
    // are data, never a format.
    static std::string shareText(const std::string& player, const std::string& opponent, uint32_t ownResult);
    // The chat sub type of a shared replay.
    static uint32_t shareSubType(int mode) { return mode == ModeRanked ? 2u : 1u; }
    // The rank change shown without its sign.
    static uint32_t shownChange(int32_t change);
};
