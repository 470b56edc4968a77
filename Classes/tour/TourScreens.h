// Installs the tour, its opponent popup (also the friends list's fight), the chance-card views, the
// trial halls and the world boss scene into the shell. The program and the tests call it once
// before the shell starts.
#pragma once

void registerTourScreens();
