/*
 * Maps each key of a layout description to the kinds of node it applies to and to the setter that
 * carries it out. The builder looks names up with findLayoutKey, then runs through layoutKeys() in
 * table order and calls the setters with a KeyContext holding the node, its kind and the
 * description. A setter reads its value through the context, which reports errors, and returns
 * false to stop the build. Some setters also run for absent keys, to apply a default or to load
 * values that belong together.
 */
#include "platform/engine/ui/LayoutKeys.h"

#include <type_traits>

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

namespace eng {
namespace ui {
namespace layout {

// The setters, one per key, and the key table.

namespace {

// All bits set, so it matches any kind, including one added later.
constexpr unsigned ALL = ~0u;
// The scrolling kinds are included, because the layout setters are applied to them through a cast
// to Layout.
constexpr unsigned LAYOUTS = KIND_LAYOUT | KIND_SCROLL_VIEW | KIND_LIST_VIEW | KIND_PAGE_VIEW;
constexpr unsigned SCROLLS = KIND_SCROLL_VIEW | KIND_LIST_VIEW | KIND_PAGE_VIEW;
constexpr unsigned IMAGES =
    KIND_BUTTON | KIND_IMAGE_VIEW | KIND_LOADING_BAR | KIND_CHECK_BOX | KIND_SPRITE | LAYOUTS;
constexpr unsigned FONTS = KIND_BUTTON | KIND_TEXT | KIND_TEXT_FIELD;
constexpr unsigned TEXTS = FONTS | KIND_TEXT_BMFONT | KIND_TEXT_ATLAS;

template <class T>
T* as(KeyContext& c) {
    // Unchecked: the caller must have made sure of the class, through the key's kinds in the table
    // or a test with is(). A wrong kind in the table would make this cast undefined.
    return static_cast<T*>(c.node);
}

// A key whose value goes to one setter of the node's class (T, as the key's types guarantee).
template <class T, class V, void (T::*Set)(V)>
bool setWith(KeyContext& c) {
    // The decay turns a parameter such as const Vec2& into a plain value that can be filled. It
    // starts out empty or zero, which serves as the default for a key that is always called.
    std::decay_t<V> value{};
    if (!c.get(&value)) return false;
    (as<T>(c)->*Set)(value);
    return true;
}

// The same for a key of widgets: an error on other nodes.
template <class V, void (Widget::*Set)(V)>
bool setWidgetWith(KeyContext& c) {
    // These keys are open to all kinds in the table, so a sprite with "touch" gets this error here
    // rather than from the kind check.
    if (!c.widget) return c.fail(std::string("\"") + c.key() + "\" needs a widget");
    return setWith<Widget, V, Set>(c);
}

// The same for a key other nodes ignore.
template <class V, void (Widget::*Set)(V)>
bool setWidgetOrIgnore(KeyContext& c) {
    // On a node that is not a widget the value is not even read, so its form is not checked.
    return c.widget ? setWith<Widget, V, Set>(c) : true;
}

// The table limits this key to the two kinds tested, so one of the branches applies.
bool setScale9(KeyContext& c) {
    bool flag = false;
    if (!c.getBool(&flag)) return false;
    if (c.is(KIND_BUTTON)) as<Button>(c)->setScale9Enabled(flag);
    if (c.is(KIND_IMAGE_VIEW)) as<ImageView>(c)->setScale9Enabled(flag);
    return true;
}

// Sets nothing: the image setters read the type themselves. This call checks it even when no image
// is given.
bool checkImageType(KeyContext& c) {
    Widget::TextureResType type;
    return c.getImageType(&type);
}

// Always called for a check box: its background and cross are loaded together, even when empty.
bool setImage(KeyContext& c) {
    // All values are read and checked before the node is touched, so a bad type leaves the old
    // image in place.
    std::string image, cross;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    if (!c.getString(&image) || !c.getImageType(&type) || !c.needImage(image, type)) return false;
    if (c.is(KIND_CHECK_BOX)) {
        // Read under its own key name, as the current key is "image". The type is shared by both
        // images.
        if (!c.getString("pressedImage", &cross)) return false;
        as<CheckBox>(c)->loadTextures(image, cross, type);
        return true;
    }
    // For the other kinds an absent or empty image means that nothing is loaded.
    if (image.empty()) return true;
    if (c.is(KIND_BUTTON)) {
        as<Button>(c)->loadTextureNormal(image, type);
    } else if (c.is(KIND_IMAGE_VIEW)) {
        as<ImageView>(c)->loadTexture(image, type);
    } else if (c.is(KIND_LOADING_BAR)) {
        as<LoadingBar>(c)->loadTexture(image, type);
    } else if (c.is(KIND_SPRITE)) {
        // A sprite has separate calls for frames and files, while the widgets take the type as an
        // argument.
        if (type == Widget::TextureResType::PLIST) {
            as<Sprite>(c)->setSpriteFrame(image);
        } else {
            as<Sprite>(c)->setTexture(image);
        }
    } else if (c.is(LAYOUTS)) {
        // Comes last and covers the plain layout and the three scrolling kinds with one mask.
        as<Layout>(c)->setBackGroundImage(image, type);
    }
    return true;
}

// A button's pressed or disabled image; a check box's cross is loaded with its background.
template <void (Button::*Load)(const std::string&, Widget::TextureResType)>
bool setButtonImage(KeyContext& c) {
    std::string image;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    if (!c.getString(&image) || !c.getImageType(&type) || !c.needImage(image, type)) return false;
    // For a check box the checks above still run, but the loading is left to setImage.
    if (c.is(KIND_BUTTON) && !image.empty()) (as<Button>(c)->*Load)(image, type);
    return true;
}

bool setFontName(KeyContext& c) {
    std::string s;
    // For example, a name ending in .ttf goes through needFile, while a name without a dot is
    // passed on unchecked.
    if (!c.getString(&s)) return false;
    // A name with an extension is a font file of the package; others are system fonts.
    if (s.find('.') != std::string::npos && !c.needFile(s)) return false;
    if (c.is(KIND_BUTTON)) as<Button>(c)->setTitleFontName(s);
    if (c.is(KIND_TEXT)) as<Text>(c)->setFontName(s);
    if (c.is(KIND_TEXT_FIELD)) as<TextField>(c)->setFontName(s);
    return true;
}

bool setFontSize(KeyContext& c) {
    float f = 0;
    // One value is read once and then goes to the one kind that matches; each class has its own
    // setter name.
    if (!c.getNumber(&f)) return false;
    if (c.is(KIND_BUTTON)) as<Button>(c)->setTitleFontSize(f);
    if (c.is(KIND_TEXT)) as<Text>(c)->setFontSize(f);
    if (c.is(KIND_TEXT_FIELD)) as<TextField>(c)->setFontSize(f);
    return true;
}

bool setTextColor(KeyContext& c) {
    Color3B color;
    if (!c.getColor(&color)) return false;
    if (c.is(KIND_BUTTON)) as<Button>(c)->setTitleColor(color);
    // The description gives three components; text and text fields take four, so the colour is
    // made opaque.
    if (c.is(KIND_TEXT)) as<Text>(c)->setTextColor(Color4B(color, 255));
    if (c.is(KIND_TEXT_FIELD)) as<TextField>(c)->setTextColor(Color4B(color, 255));
    return true;
}

bool setMaxLength(KeyContext& c) {
    int i = 0;
    if (!c.getInt(&i)) return false;
    // Zero or a negative number turns the limit off; 12 turns it on with at most 12.
    as<TextField>(c)->setMaxLengthEnabled(i > 0);
    as<TextField>(c)->setMaxLength(i);
    return true;
}

bool setFntFile(KeyContext& c) {
    std::string s;
    // The file is checked before the widget gets the name.
    if (!c.getString(&s) || !c.needFile(s)) return false;
    as<TextBMFont>(c)->setFntFile(s);
    return true;
}

// Always called: a text widget without "text" shows "". An atlas takes its character map and
// item sizes with the text.
bool setText(KeyContext& c) {
    std::string text;
    if (!c.getString(&text)) return false;
    if (c.is(KIND_BUTTON)) {
        // A button is the exception: without "text" its title is left untouched.
        if (c.has()) as<Button>(c)->setTitleText(text);
    } else if (c.is(KIND_TEXT)) {
        as<Text>(c)->setString(text);
    } else if (c.is(KIND_TEXT_BMFONT)) {
        as<TextBMFont>(c)->setString(text);
    } else if (c.is(KIND_TEXT_FIELD)) {
        as<TextField>(c)->setString(text);
    } else if (c.is(KIND_TEXT_ATLAS)) {
        std::string map, start;
        int iw = 0, ih = 0;
        // These keys have no setter in the table, so this is where their values are read. The
        // sizes stay 0 when the call leaves them unset.
        if (!c.getString("charMap", &map) || !c.getInt("itemWidth", &iw) || !c.getInt("itemHeight", &ih) ||
            !c.getString("startChar", &start)) {
            return false;
        }
        // Zero passes; only negative sizes are refused.
        if (iw < 0 || ih < 0) return c.fail("item sizes must not be negative");
        // needFile takes no key name, so the current key is switched from "text" to the one the
        // file belongs to.
        c.setKey("charMap");
        if (!c.needFile(map)) return false;
        as<TextAtlas>(c)->setProperty(text, map, iw, ih, start);
    }
    return true;
}

// Always called: full unless the description says otherwise.
bool setPercent(KeyContext& c) {
    float p = 100.0f;
    if (!c.getNumber(&p)) return false;
    as<LoadingBar>(c)->setPercent(p);
    return true;
}

bool setBackgroundColor(KeyContext& c) {
    Color3B color;
    if (!c.getColor(&color)) return false;
    // The type has to change too: a layout starts with NONE, and storing a colour does not alter
    // that.
    as<Layout>(c)->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    as<Layout>(c)->setBackGroundColor(color);
    return true;
}

bool setDirection(KeyContext& c) {
    static const struct {
        const char* name;
        ScrollView::Direction direction;
    } kDirections[] = {{"vertical", ScrollView::Direction::VERTICAL},
                       {"horizontal", ScrollView::Direction::HORIZONTAL},
                       {"both", ScrollView::Direction::BOTH},
                       {"none", ScrollView::Direction::NONE}};
    std::string s;
    if (!c.getString(&s)) return false;
    for (const auto& d : kDirections) {
        if (s == d.name) {
            as<ScrollView>(c)->setDirection(d.direction);
            return true;
        }
    }
    // Reached only when no name matched; the scroll view keeps its direction.
    return c.fail("\"direction\" must be vertical, horizontal, both or none");
}

bool setSize(KeyContext& c) {
    Size size;
    if (!c.get(&size)) return false;
    // Zero is allowed in either direction. The test runs before the node changes.
    if (size.width < 0 || size.height < 0) return c.fail("\"size\" must not be negative");
    // A size given stops adapting to the content, unless the description says otherwise.
    if (c.widget && !c.has("ignoreSize")) c.widget->ignoreContentAdaptWithSize(false);
    c.node->setContentSize(size);
    return true;
}

bool setSizePercent(KeyContext& c) {
    Vec2 percent;
    if (!c.get(&percent)) return false;
    if (!c.widget) return c.fail("\"sizePercent\" needs a widget");
    // Unlike "size", this does not look at "ignoreSize". Since that key comes earlier in the
    // table, an "ignoreSize" of true is overruled here.
    c.widget->ignoreContentAdaptWithSize(false);
    c.widget->setSizePercent(percent);
    return true;
}

bool setPositionPercent(KeyContext& c) {
    Vec2 percent;
    if (!c.get(&percent)) return false;
    // The table offers the key to all kinds, so other nodes are refused here.
    if (!c.widget) return c.fail("\"positionPercent\" needs a widget");
    c.widget->setPositionPercent(percent);
    return true;
}

// A number, or [sx, sy].
bool setScale(KeyContext& c) {
    // The member exists because the key is not marked always; the builder calls this only when it
    // is given.
    const Value& m = c.object[c.key()];
    if (m.IsNumber()) {
        // One number scales both axes: 2 has the same effect as [2, 2].
        c.node->setScale(static_cast<float>(m.GetDouble()));
        return true;
    }
    float a = 0, b = 0;
    if (!c.getPair(&a, &b)) return false;
    c.node->setScale(a, b);
    return true;
}

// Always called: visible unless the description says not.
bool setVisible(KeyContext& c) {
    // This default stands when the key is absent, so the call then shows the node.
    bool flag = true;
    if (!c.getBool(&flag)) return false;
    c.node->setVisible(flag);
    return true;
}

bool setOpacity(KeyContext& c) {
    int i = 0;
    if (!c.getInt(&i)) return false;
    // The range is checked before the cast, because 256 would wrap round to 0 in a uint8_t.
    if (i < 0 || i > 255) return c.fail("\"opacity\" must be 0..255");
    c.node->setOpacity(static_cast<uint8_t>(i));
    return true;
}

// Each row holds the name, the kinds it applies to, the setter and whether it is called when the
// key is absent. The order of rows is the order of calls and matters: an image view that adapts to
// its content takes the image's size on loading, so "size" must come later to win, and
// "ignoreSize" comes before both. A null setter makes a key valid without an action of its own, as
// another row or the builder reads it.
const std::vector<LayoutKey> kKeys = {
    // Read by the builder.
    {"type", ALL, nullptr, false},
    {"file", KIND_PROJECT_NODE, nullptr, false},
    {"children", ALL, nullptr, false},
    // Identity.
    {"name", ALL, setWith<Node, const std::string&, &Node::setName>, true},
    {"tag", ALL, setWith<Node, int, &Node::setTag>, false},
    {"zOrder", ALL, setWith<Node, int, &Node::setLocalZOrder>, false},
    {"anchor", ALL, setWith<Node, const Vec2&, &Node::setAnchorPoint>, false},
    {"ignoreSize", ALL, setWidgetOrIgnore<bool, &Widget::ignoreContentAdaptWithSize>, false},
    // Content.
    {"scale9", KIND_BUTTON | KIND_IMAGE_VIEW, setScale9, false},
    {"imageType", IMAGES, checkImageType, false},
    {"image", IMAGES, setImage, true},
    {"pressedImage", KIND_BUTTON | KIND_CHECK_BOX, setButtonImage<&Button::loadTexturePressed>, false},
    {"disabledImage", KIND_BUTTON | KIND_CHECK_BOX, setButtonImage<&Button::loadTextureDisabled>, false},
    {"placeholder", KIND_TEXT_FIELD, setWith<TextField, const std::string&, &TextField::setPlaceHolder>,
     true},
    {"fontName", FONTS, setFontName, false},
    {"fontSize", FONTS, setFontSize, false},
    {"textColor", FONTS, setTextColor, false},
    {"textArea", KIND_TEXT, setWith<Text, const Size&, &Text::setTextAreaSize>, false},
    {"maxLength", KIND_TEXT_FIELD, setMaxLength, false},
    {"password", KIND_TEXT_FIELD, setWith<TextField, bool, &TextField::setPasswordEnabled>, false},
    {"fntFile", KIND_TEXT_BMFONT, setFntFile, true},
    {"text", TEXTS, setText, true},
    {"charMap", KIND_TEXT_ATLAS, nullptr, false},  // read with "text"
    {"itemWidth", KIND_TEXT_ATLAS, nullptr, false},
    {"itemHeight", KIND_TEXT_ATLAS, nullptr, false},
    {"startChar", KIND_TEXT_ATLAS, nullptr, false},
    {"percent", KIND_LOADING_BAR, setPercent, true},
    {"selected", KIND_CHECK_BOX, setWith<CheckBox, bool, &CheckBox::setSelected>, true},
    {"clipping", LAYOUTS, setWith<Layout, bool, &Layout::setClippingEnabled>, false},
    {"backgroundColor", LAYOUTS, setBackgroundColor, false},
    {"innerSize", SCROLLS, setWith<ScrollView, const Size&, &ScrollView::setInnerContainerSize>, false},
    {"direction", SCROLLS, setDirection, false},
    {"bounce", SCROLLS, setWith<ScrollView, bool, &ScrollView::setBounceEnabled>, false},
    {"itemsMargin", KIND_LIST_VIEW, setWith<ListView, float, &ListView::setItemsMargin>, true},
    // Geometry.
    {"size", ALL, setSize, false},
    {"sizePercent", ALL, setSizePercent, false},
    {"position", ALL, setWith<Node, const Vec2&, &Node::setPosition>, false},
    {"positionPercent", ALL, setPositionPercent, false},
    {"scale", ALL, setScale, false},
    {"rotation", ALL, setWith<Node, float, &Node::setRotation>, false},
    // Look and touch.
    {"visible", ALL, setVisible, true},
    {"opacity", ALL, setOpacity, false},
    {"color", ALL, setWith<Node, const Color3B&, &Node::setColor>, false},
    {"touch", ALL, setWidgetWith<bool, &Widget::setTouchEnabled>, false},
    {"enabled", ALL, setWidgetWith<bool, &Widget::setEnabled>, false},
    {"swallow", ALL, setWidgetWith<bool, &Widget::setSwallowTouches>, false},
    {"callbackName", ALL, setWidgetWith<const std::string&, &Widget::setCallbackName>, false},
    {"flipX", ALL, setWidgetOrIgnore<bool, &Widget::setFlippedX>, false},
    {"flipY", ALL, setWidgetOrIgnore<bool, &Widget::setFlippedY>, false},
};

}  // namespace

// The table is constant, so references and pointers into it stay valid while the program runs.
const std::vector<LayoutKey>& layoutKeys() { return kKeys; }

// Compares whole names, case included, and goes through the rows in order. Null means the key is
// unknown, which the builder reports as an error.
const LayoutKey* findLayoutKey(const std::string& name) {
    for (const LayoutKey& k : kKeys) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

}  // namespace layout
}  // namespace ui
}  // namespace eng
