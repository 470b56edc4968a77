/*
 * Searches node trees by name, part of a name or tag, and handles typed look-ups that fail. The
 * header's seekByName calls seekNodeByName first and turns to reportMiss when nothing of the asked
 * type came back. That step finds the layout file the root belongs to, then records a diagnostic
 * or, in record mode, may supply a placeholder.
 */
#include "platform/engine/ui/Helper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>

#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/LayoutReader.h"

namespace eng {
namespace ui {

Node* Helper::seekNodeByName(const Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return const_cast<Node*>(root);
    for (Node* c : root->getChildren()) {
        if (Node* n = seekNodeByName(c, name)) return n;
    }
    return nullptr;
}

// A child that is not a Widget is skipped with its whole subtree, so widgets below a plain node
// are not found.
Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* c : root->getChildren()) {
        auto* w = dynamic_cast<Widget*>(c);
        if (!w) continue;
        if (Widget* found = seekWidgetByTag(w, tag)) return found;
    }
    return nullptr;
}

Node* Helper::seekChildByPartName(const Node* parent, const std::string& part) {
    if (!parent) return nullptr;
    for (Node* c : parent->getChildren()) {
        // An empty part is contained in every name and so matches the first child.
        if (c->getName().find(part) != std::string::npos) return c;
    }
    return nullptr;
}

// Climbs through the parents, so the nearest layout wins when one is nested in another.
std::string Helper::layoutFileOf(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        auto* w = dynamic_cast<const Widget*>(n);
        if (w && !w->getLayoutFile().empty()) return w->getLayoutFile();
    }
    return std::string();
}

std::string Helper::demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The text is copied before the buffer,
    // which the caller must free, is released.
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

// Answers the placeholder or null. A node of the wrong type is recorded even outside a layout,
// while a plain miss there stays silent.
Node* Helper::reportMiss(Node* root, const std::string& name, Node* found, const std::string& wanted,
                         const std::function<Node*()>& placeholder) {
    std::string file = layoutFileOf(root);
    if (found) {
        // A widget of another type is a fault of the description (or of the screen) wherever it is.
        LayoutDiagnostics::record((file.empty() ? std::string("(no layout)") : file) + ": \"" + name +
                                  "\" is a " + found->getDescription() + ", not a " + wanted);
        return nullptr;
    }
    if (file.empty()) return nullptr;
    if (LayoutReader::isRecordMode()) {
        LayoutReader::recordAskedName(file, name, wanted);
        // The asked name is already recorded by now; a type without a plain create just gets no
        // node.
        if (!placeholder) return nullptr;
        Node* n = placeholder();
        // Named and attached to the root, so the next look-up of this name finds it and does not
        // come here again.
        n->setName(name);
        root->addChild(n);
        return n;
    }
    LayoutDiagnostics::record(file + ": no widget named \"" + name + "\" (looked up as " + wanted + ")");
    return nullptr;
}

}  // namespace ui
}  // namespace eng
