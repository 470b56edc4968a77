#pragma once

namespace eng {

// The game's application object: the engine calls it at launch and when the app goes to the
// background or comes back. One exists at a time; the host layer (or a test) drives it.
class Application {
  public:
    static Application* getInstance();

    virtual ~Application();
    // The launch: set up the director and run the first scene. False stops the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // What the platform calls.
    bool launch() { return applicationDidFinishLaunching(); }
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }

  protected:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace eng
