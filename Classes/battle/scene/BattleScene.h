// The battle scene's registration: GameApp opens battles (and the opening story) through it.
#pragma once

// Installs the battle scene's factory and hooks into GameApp (and the opening story as scene 7).
void registerBattleScene();
