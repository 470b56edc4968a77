// Installs the activities popup into the shell: its popup factory and the views the main city
// asks (whether the popup stands, the activity it opens on next). The program and the tests call
// it once before the shell starts.
#pragma once

void registerActivityScreens();
