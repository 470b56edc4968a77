// Installs the equipment screens into GameApp: the smithy scene and the popups the hero
// screens open.
#pragma once

void registerEquipScreens();
