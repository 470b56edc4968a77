// Installs the tour, its opponent popup (also the friends list's fight), the chance-card views and
// the trial halls into the shell. The program and the tests call it once before the shell starts.
#pragma once

void registerTourScreens();
