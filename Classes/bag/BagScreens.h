// Installs the bag into the shell: the scene of SCENE_BAG. The program and the tests call it
// once before the shell starts.
#pragma once

void registerBagScreens();
