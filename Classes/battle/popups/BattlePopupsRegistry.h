// Installs the battle's popups: the set the battle scene opens (BattlePopups::installed()) and the
// team selection as GameApp's popup for the battle that follows (its argument the fight mode).
#pragma once

void registerBattlePopups();
