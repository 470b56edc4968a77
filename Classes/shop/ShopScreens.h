// Installs the shops, the VIP popup, the gold and energy purchases, the missions and the sign-in
// into the shell: its popup factories and the VIP view hook. The program and the tests call it
// once before the shell starts.
#pragma once

void registerShopScreens();
