// Installs the newbie guide into the application shell's hooks (the program and the tests call it).
#pragma once

void registerGuide();
