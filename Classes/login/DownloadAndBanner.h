// Installs the resource update's popup and the broadcast banner's hooks in the shell. The program
// and the tests call it once at start-up, after GameApp exists.
#pragma once

void registerDownloadAndBanner();
