#pragma once

// Installs the magnetic field popup as the popup of the field view.
void registerFieldScreens();
