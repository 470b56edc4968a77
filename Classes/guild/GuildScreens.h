// Installs the guild screens into the shell: the headquarters and the guild list (view 18) and the
// guild adventure (scene 11). The
// program and the tests call it once before the shell starts.
#pragma once

void registerGuildScreens();
