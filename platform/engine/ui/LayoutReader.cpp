#include "platform/engine/ui/LayoutReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdlib>
#include <functional>

#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

namespace eng {
namespace ui {

namespace {

struct ReaderState {
    std::map<std::string, std::string> registered;
    int recordMode = -1;  // -1: from the environment
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> asked;
    std::vector<std::string> askedOrder;
};

ReaderState& state() {
    static ReaderState s;
    return s;
}

using Value = rapidjson::Value;

// Builds one description; the first error stops it.
class Builder {
  public:
    explicit Builder(const std::string& csbName)
        : _csb(csbName), _file(LayoutReader::descriptionFileName(csbName)) {}

    bool parse(const std::string& text) {
        _doc.Parse(text.c_str(), text.size());
        if (_doc.HasParseError()) {
            return fail("not valid JSON at offset " + std::to_string(_doc.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(_doc.GetParseError()));
        }
        if (!_doc.IsObject()) return fail("the description must be an object");
        for (auto it = _doc.MemberBegin(); it != _doc.MemberEnd(); ++it) {
            std::string k = it->name.GetString();
            if (k != "root" && k != "animations" && k != "duration") return fail("unknown key \"" + k + "\"");
        }
        if (!_doc.HasMember("root") || !_doc["root"].IsObject()) return fail("\"root\" must be an object");
        return true;
    }

    Node* build(int depth) {
        Node* root = buildNode(_doc["root"], "/root", depth);
        if (!root) return nullptr;
        if (auto* w = dynamic_cast<Widget*>(root)) w->setLayoutFile(_csb);
        return root;
    }

    ActionTimeline* buildTimeline() {
        ActionTimeline* t = ActionTimeline::create();
        int duration = 0;
        if (_doc.HasMember("animations")) {
            const Value& list = _doc["animations"];
            if (!list.IsArray()) return failNull<ActionTimeline>("\"animations\" must be an array");
            for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
                const Value& a = list[i];
                std::string where = "/animations/" + std::to_string(i);
                if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) {
                    return failNull<ActionTimeline>(where + ": an animation needs a \"name\"");
                }
                AnimationInfo info;
                info.name = a["name"].GetString();
                if (!intMember(a, "start", where, &info.startIndex) ||
                    !intMember(a, "end", where, &info.endIndex)) {
                    return nullptr;
                }
                if (info.endIndex < info.startIndex)
                    return failNull<ActionTimeline>(where + ": \"end\" before \"start\"");
                for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
                    std::string k = it->name.GetString();
                    if (k != "name" && k != "start" && k != "end") {
                        return failNull<ActionTimeline>(where + ": unknown key \"" + k + "\"");
                    }
                }
                t->addAnimationInfo(info);
                if (info.endIndex > duration) duration = info.endIndex;
            }
        }
        if (_doc.HasMember("duration")) {
            if (!intMember(_doc, "duration", "", &duration)) return nullptr;
        }
        t->setDuration(duration);
        return t;
    }

    const std::string& error() const { return _error; }

  private:
    bool fail(const std::string& message) {
        if (_error.empty()) _error = _file + ": " + message;
        return false;
    }
    template <class T>
    T* failNull(const std::string& message) {
        fail(message);
        return nullptr;
    }

