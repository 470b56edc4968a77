// Installs the heroes' screens: the hero list's scene (scene 6). The program and the tests call
// it once before the shell starts.
#pragma once

void registerHeroScreens();
