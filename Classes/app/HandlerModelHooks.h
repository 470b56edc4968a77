// The data-model changes the network handler makes, behind a narrow seam so that the handler's
// sources need not include the model's headers.
#pragma once

#include <cstdint>

namespace handler_model {
// The player has unread mail (nothing when there is no player model).
void setNewEmail(bool value);
// The player's line-up row of a fight mode (0-15); false without a player model or for another mode.
bool getLineUp(int mode, uint32_t seats[4]);
// Replaces a line-up row (nothing without a player model or for another row).
void setLineUp(int mode, const uint32_t seats[4]);
// Whether friend requests are waiting.
void setFriendRequest(bool value);
}  // namespace handler_model
