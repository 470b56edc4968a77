// Installs the social screens into the shell: the chat window (view 8), the friends popup (view 12)
// and the mailbox (view 7). The program and the tests call it once before the shell starts.
#pragma once

void registerSocialScreens();
