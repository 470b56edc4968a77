// Installs the guild screens into the shell: the headquarters and the guild list (view 18), the
// guild adventure (scene 11) and the chat's red bonuses. The program and the tests call it once
// before the shell starts.
#pragma once

void registerGuildScreens();
