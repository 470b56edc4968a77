// The data-model changes the network handler makes, kept in a source of their own: the model's
// headers and the protocol client's reply headers each declare a KroRouletteData of their own and
// cannot meet in one source yet.
#pragma once

namespace handler_model {
// The player has unread mail (nothing when there is no player model).
void setNewEmail(bool value);
}  // namespace handler_model
