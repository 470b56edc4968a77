// A player model with one line-up row filled, for the network handler's tests.
#pragma once

#include <cstdint>

#include "Classes/app/model/PlayerDatas.h"

namespace handlertest {

// The new model is the instance until it is deleted.
inline PlayerDatas* makePlayerWithLineUp(int row, const uint32_t seats[4]) {
    PlayerDatas* player = new PlayerDatas();
    for (int i = 0; i < PlayerDatas::kLineUpSeats; ++i) player->m_lineUps[row][i] = seats[i];
    return player;
}

inline void destroyPlayer(PlayerDatas* player) { delete player; }

}  // namespace handlertest