    bool intMember(const Value& v, const char* key, const std::string& where, int* out) {
        if (!v.HasMember(key)) return true;
        const Value& m = v[key];
        if (!m.IsInt()) return fail(where + ": \"" + key + "\" must be an integer");
        *out = m.GetInt();
        return true;
    }
    bool numberMember(const Value& v, const char* key, const std::string& where, float* out) {
        if (!v.HasMember(key)) return true;
        const Value& m = v[key];
        if (!m.IsNumber()) return fail(where + ": \"" + key + "\" must be a number");
        *out = static_cast<float>(m.GetDouble());
        return true;
    }
    bool boolMember(const Value& v, const char* key, const std::string& where, bool* out) {
        if (!v.HasMember(key)) return true;
        const Value& m = v[key];
        if (!m.IsBool()) return fail(where + ": \"" + key + "\" must be true or false");
        *out = m.GetBool();
        return true;
    }
    bool stringMember(const Value& v, const char* key, const std::string& where, std::string* out) {
        if (!v.HasMember(key)) return true;
        const Value& m = v[key];
        if (!m.IsString()) return fail(where + ": \"" + key + "\" must be a string");
        *out = std::string(m.GetString(), m.GetStringLength());
        return true;
    }
    // [x, y] (or [w, h]).
    bool pairMember(const Value& v, const char* key, const std::string& where, float* a, float* b,
                    bool* present) {
        *present = v.HasMember(key);
        if (!*present) return true;
        const Value& m = v[key];
        if (!m.IsArray() || m.Size() != 2 || !m[0].IsNumber() || !m[1].IsNumber()) {
            return fail(where + ": \"" + key + "\" must be an array of two numbers");
        }
        *a = static_cast<float>(m[0].GetDouble());
        *b = static_cast<float>(m[1].GetDouble());
        return true;
    }
    bool colorMember(const Value& v, const char* key, const std::string& where, Color3B* out, bool* present) {
        *present = v.HasMember(key);
        if (!*present) return true;
        const Value& m = v[key];
        bool ok = m.IsArray() && m.Size() == 3;
        for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
            ok = m[i].IsInt() && m[i].GetInt() >= 0 && m[i].GetInt() <= 255;
        if (!ok) return fail(where + ": \"" + key + "\" must be [r, g, b] of 0..255");
        *out = Color3B(static_cast<uint8_t>(m[0].GetInt()), static_cast<uint8_t>(m[1].GetInt()),
                       static_cast<uint8_t>(m[2].GetInt()));
        return true;
    }

    Node* makeNode(const std::string& type) {
        if (type == "Node") {
            // A plain node that still knows its layout file (look-ups report against it).
            Widget* w = Widget::create();
            w->setAnchorPoint(Vec2::ZERO);
            return w;
        }
        if (type == "Layout" || type == "Panel") return Layout::create();
        if (type == "Button") return Button::create();
        if (type == "ImageView") return ImageView::create();
        if (type == "Text") return Text::create();
        if (type == "TextBMFont") return TextBMFont::create();
        if (type == "TextAtlas") return TextAtlas::create();
        if (type == "LoadingBar") return LoadingBar::create();
        if (type == "CheckBox") return CheckBox::create();
        if (type == "TextField") return TextField::create();
        if (type == "ScrollView") return ScrollView::create();
        if (type == "ListView") return ListView::create();
        if (type == "PageView") return PageView::create();
        if (type == "Sprite") return Sprite::create();
        return nullptr;
    }

    static bool knownKey(const std::string& k) {
        static const char* keys[] = {
            "type",         "name",          "tag",       "position",    "positionPercent", "size",
            "sizePercent",  "anchor",        "scale",     "rotation",    "visible",         "touch",
            "enabled",      "swallow",       "zOrder",    "opacity",     "color",           "text",
            "fontName",     "fontSize",      "textColor", "textArea",    "image",           "imageType",
            "pressedImage", "disabledImage", "percent",   "selected",    "clipping",        "backgroundColor",
            "innerSize",    "direction",     "bounce",    "itemsMargin", "placeholder",     "maxLength",
            "password",     "fntFile",       "charMap",   "itemWidth",   "itemHeight",      "startChar",
            "callbackName", "file",          "children",  "ignoreSize",  "flipX",           "flipY",
            "scale9"};
        for (const char* key : keys) {
            if (k == key) return true;
        }
        return false;
    }

