// The embedded server's check of reported battles runs on the client's thread: a replay uses the
// process's one battle sequence, its tables and its armatures, which the client's own battles use
// on that thread. The server's thread hands the replay to the main loop and waits for it; the
// client's frames run the main loop (also while they wait for the report's answer).
#pragma once

#include "tools/gameserver/WorldServer.h"

namespace kro {
namespace headless {

// A runner for WorldServer::CheckOwnBattles. A replay the main loop has not begun within
// `limitMs` of real time is dropped (the report is then refused), so that a client that stopped
// running frames never holds the server's thread for good.
gs::WorldServer::CheckRunner MainThreadCheckRunner(int limitMs = 30000);

}  // namespace headless
}  // namespace kro
