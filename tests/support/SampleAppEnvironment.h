// What the screen tests that start the application share: the sample package mounted, the host
// platform's card, data and docs folders (and the engine's writable one) in a temporary directory,
// and the shell's data, debug address, hooks and screens reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/app/services/KroPlatformService.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/host/HostPackage.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/SamplePaths.h"
#include "tests/support/TempDir.h"

namespace sampleapp {

// `hostRoot`: the folder the host platform reads the game's files from.
inline ::testing::AssertionResult Prepare(const tw::test::TempDir& dir, const char* hostRoot) {
    std::string error;
    if (!tw::platform::host::HostPackage::Mount(samplepaths::package(), &error))
        return ::testing::AssertionFailure() << error;
    for (const char* sub : {"writable", "card", "data", "docs"})
        std::filesystem::create_directories(dir / sub);
    tw::platform::host::HostPlatform::Init(hostRoot, (dir / "card").c_str(), (dir / "data").c_str(),
                                           (dir / "docs").c_str());
    GameSourceDatas::resetState();
    KroNetworkHandler::resetDebugUrl();
    GameAppHooks::reset();
    GameApp::clearScreens();
    return ::testing::AssertionSuccess();
}

// After the application is gone: what it installed and made is dropped again.
inline void Drop() {
    GameAppHooks::reset();
    GameApp::clearScreens();
    KroChannelService::destroyInstance();
    KroPlatformService::destroy();
    KroNetworkHandler::resetDebugUrl();
    GameSourceDatas::resetState();
    tw::platform::host::HostPlatform::Finalize();
}

}  // namespace sampleapp
