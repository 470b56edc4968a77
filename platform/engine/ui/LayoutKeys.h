#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "platform/engine/base/Types.h"
#include "platform/engine/ui/Widget.h"

namespace eng {

class Node;

namespace ui {

// The keys of a layout description (LAYOUT.md), each once: the node types it applies to and the
// setter that gives its value to the node. Internal to the layout reader.
namespace layout {

using Value = rapidjson::Value;

// The first error of one description, with the file it names.
struct ErrorSink {
    std::string file;
    std::string error;
    // Keeps the first message only; always false, so `return sink.fail(...)` ends a step.
    bool fail(const std::string& message) {
        if (error.empty()) error = file + ": " + message;
        return false;
    }
};

// Typed reads of one member of a JSON object. An absent member leaves *out as it was and is no
// error; a member of the wrong type is, named by where and the key.
bool readInt(ErrorSink& sink, const Value& object, const char* key, const std::string& where, int* out);
bool readNumber(ErrorSink& sink, const Value& object, const char* key, const std::string& where, float* out);
bool readBool(ErrorSink& sink, const Value& object, const char* key, const std::string& where, bool* out);
bool readString(ErrorSink& sink, const Value& object, const char* key, const std::string& where,
                std::string* out);
// [x, y] (or [w, h]).
bool readPair(ErrorSink& sink, const Value& object, const char* key, const std::string& where, float* a,
              float* b);
// [r, g, b] of 0..255.
bool readColor(ErrorSink& sink, const Value& object, const char* key, const std::string& where, Color3B* out);

// The node types of a description, as bits so that a key names the types it applies to.
enum NodeKind : unsigned {
    KIND_NODE = 1u << 0,
    KIND_LAYOUT = 1u << 1,  // "Layout" or "Panel"
    KIND_BUTTON = 1u << 2,
    KIND_IMAGE_VIEW = 1u << 3,
    KIND_TEXT = 1u << 4,
    KIND_TEXT_BMFONT = 1u << 5,
    KIND_TEXT_ATLAS = 1u << 6,
    KIND_LOADING_BAR = 1u << 7,
    KIND_CHECK_BOX = 1u << 8,
    KIND_TEXT_FIELD = 1u << 9,
    KIND_SCROLL_VIEW = 1u << 10,
    KIND_LIST_VIEW = 1u << 11,
    KIND_PAGE_VIEW = 1u << 12,
    KIND_SPRITE = 1u << 13,
    KIND_PROJECT_NODE = 1u << 14,  // another layout loaded in place
};

struct NodeType {
    const char* name;
    NodeKind kind;
    Node* (*create)();  // null for a ProjectNode, which the builder loads
    // Whether a node (made by a factory the game set for the type) is of the type's class, as the
    // key setters take it.
    bool (*accepts)(const Node* node);
};
// The type of that name, or null.
const NodeType* findNodeType(const std::string& name);

// One key being given to one node.
class KeyContext {
  public:
    KeyContext(ErrorSink& sink, Node* node, NodeKind kind, const std::string& type, const Value& object,
               const std::string& at, bool strict);

    Node* const node;
    Widget* const widget;  // the node as a widget, or null
    const NodeKind kind;
    const std::string& type;
    const Value& object;    // the node's description
    const std::string& at;  // where the node is, for messages

    // The key now applied.
    void setKey(const char* key) { _key = key; }
    const char* key() const { return _key; }
    bool has() const { return object.HasMember(_key); }
    bool has(const char* other) const { return object.HasMember(other); }
    bool is(unsigned kinds) const { return (kind & kinds) != 0; }

    // Reads of this key (or of another key of the node that the setter uses with it); a pair
    // ([x, y] or [w, h]) reads as a Vec2 or a Size.
    bool get(int* out) const { return getInt(out); }
    bool get(float* out) const { return getNumber(out); }
    bool get(bool* out) const { return getBool(out); }
    bool get(std::string* out) const { return getString(out); }
    bool get(Color3B* out) const { return getColor(out); }
    bool get(Vec2* out) const { return getPair(&out->x, &out->y); }
    bool get(Size* out) const { return getPair(&out->width, &out->height); }
    bool getInt(int* out) const { return getInt(_key, out); }
    bool getInt(const char* other, int* out) const { return readInt(_sink, object, other, at, out); }
    bool getNumber(float* out) const { return readNumber(_sink, object, _key, at, out); }
    bool getBool(bool* out) const { return readBool(_sink, object, _key, at, out); }
    bool getString(std::string* out) const { return getString(_key, out); }
    bool getString(const char* other, std::string* out) const {
        return readString(_sink, object, other, at, out);
    }
    bool getPair(float* a, float* b) const { return readPair(_sink, object, _key, at, a, b); }
    bool getColor(Color3B* out) const { return readColor(_sink, object, _key, at, out); }
    // "local" (a file) or "plist" (a sprite frame), from "imageType".
    bool getImageType(Widget::TextureResType* type) const;

    // When strict, a file or sprite frame named by this key must be in the package (the resource
    // manifest or the package folder); otherwise the widget goes without it, as on a device.
    bool needImage(const std::string& name, Widget::TextureResType type) const;
    bool needFile(const std::string& name) const { return needImage(name, Widget::TextureResType::LOCAL); }

    // "<at>: <message>".
    bool fail(const std::string& message) const { return _sink.fail(at + ": " + message); }

  private:
    ErrorSink& _sink;
    const bool _strict;
    const char* _key = "";
};

struct LayoutKey {
    const char* name;
    unsigned kinds;  // the node types it applies to
    // Gives the value to the node; false after an error. Null for keys another key's setter (or
    // the builder) reads.
    bool (*set)(KeyContext& c);
    // Also called when the key is absent, for the default (a text widget gets "" without "text").
    bool always;
};

// Every key, in the order values are given: identity first, then the content (a widget that takes
// its image's or text's size needs it before "size"), then geometry, look and touch.
const std::vector<LayoutKey>& layoutKeys();
const LayoutKey* findLayoutKey(const std::string& name);

}  // namespace layout
}  // namespace ui
}  // namespace eng
