/*
 * Passes the handler's reads and writes on to the PlayerDatas singleton, which is looked up anew
 * on each call. Without it the setters do nothing and getLineUp returns false.
 */
#include "Classes/app/HandlerModelHooks.h"

#include "Classes/app/PlayerDatas.h"

namespace handler_model {
void setNewEmail(bool value) {
    if (PlayerDatas* player = PlayerDatas::getInstance()) player->setNewEmail(value);
}

bool getLineUp(int mode, uint32_t seats[4]) {
    PlayerDatas* player = PlayerDatas::getInstance();
    // The mode is checked before it indexes a row; on false the caller's seats stay untouched.
    if (!player || mode < 0 || mode >= PlayerDatas::kLineUpRows) return false;
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) seats[i] = player->m_lineUps[mode][i];
    return true;
}

void setLineUp(int mode, const uint32_t seats[4]) {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || mode < 0 || mode >= PlayerDatas::kLineUpRows) return;
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) player->m_lineUps[mode][i] = seats[i];
}

void setFriendRequest(bool value) {
    if (PlayerDatas* player = PlayerDatas::getInstance()) player->m_bFriendRequest = value;
}
}  // namespace handler_model
