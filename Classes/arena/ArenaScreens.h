// Installs the ranked arena and live PVP into the shell: the arena mode chooser behind the arena's
// view, the live lobby, the arena player detail the network handler opens, the replay record a
// chat line opens, and the result popups of arena and live battles. The program and the tests call
// it once, after the battle popups were registered.
#pragma once

void registerArenaScreens();
