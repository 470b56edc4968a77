#pragma once

#include <cstdint>

namespace tw {
namespace Kro {

// Result codes of service events (KroNetworkServiceEvent::result).
enum KroResultCode : int32_t {
    KroResultOk = 0,
    KroResultRefused = -1,          // the message holds the server's text
    KroResultRefusedText = -2,      // as -1, for the login-server replies and a few game replies
    KroResultNotLoggedIn = -3,      // not logged in on the game server, or a reconnect refused
    KroResultWrongLoginState = -4,  // a login reply arrived in a state that does not expect it
    KroResultNetworkError = -5,     // network error or time-out
    KroResultGameLinkLost = -6,     // lost while reconnecting, or cannot be started after LOGIN_RES
    KroResultNotEnoughDiamonds = -10,
    KroResultNotEnoughGold = -11,
    KroResultNotEnoughEnergy = -17,
    KroResultVipTooLow = -23,
    KroResultIdleLinkLost = -25,  // the game link was lost while nothing was in flight
    KroResultVipCountUsedUp = -26,
    KroResultBadReply = -27,  // the reply's counts or lengths ask for more than its body holds
};

// The bare result-byte convention: 0 success, 1 -11, 2 -10, any other byte -1 (with the server's text).
int32_t KroSimpleResultCode(uint8_t resultByte);

// The fixed code a parser of `eventType` gives to `resultByte` (KroResultCodes.def); false when the
// byte has none there (the parser then uses its catch-all).
bool KroFixedResultCode(int32_t eventType, uint8_t resultByte, int32_t* code);

// Number of rows of the fixed-code table.
extern const int kKroFixedResultCount;

}  // namespace Kro
}  // namespace tw
