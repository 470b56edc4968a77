#pragma once

// Installs the magnetic field popup as the popup of the field view and another player's field
// as the view the network handler shows it with.
void registerFieldScreens();