    Node* buildNode(const Value& v, const std::string& where, int depth) {
        if (depth > 32) return failNull<Node>(where + ": layouts nest too deep");
        if (!v.IsObject()) return failNull<Node>(where + ": a node must be an object");
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string k(it->name.GetString(), it->name.GetStringLength());
            if (!knownKey(k)) return failNull<Node>(where + ": unknown key \"" + k + "\"");
        }
        std::string type;
        if (!stringMember(v, "type", where, &type)) return nullptr;
        if (type.empty()) return failNull<Node>(where + ": \"type\" is missing");
        std::string name;
        if (!stringMember(v, "name", where, &name)) return nullptr;
        std::string at = where + (name.empty() ? "" : " (\"" + name + "\")");

        Node* node = nullptr;
        if (type == "ProjectNode") {
            std::string file;
            if (!stringMember(v, "file", at, &file)) return nullptr;
            if (file.empty()) return failNull<Node>(at + ": a ProjectNode needs a \"file\"");
            std::string err;
            node = loadNested(file, depth + 1, &err);
            if (!node) return failNull<Node>(at + ": " + err);
        } else {
            node = makeNode(type);
            if (!node) return failNull<Node>(at + ": unknown type \"" + type + "\"");
        }
        // Until the parent takes it, the node is held here so an error frees it with the pool.
        if (!apply(node, type, v, at)) return nullptr;
        if (v.HasMember("children")) {
            const Value& kids = v["children"];
            if (!kids.IsArray()) return failNull<Node>(at + ": \"children\" must be an array");
            for (rapidjson::SizeType i = 0; i < kids.Size(); ++i) {
                Node* c = buildNode(kids[i], at + "/children/" + std::to_string(i), depth + 1);
                if (!c) return nullptr;
                if (auto* lv = dynamic_cast<ListView*>(node); lv && dynamic_cast<Widget*>(c)) {
                    lv->pushBackCustomItem(static_cast<Widget*>(c));
                } else if (auto* pv = dynamic_cast<PageView*>(node); pv && dynamic_cast<Widget*>(c)) {
                    pv->addPage(static_cast<Widget*>(c));
                } else {
                    node->addChild(c, c->getLocalZOrder());
                }
                if (auto* w = dynamic_cast<Widget*>(c)) w->updateSizeAndPosition(node->getContentSize());
            }
        }
        if (auto* lv = dynamic_cast<ListView*>(node)) lv->forceDoLayout();
        if (auto* pv = dynamic_cast<PageView*>(node)) pv->forceDoLayout();
        return node;
    }

    Node* loadNested(const std::string& csbName, int depth, std::string* error);

