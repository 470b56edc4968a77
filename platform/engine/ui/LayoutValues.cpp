/*
 * Checks JSON values before they reach a node and links type names to the classes created for
 * them. The read functions test type and range first and write the result last, reporting through
 * the ErrorSink. A KeyContext binds them to one node, its description and the key being applied,
 * so a setter need not pass these along. Type names are resolved through the kTypes table, and in
 * strict mode needImage also checks that a named image exists.
 */
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutKeys.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

// The typed reads of description values, the node types and the context the key setters get.
namespace eng {
namespace ui {
namespace layout {

// Member reads ----------------------------------------------------------------------------------

bool readInt(ErrorSink& sink, const Value& object, const char* key, const std::string& where, int* out) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    // A whole number written as 3.0 is a double to RapidJSON and is refused, as is one outside the
    // range of int.
    if (!m.IsInt()) return sink.fail(where + ": \"" + key + "\" must be an integer");
    *out = m.GetInt();
    return true;
}

bool readNumber(ErrorSink& sink, const Value& object, const char* key, const std::string& where, float* out) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    if (!m.IsNumber()) return sink.fail(where + ": \"" + key + "\" must be a number");
    *out = static_cast<float>(m.GetDouble());
    return true;
}

bool readBool(ErrorSink& sink, const Value& object, const char* key, const std::string& where, bool* out) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    if (!m.IsBool()) return sink.fail(where + ": \"" + key + "\" must be true or false");
    *out = m.GetBool();
    return true;
}

bool readString(ErrorSink& sink, const Value& object, const char* key, const std::string& where,
                std::string* out) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    if (!m.IsString()) return sink.fail(where + ": \"" + key + "\" must be a string");
    *out = std::string(m.GetString(), m.GetStringLength());
    return true;
}

bool readPair(ErrorSink& sink, const Value& object, const char* key, const std::string& where, float* a,
              float* b) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    // The size is tested before the elements are indexed, and both elements before either is
    // stored, so a failed read leaves a and b untouched.
    if (!m.IsArray() || m.Size() != 2 || !m[0].IsNumber() || !m[1].IsNumber()) {
        return sink.fail(where + ": \"" + key + "\" must be an array of two numbers");
    }
    *a = static_cast<float>(m[0].GetDouble());
    *b = static_cast<float>(m[1].GetDouble());
    return true;
}

bool readColor(ErrorSink& sink, const Value& object, const char* key, const std::string& where,
               Color3B* out) {
    if (!object.HasMember(key)) return true;
    const Value& m = object[key];
    // ok stops the loop at the first bad component and keeps it from indexing anything but an
    // array of three. [255, 128, 256] passes twice and fails at i = 2, so the casts below cannot
    // wrap.
    bool ok = m.IsArray() && m.Size() == 3;
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
        ok = m[i].IsInt() && m[i].GetInt() >= 0 && m[i].GetInt() <= 255;
    if (!ok) return sink.fail(where + ": \"" + key + "\" must be [r, g, b] of 0..255");
    *out = Color3B(static_cast<uint8_t>(m[0].GetInt()), static_cast<uint8_t>(m[1].GetInt()),
                   static_cast<uint8_t>(m[2].GetInt()));
    return true;
}

// Node types ------------------------------------------------------------------------------------

namespace {

// T::create returns a T*, and a pointer to such a function does not convert to the Node* (*)() of
// the table, hence this wrapper.
template <class T>
Node* make() {
    return T::create();
}

// Also true for subclasses, which lets a factory return the game's own kind of button, and false
// for null.
template <class T>
bool isA(const Node* node) {
    return dynamic_cast<const T*>(node) != nullptr;
}

// A plain node that still knows its layout file (look-ups report against it).
Node* makePlainNode() {
    Widget* w = Widget::create();
    w->setAnchorPoint(Vec2::ZERO);
    return w;
}

// The last row has null functions, so create must be tested before a call where a ProjectNode can
// turn up. A new name needs a row here, with a NodeKind bit of its own or a shared one, as Panel
// has.
const NodeType kTypes[] = {
    {"Node", KIND_NODE, makePlainNode, isA<Widget>},
    {"Layout", KIND_LAYOUT, make<Layout>, isA<Layout>},
    {"Panel", KIND_LAYOUT, make<Layout>, isA<Layout>},
    {"Button", KIND_BUTTON, make<Button>, isA<Button>},
    {"ImageView", KIND_IMAGE_VIEW, make<ImageView>, isA<ImageView>},
    {"Text", KIND_TEXT, make<Text>, isA<Text>},
    {"TextBMFont", KIND_TEXT_BMFONT, make<TextBMFont>, isA<TextBMFont>},
    {"TextAtlas", KIND_TEXT_ATLAS, make<TextAtlas>, isA<TextAtlas>},
    {"LoadingBar", KIND_LOADING_BAR, make<LoadingBar>, isA<LoadingBar>},
    {"CheckBox", KIND_CHECK_BOX, make<CheckBox>, isA<CheckBox>},
    {"TextField", KIND_TEXT_FIELD, make<TextField>, isA<TextField>},
    {"ScrollView", KIND_SCROLL_VIEW, make<ScrollView>, isA<ScrollView>},
    {"ListView", KIND_LIST_VIEW, make<ListView>, isA<ListView>},
    {"PageView", KIND_PAGE_VIEW, make<PageView>, isA<PageView>},
    {"Sprite", KIND_SPRITE, make<Sprite>, isA<Sprite>},
    {"ProjectNode", KIND_PROJECT_NODE, nullptr, nullptr},
};

}  // namespace

// The match is exact, case included; the pointer is into the static table and stays valid.
const NodeType* findNodeType(const std::string& name) {
    for (const NodeType& t : kTypes) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

// Holds references to the sink, type, description and place, so these must outlive the context.
KeyContext::KeyContext(ErrorSink& sink, Node* node_, NodeKind kind_, const std::string& type_,
                       const Value& object_, const std::string& at_, bool strict)
    : node(node_),
      widget(dynamic_cast<Widget*>(node_)),
      kind(kind_),
      type(type_),
      object(object_),
      at(at_),
      _sink(sink),
      _strict(strict) {}

bool KeyContext::needImage(const std::string& name, Widget::TextureResType type) const {
    if (!_strict || name.empty()) return true;
    FileUtils* fu = FileUtils::getInstance();
    // Frames are looked up in the manifest, files by the file utilities. An empty name has already
    // passed, even when strict.
    if (type == Widget::TextureResType::PLIST) {
        if (fu->getManifest().findFrame(name)) return true;
        return fail(std::string("\"") + _key + "\": no sprite frame \"" + name +
                    "\" in the package's sheets");
    }
    if (fu->isFileExist(name)) return true;
    return fail(std::string("\"") + _key + "\": no file \"" + name + "\" in the package");
}

bool KeyContext::getImageType(Widget::TextureResType* out) const {
    std::string t = "local";
    // Without the key t keeps "local", so false here means a value that is no string.
    if (!getString("imageType", &t)) return false;
    if (t == "local") {
        *out = Widget::TextureResType::LOCAL;
    } else if (t == "plist") {
        *out = Widget::TextureResType::PLIST;
    } else {
        return fail("\"imageType\" must be \"local\" or \"plist\"");
    }
    return true;
}

}  // namespace layout
}  // namespace ui
}  // namespace eng
