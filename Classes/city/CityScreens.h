// Installs the main city and what hangs on it: the factory of the main-city scene and the popups
// the shell opens itself (level-up, unlocked features). The program and the tests call
// registerCityScreens once before the shell starts.
#pragma once

void registerCityScreens();
