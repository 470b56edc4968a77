// The two things of the application shell that the kit's bases do themselves: showing a popup on
// a scene (the shell's showPopBox calls this) and dropping the textures no node uses any more.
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
    // Asks the texture cache to drop every texture no node uses; nothing without an engine.
    static void removeUnusedMemory();
};
