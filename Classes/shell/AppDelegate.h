// The engine's launch callback: sets up the director, starts the application controller and tells
// the channel service the application started; going to the background and coming back reach
// the controller.
#pragma once

#include "platform/engine/core/Application.h"

class AppDelegate : public eng::Application {
  public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;
    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr const char* kViewName = "My Game";

    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