    bool apply(Node* node, const std::string& type, const Value& v, const std::string& at) {
        auto* w = dynamic_cast<Widget*>(node);
        std::string s;
        int i = 0;
        float f = 0, a = 0, b = 0;
        bool flag = false, present = false;
        Color3B color;

        if (!stringMember(v, "name", at, &s)) return false;
        node->setName(s);
        if (v.HasMember("tag")) {
            if (!intMember(v, "tag", at, &i)) return false;
            node->setTag(i);
        }
        if (v.HasMember("zOrder")) {
            if (!intMember(v, "zOrder", at, &i)) return false;
            node->setLocalZOrder(i);
        }
        if (!pairMember(v, "anchor", at, &a, &b, &present)) return false;
        if (present) node->setAnchorPoint(Vec2(a, b));
        if (w) {
            if (!boolMember(v, "ignoreSize", at, &flag)) return false;
            if (v.HasMember("ignoreSize")) w->ignoreContentAdaptWithSize(flag);
        }
        // Content first: a widget that takes its image's size needs the image before the size.
        if (!applyContent(node, type, v, at)) return false;
        if (!pairMember(v, "size", at, &a, &b, &present)) return false;
        if (present) {
            if (a < 0 || b < 0) return fail(at + ": \"size\" must not be negative");
            if (w && v.HasMember("size") && !v.HasMember("ignoreSize")) w->ignoreContentAdaptWithSize(false);
            node->setContentSize(Size(a, b));
        }
        if (!pairMember(v, "sizePercent", at, &a, &b, &present)) return false;
        if (present) {
            if (!w) return fail(at + ": \"sizePercent\" needs a widget");
            w->ignoreContentAdaptWithSize(false);
            w->setSizePercent(Vec2(a, b));
        }
        if (!pairMember(v, "position", at, &a, &b, &present)) return false;
        if (present) node->setPosition(Vec2(a, b));
        if (!pairMember(v, "positionPercent", at, &a, &b, &present)) return false;
        if (present) {
            if (!w) return fail(at + ": \"positionPercent\" needs a widget");
            w->setPositionPercent(Vec2(a, b));
        }
        if (v.HasMember("scale")) {
            const Value& m = v["scale"];
            if (m.IsNumber()) {
                node->setScale(static_cast<float>(m.GetDouble()));
            } else {
                if (!pairMember(v, "scale", at, &a, &b, &present)) return false;
                node->setScale(a, b);
            }
        }
        if (!numberMember(v, "rotation", at, &f)) return false;
        if (v.HasMember("rotation")) node->setRotation(f);
        flag = true;
        if (!boolMember(v, "visible", at, &flag)) return false;
        node->setVisible(flag);
        if (v.HasMember("opacity")) {
            if (!intMember(v, "opacity", at, &i)) return false;
            if (i < 0 || i > 255) return fail(at + ": \"opacity\" must be 0..255");
            node->setOpacity(static_cast<uint8_t>(i));
        }
        if (!colorMember(v, "color", at, &color, &present)) return false;
        if (present) node->setColor(color);
        if (w) {
            if (v.HasMember("touch")) {
                if (!boolMember(v, "touch", at, &flag)) return false;
                w->setTouchEnabled(flag);
            }
            if (v.HasMember("enabled")) {
                if (!boolMember(v, "enabled", at, &flag)) return false;
                w->setEnabled(flag);
            }
            if (v.HasMember("swallow")) {
                if (!boolMember(v, "swallow", at, &flag)) return false;
                w->setSwallowTouches(flag);
            }
            if (!stringMember(v, "callbackName", at, &s)) return false;
            if (v.HasMember("callbackName")) w->setCallbackName(s);
            if (v.HasMember("flipX")) {
                if (!boolMember(v, "flipX", at, &flag)) return false;
                w->setFlippedX(flag);
            }
            if (v.HasMember("flipY")) {
                if (!boolMember(v, "flipY", at, &flag)) return false;
                w->setFlippedY(flag);
            }
        } else {
            for (const char* k : {"touch", "enabled", "swallow", "callbackName"}) {
                if (v.HasMember(k)) return fail(at + ": \"" + k + "\" needs a widget");
            }
        }
        return true;
    }

    bool imageType(const Value& v, const std::string& at, Widget::TextureResType* out) {
        std::string t = "local";
        if (!stringMember(v, "imageType", at, &t)) return false;
        if (t == "local") {
            *out = Widget::TextureResType::LOCAL;
        } else if (t == "plist") {
            *out = Widget::TextureResType::PLIST;
        } else {
            return fail(at + ": \"imageType\" must be \"local\" or \"plist\"");
        }
        return true;
    }

