#pragma once

#include <rapidjson/document.h>

#include <string>

#include "platform/engine/ui/LayoutKeys.h"

namespace eng {

class Node;

namespace ui {

class ActionTimeline;

namespace layout {

// Builds one layout description (LAYOUT.md) into nodes or its timeline; the first error stops it.
// Internal to the layout reader.
class Builder {
  public:
    // A strict builder fails on a file or sprite frame the package lacks (the sample world's check).
    explicit Builder(const std::string& csbName, bool strict = false);

    // Parses the text and checks its top level; false with error() set when it is not a description.
    bool parse(const std::string& text);
    // The root node (in the release pool), or null. depth counts the layouts it is nested in.
    Node* build(int depth);
    ActionTimeline* buildTimeline();

    const std::string& error() const { return _sink.error; }

  private:
    Node* buildNode(const Value& v, const std::string& where, int depth);
    bool addChildren(Node* node, const Value& v, const std::string& at, int depth);
    // Checks that every key given applies to the type, then calls the setters in table order.
    bool applyKeys(Node* node, NodeKind kind, const std::string& type, const Value& v, const std::string& at);
    template <class T>
    T* failNull(const std::string& message) {
        _sink.fail(message);
        return nullptr;
    }

    std::string _csb;
    bool _strict;
    ErrorSink _sink;
    rapidjson::Document _doc;
};

// A new node of the type: the game's factory's when one is set, else the engine's. Null when the
// factory's node is not of the type's class.
Node* makeNode(const NodeType& type);

// Loads the description of csbName (registered or found through the search paths) at that nesting
// depth; null with the error set when it is missing or does not build.
Node* loadLayout(const std::string& csbName, int depth, std::string* error, bool strict = false);

}  // namespace layout
}  // namespace ui
}  // namespace eng
