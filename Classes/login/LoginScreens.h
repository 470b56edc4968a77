// Installs the login scene: the factory of scene 1, its start screen and own-login popups, and the
// shell's login hooks. The program and the tests call it once before the shell starts.
#pragma once

void registerLoginScreens();
