// The player model for the network handler's request tests, in a source of its own (the model's
// and the protocol client's headers cannot meet in one source yet).
#include <cstdint>

#include "Classes/app/PlayerDatas.h"

namespace handlertest {

void* makePlayerWithLineUp(int row, const uint32_t seats[4]) {
    PlayerDatas* player = new PlayerDatas();
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) player->m_lineUps[row][i] = seats[i];
    return player;
}

void lineUpOf(void* player, int row, uint32_t seats[4]) {
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i)
        seats[i] = static_cast<PlayerDatas*>(player)->m_lineUps[row][i];
}

bool friendRequestOf(void* player) { return static_cast<PlayerDatas*>(player)->m_bFriendRequest; }

void destroyPlayer(void* player) { delete static_cast<PlayerDatas*>(player); }

}  // namespace handlertest
