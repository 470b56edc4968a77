// The ranked arena's rules without a screen: the cool-down's one-second tick, the countdown text,
// which caption the multi-purpose button shows (and so what it does), and why a challenge is refused.
#pragma once

#include <cstdint>
#include <string>

namespace tw {
namespace Kro {
class KroPvpPlayerInfo;
class KroPvpRankingInfo;
}  // namespace Kro
}  // namespace tw

class ArenaRules {
  public:
    static constexpr const char* kNoChanceText = "当前状态不可挑战";
    static constexpr const char* kCoolingText = "冷却时间未到";
    static constexpr const char* kResetQueryText = "是否立即重置竞技场？";
    static constexpr const char* kTicketTitle = "门票不足";
    static constexpr int kTicketPrice = 50;  // diamonds, as shown in the ticket query

    // Counts the cool-down down by the whole seconds since its stamp. The stamp moves on by those
    // seconds only, so the remainder carries into the next tick (ticks a little under a second
    // apart still count down). A clock that went back restarts the measurement. False when there is
    // no cool-down to count.
    static bool tick(tw::Kro::KroPvpRankingInfo& record, int64_t nowMs);
    // "%02d:%02d" of the whole seconds; nothing below 0.
    static std::string countdownText(double seconds);

    // The multi-purpose button's caption, which is also what a press does.
    enum Action { ActionResetCoolDown, ActionRefreshOpponents, ActionBuyTicket };
    static Action buttonAction(uint32_t chancesLeft, float coolDown);
    static const char* captionName(Action action);

    // A challenge: refused without chances first, then during the cool-down.
    enum Challenge { ChallengeAllowed, ChallengeNoChances, ChallengeCoolingDown };
    static Challenge challenge(uint32_t chancesLeft, float coolDown);
    // The refusal's toast, or null when allowed.
    static const char* refusalText(Challenge c);

    static std::string ticketQueryText(uint32_t boughtToday, uint32_t boughtMax);

    // An opponent's detail answer merged into the list entry: the key, who it is and the line-up;
    // the entry keeps its rank and power (the answer carries neither).
    static void mergeDetail(tw::Kro::KroPvpPlayerInfo& entry, const tw::Kro::KroPvpPlayerInfo& detail);
};