    bool applyContent(Node* node, const std::string& type, const Value& v, const std::string& at) {
        std::string text, image, pressed, disabled, fontName;
        float fontSize = 0, a = 0, b = 0;
        bool present = false, flag = false;
        int i = 0;
        Color3B color;
        Widget::TextureResType texType = Widget::TextureResType::LOCAL;
        if (!stringMember(v, "text", at, &text) || !stringMember(v, "image", at, &image) ||
            !stringMember(v, "pressedImage", at, &pressed) ||
            !stringMember(v, "disabledImage", at, &disabled) || !stringMember(v, "fontName", at, &fontName) ||
            !numberMember(v, "fontSize", at, &fontSize) || !imageType(v, at, &texType)) {
            return false;
        }
        auto only = [&](std::initializer_list<const char*> keys, std::initializer_list<const char*> types) {
            for (const char* k : keys) {
                if (!v.HasMember(k)) continue;
                bool ok = false;
                for (const char* t : types) ok = ok || type == t;
                if (!ok) return fail(at + ": \"" + k + "\" does not apply to a " + type);
            }
            return true;
        };
        if (!only({"text"}, {"Button", "Text", "TextBMFont", "TextAtlas", "TextField"}) ||
            !only({"fontName", "fontSize", "textColor"}, {"Button", "Text", "TextField"}) ||
            !only({"textArea"}, {"Text"}) ||
            !only({"image", "imageType"}, {"Button", "ImageView", "LoadingBar", "CheckBox", "Sprite",
                                           "Layout", "Panel", "ScrollView", "ListView", "PageView"}) ||
            !only({"pressedImage", "disabledImage"}, {"Button", "CheckBox"}) ||
            !only({"scale9"}, {"Button", "ImageView"}) || !only({"percent"}, {"LoadingBar"}) ||
            !only({"selected"}, {"CheckBox"}) ||
            !only({"clipping", "backgroundColor"},
                  {"Layout", "Panel", "ScrollView", "ListView", "PageView"}) ||
            !only({"innerSize", "direction", "bounce"}, {"ScrollView", "ListView", "PageView"}) ||
            !only({"itemsMargin"}, {"ListView"}) ||
            !only({"placeholder", "maxLength", "password"}, {"TextField"}) ||
            !only({"fntFile"}, {"TextBMFont"}) ||
            !only({"charMap", "itemWidth", "itemHeight", "startChar"}, {"TextAtlas"}) ||
            !only({"file"}, {"ProjectNode"})) {
            return false;
        }
        if (!colorMember(v, "textColor", at, &color, &present)) return false;
        Color4B textColor(color, 255);
        bool hasTextColor = present;

        if (auto* bt = dynamic_cast<Button*>(node)) {
            if (!image.empty()) bt->loadTextureNormal(image, texType);
            if (!pressed.empty()) bt->loadTexturePressed(pressed, texType);
            if (!disabled.empty()) bt->loadTextureDisabled(disabled, texType);
            if (v.HasMember("text")) bt->setTitleText(text);
            if (v.HasMember("fontSize")) bt->setTitleFontSize(fontSize);
            if (v.HasMember("fontName")) bt->setTitleFontName(fontName);
            if (hasTextColor) bt->setTitleColor(color);
            if (v.HasMember("scale9")) {
                if (!boolMember(v, "scale9", at, &flag)) return false;
                bt->setScale9Enabled(flag);
            }
        } else if (auto* t = dynamic_cast<Text*>(node)) {
            if (v.HasMember("fontName")) t->setFontName(fontName);
            if (v.HasMember("fontSize")) t->setFontSize(fontSize);
            if (hasTextColor) t->setTextColor(textColor);
            if (!pairMember(v, "textArea", at, &a, &b, &present)) return false;
            if (present) t->setTextAreaSize(Size(a, b));
            t->setString(text);
        } else if (auto* bm = dynamic_cast<TextBMFont*>(node)) {
            std::string fnt;
            if (!stringMember(v, "fntFile", at, &fnt)) return false;
            bm->setFntFile(fnt);
            bm->setString(text);
        } else if (auto* ta = dynamic_cast<TextAtlas*>(node)) {
            std::string map, start;
            int iw = 0, ih = 0;
            if (!stringMember(v, "charMap", at, &map) || !intMember(v, "itemWidth", at, &iw) ||
                !intMember(v, "itemHeight", at, &ih) || !stringMember(v, "startChar", at, &start)) {
                return false;
            }
            if (iw < 0 || ih < 0) return fail(at + ": item sizes must not be negative");
            ta->setProperty(text, map, iw, ih, start);
        } else if (auto* tf = dynamic_cast<TextField*>(node)) {
            std::string ph;
            if (!stringMember(v, "placeholder", at, &ph)) return false;
            tf->setPlaceHolder(ph);
            if (v.HasMember("fontName")) tf->setFontName(fontName);
            if (v.HasMember("fontSize")) tf->setFontSize(fontSize);
            if (hasTextColor) tf->setTextColor(textColor);
            if (v.HasMember("maxLength")) {
                if (!intMember(v, "maxLength", at, &i)) return false;
                tf->setMaxLengthEnabled(i > 0);
                tf->setMaxLength(i);
            }
            if (v.HasMember("password")) {
                if (!boolMember(v, "password", at, &flag)) return false;
                tf->setPasswordEnabled(flag);
            }
            tf->setString(text);
        } else if (auto* iv = dynamic_cast<ImageView*>(node)) {
            if (v.HasMember("scale9")) {
                if (!boolMember(v, "scale9", at, &flag)) return false;
                iv->setScale9Enabled(flag);
            }
            if (!image.empty()) iv->loadTexture(image, texType);
        } else if (auto* lb = dynamic_cast<LoadingBar*>(node)) {
            if (!image.empty()) lb->loadTexture(image, texType);
            float p = 100.0f;
            if (!numberMember(v, "percent", at, &p)) return false;
            lb->setPercent(p);
        } else if (auto* cb = dynamic_cast<CheckBox*>(node)) {
            cb->loadTextures(image, pressed, texType);
            if (!boolMember(v, "selected", at, &flag)) return false;
            cb->setSelected(flag);
        } else if (auto* sp = dynamic_cast<Sprite*>(node)) {
            if (!image.empty()) {
                if (texType == Widget::TextureResType::PLIST) {
                    sp->setSpriteFrame(image);
                } else {
                    sp->setTexture(image);
                }
            }
        }
        if (auto* l = dynamic_cast<Layout*>(node)) {
            if (!image.empty()) l->setBackGroundImage(image, texType);
            if (v.HasMember("clipping")) {
                if (!boolMember(v, "clipping", at, &flag)) return false;
                l->setClippingEnabled(flag);
            }
            if (!colorMember(v, "backgroundColor", at, &color, &present)) return false;
            if (present) {
                l->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
                l->setBackGroundColor(color);
            }
        }
        if (auto* sv = dynamic_cast<ScrollView*>(node)) {
            if (!pairMember(v, "innerSize", at, &a, &b, &present)) return false;
            if (present) sv->setInnerContainerSize(Size(a, b));
            std::string dir;
            if (!stringMember(v, "direction", at, &dir)) return false;
            if (dir == "vertical") {
                sv->setDirection(ScrollView::Direction::VERTICAL);
            } else if (dir == "horizontal") {
                sv->setDirection(ScrollView::Direction::HORIZONTAL);
            } else if (dir == "both") {
                sv->setDirection(ScrollView::Direction::BOTH);
            } else if (dir == "none") {
                sv->setDirection(ScrollView::Direction::NONE);
            } else if (!dir.empty()) {
                return fail(at + ": \"direction\" must be vertical, horizontal, both or none");
            }
            if (v.HasMember("bounce")) {
                if (!boolMember(v, "bounce", at, &flag)) return false;
                sv->setBounceEnabled(flag);
            }
            if (auto* lv = dynamic_cast<ListView*>(node)) {
                float m = 0;
                if (!numberMember(v, "itemsMargin", at, &m)) return false;
                lv->setItemsMargin(m);
            }
        }
        return true;
    }

