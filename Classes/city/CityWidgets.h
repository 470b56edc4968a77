// What the city's screens share: named look-ups under a layout root, buttons that act when a touch
// ends on them, label texts, toasts, popups on the running scene and the armatures they place.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {
class Armature;
class Node;
}  // namespace eng
class PopBox;

class CityWidgets {
  public:
    CityWidgets() = delete;

    static constexpr int kToastTenths = 15;  // 1.5 s

    static eng::ui::Widget* seek(eng::Node* root, const std::string& name);
    // Runs the action with the widget's name when a touch ends on it; the widget, or null.
    static eng::ui::Widget* onEnded(eng::Node* root, const std::string& name,
                                    const std::function<void(const std::string&)>& action);
    // The text of a label, button title or bitmap label of that name; nothing without one.
    static void setText(eng::Node* root, const std::string& name, const std::string& text);
    static void setNumber(eng::Node* root, const std::string& name, long long value);
    static void toast(const std::string& text);
    static void show(PopBox* box, bool animate);
    // A new armature of the name playing the movement index, centred in its parent when one is
    // given; null when the armature is not registered.
    static eng::Armature* addArmature(const std::string& name, int movement, eng::Node* parent, int z = 0,
                                      int tag = -1);
};
