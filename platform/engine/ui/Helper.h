#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/scene/Node.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {

// Look-up of widgets by their layout names. Names repeat under different parents, so the search
// goes depth first from the given node (the node itself first, then each child's subtree in child
// order) and answers the first match. A miss, or a match of another type, answers null; inside a
// loaded layout it is also recorded as a diagnostic naming the layout file (in record mode a
// placeholder of the asked type is made instead, and the name is recorded for the skeleton).
class Helper {
  public:
    static Node* seekNodeByName(const Node* root, const std::string& name);
    static Widget* seekWidgetByName(Widget* root, const std::string& name) {
        return seekByName<Widget*>(root, name);
    }
    static Widget* seekWidgetByTag(Widget* root, int tag);
    // Typed look-up, e.g. Helper::seekByName<ui::Button*>(root, "btn_close").
    template <class T>
    static T seekByName(Node* root, const std::string& name) {
        Node* found = seekNodeByName(root, name);
        T typed = dynamic_cast<T>(found);
        if (typed || !root) return typed;
        using Plain = std::remove_pointer_t<T>;
        Node* placeholder = reportMiss(root, name, found, typeNameOf<Plain>(), makePlaceholder<Plain>(0));
        return dynamic_cast<T>(placeholder);
    }
    // The first direct child whose name contains the part; null when none does.
    static Node* seekChildByPartName(const Node* parent, const std::string& part);
    template <class T>
    static T seekChildByPartName(const Node* parent, const std::string& part) {
        return dynamic_cast<T>(seekChildByPartName(parent, part));
    }
    // The layout file the node belongs to (the nearest loaded layout root at or above it), or "".
    static std::string layoutFileOf(const Node* node);

  private:
    template <class P>
    static std::string typeNameOf() {
        return demangle(typeid(P).name());
    }
    // Placeholders only for types with a plain create(), and only in record mode.
    template <class P>
    static auto makePlaceholder(int) -> decltype(P::create(), std::function<Node*()>()) {
        return []() -> Node* { return P::create(); };
    }
    template <class P>
    static std::function<Node*()> makePlaceholder(long) {
        return nullptr;
    }
    static std::string demangle(const char* name);
    static Node* reportMiss(Node* root, const std::string& name, Node* found, const std::string& wanted,
                            const std::function<Node*()>& placeholder);
};

}  // namespace ui
}  // namespace eng
