// Showing a popup on a scene, as the application shell's showPopBox does (it calls this).
#pragma once

namespace eng {
class Scene;
}
class PopBox;

class UiShell {
  public:
    // Shows the popup on the running scene; nothing without one (the popup then goes with the
    // release pool).
    static void showPopBox(PopBox* box, bool animate);
    // The background layer (when the popup has one) at its own z, then the popup at its z, then
    // the enter action.
    static void showPopBox(eng::Scene* scene, PopBox* box, bool animate);
};