    std::string _csb;
    std::string _file;
    std::string _error;
    rapidjson::Document _doc;
};

// The description's text; false when there is none.
bool findDescription(const std::string& csbName, std::string* text) {
    auto it = state().registered.find(csbName);
    if (it != state().registered.end()) {
        *text = it->second;
        return true;
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string file = LayoutReader::descriptionFileName(csbName);
    if (!fu->isFileExist(file)) return false;
    *text = fu->getStringFromFile(file);
    return true;
}

Node* load(const std::string& csbName, int depth, std::string* error) {
    std::string text;
    if (!findDescription(csbName, &text)) {
        if (LayoutReader::isRecordMode()) {
            Layout* l = Layout::create();
            l->setContentSize(Size(640, 1136));
            l->setLayoutFile(csbName);
            LayoutReader::recordAskedName(csbName, "", "");
            return l;
        }
        *error =
            LayoutReader::descriptionFileName(csbName) + ": no description of the layout \"" + csbName + "\"";
        return nullptr;
    }
    Builder b(csbName);
    Node* n = b.parse(text) ? b.build(depth) : nullptr;
    if (!n) *error = b.error();
    return n;
}

Node* Builder::loadNested(const std::string& csbName, int depth, std::string* error) {
    return load(csbName, depth, error);
}

}  // namespace

