// A world served by the in-repo server on 127.0.0.1, and the debug URL file that points the
// client at it (written below the test's folder, whose "debug/" joins the search paths).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/resources/FileUtils.h"
#include "tests/support/TempDir.h"
#include "tools/gameserver/WorldServer.h"

namespace tw::test {

// The started server, or null when it could not start.
inline std::unique_ptr<gs::WorldServer> serveWorld(const gs::World& world, const TempDir& dir) {
    std::unique_ptr<gs::WorldServer> server(new gs::WorldServer(world));
    if (!server->Start()) return nullptr;
    TempDir::WriteFile(dir / "debug/debugUrl.json", "{\"url\":\"" + server->Address() + "\"}");
    eng::FileUtils::getInstance()->addSearchPath(dir / "debug/", true);
    return server;
}

}  // namespace tw::test
