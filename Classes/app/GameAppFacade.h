// What the network handler asks of the game application: the waiting layer, toasts, tips and popups,
// and the scene changes. GameApp implements it; tests install a recording one.
#pragma once

#include <string>

class GameAppFacade {
  public:
    virtual ~GameAppFacade() {}
    // Shows the waiting layer after `delay` seconds unless hidden before; false hides it.
    virtual void showWaiting(bool show, float delay) = 0;
    // A toast; the duration in tenths of a second. The text is shown as it is, never as a format.
    virtual void showMessage(const std::string& text, int duration) = 0;
    // A tip with one confirm button; `kind` names which tip (the reconnection tip, a refusal...).
    virtual void showTip(int kind, const std::string& text) = 0;
    // Back to the login scene unless it is showing.
    virtual void returnLoginView() = 0;
    // Whether the login scene is the one showing.
    virtual bool isLoginSceneShowing() = 0;
    // The login controller (created when there is none) hears of an account change: 1 the device
    // account was bound, 2 the password changed.
    virtual void onLoginNetCallback(int kind) = 0;
};
