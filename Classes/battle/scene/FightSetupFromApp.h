// The battle's set-up taken from what the application prepared: GameApp's teams, deck and wave
// count (its BattleSetup), the stage's dialogs and star conditions and the sub-mode the network
// handler keeps. Further waves are asked of GameApp as the battle reaches them.
#pragma once

#include <string>
#include <vector>

#include "Classes/battle/controller/FightSetup.h"

class GameApp;

// Fills `setup` for a battle of the mode; the own record (replays) is the caller's.
void fillFightSetupFromApp(FightSetup& setup, GameApp& app, FightSceneMode mode);

// The stage background a name stands for: its number when the name is only digits (a name from a
// server record is trusted for nothing else) and the background image exists; 0 otherwise.
int backgroundFromName(const std::string& name);