Node* LayoutReader::createNode(const std::string& csbName) { return createNode(csbName, nullptr); }

Node* LayoutReader::createNode(const std::string& csbName, std::string* error) {
    std::string err;
    Node* n = load(csbName, 0, &err);
    if (!n) {
        LayoutDiagnostics::record(err);
        if (error) *error = err;
    }
    return n;
}

Node* LayoutReader::createNodeFromString(const std::string& csbName, const std::string& json,
                                         std::string* error) {
    Builder b(csbName);
    Node* n = b.parse(json) ? b.build(0) : nullptr;
    if (!n) {
        LayoutDiagnostics::record(b.error());
        if (error) *error = b.error();
    }
    return n;
}

ActionTimeline* LayoutReader::createTimeline(const std::string& csbName) {
    std::string text;
    if (!findDescription(csbName, &text)) {
        if (isRecordMode()) return ActionTimeline::create();
        LayoutDiagnostics::record(descriptionFileName(csbName) + ": no description of the layout \"" +
                                  csbName + "\"");
        return nullptr;
    }
    Builder b(csbName);
    ActionTimeline* t = b.parse(text) ? b.buildTimeline() : nullptr;
    if (!t) LayoutDiagnostics::record(b.error());
    return t;
}

void LayoutReader::registerDescription(const std::string& csbName, const std::string& json) {
    state().registered[csbName] = json;
}

void LayoutReader::clearRegisteredDescriptions() { state().registered.clear(); }

bool LayoutReader::isRecordMode() {
    ReaderState& s = state();
    if (s.recordMode < 0) {
        const char* rec = std::getenv("ENG_LAYOUT_RECORD");
        const char* ci = std::getenv("CI");
        s.recordMode = rec && std::string(rec) == "1" && !(ci && *ci) ? 1 : 0;
    }
    return s.recordMode == 1;
}

void LayoutReader::setRecordMode(bool on) { state().recordMode = on ? 1 : 0; }

void LayoutReader::recordAskedName(const std::string& csbName, const std::string& name,
                                   const std::string& type) {
    ReaderState& s = state();
    if (!s.asked.count(csbName)) s.askedOrder.push_back(csbName);
    auto& list = s.asked[csbName];
    if (name.empty()) return;
    for (const auto& e : list) {
        if (e.first == name) return;
    }
    list.emplace_back(name, type);
}

namespace {
std::string typeForSkeleton(const std::string& cppType) {
    size_t p = cppType.rfind("::");
    std::string t = p == std::string::npos ? cppType : cppType.substr(p + 2);
    if (t == "Widget") return "Layout";
    return t;
}
}  // namespace

std::string LayoutReader::skeleton(const std::string& csbName) {
    std::string out = "{\n  \"root\": {\"type\": \"Layout\", \"size\": [640, 1136], \"children\": [";
    auto it = state().asked.find(csbName);
    bool first = true;
    if (it != state().asked.end()) {
        for (const auto& e : it->second) {
            out += first ? "\n" : ",\n";
            first = false;
            out += "    {\"type\": \"" + typeForSkeleton(e.second) + "\", \"name\": \"" + e.first + "\"}";
        }
    }
    out += first ? "]}\n}\n" : "\n  ]}\n}\n";
    return out;
}

std::vector<std::string> LayoutReader::recordedLayouts() { return state().askedOrder; }

void LayoutReader::clearRecorded() {
    state().asked.clear();
    state().askedOrder.clear();
}

}  // namespace ui
}  // namespace eng
