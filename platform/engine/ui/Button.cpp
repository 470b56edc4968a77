/*
 * Builds a button from three image sprites and a title that is made when first needed. Loading an
 * image stores its name and type, notes whether it loaded and centres the renderers again; the
 * normal image also sets the button's size while that size follows the content. The press-state
 * hooks then choose the visible sprite from those loaded flags, falling back to the normal one.
 * Cloning replays the same loaders and title setters from the model's stored values.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutDiagnostics.h"
#include "platform/engine/ui/Text.h"

namespace eng {
namespace ui {

Button* Button::create() {
    auto* b = new Button();
    b->init();
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    b->loadTextures(normal, selected, disabled, type);
    return b;
}

// The sprites must exist before the normal state is applied at the end, because the state hooks
// return at once while the normal sprite is null.
bool Button::init() {
    if (!Widget::init()) return false;
    _normalRenderer = Sprite::create();
    _pressedRenderer = Sprite::create();
    _disabledRenderer = Sprite::create();
    // All three images share one z-order, below the title at -1; visibility decides which of them
    // shows.
    addRendererChild(_normalRenderer, -2);
    addRendererChild(_pressedRenderer, -2);
    addRendererChild(_disabledRenderer, -2);
    setTouchEnabled(true);
    onPressStateChangedToNormal(false);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

// The size is applied before the renderers are placed, since their centre is worked out from it.
void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    _normalFile = file;
    _normalType = type;
    _normalLoaded = loadImageInto(_normalRenderer, file, type);
    // An empty name means that no image is wanted and is not reported.
    if (!file.empty() && !_normalLoaded) reportMissingImage(file, type);
    if (_ignoreSize) applySize(getVirtualRendererSize());
    adaptRenderers();
}

// Neither the pressed nor the disabled image changes the button's size. A failed load is not
// reported, because the state hooks fall back to the normal sprite.
void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    _pressedFile = file;
    _pressedType = type;
    _pressedLoaded = loadImageInto(_pressedRenderer, file, type);
    adaptRenderers();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    _disabledFile = file;
    _disabledType = type;
    _disabledLoaded = loadImageInto(_disabledRenderer, file, type);
    adaptRenderers();
}

void Button::reportMissingImage(const std::string& file, TextureResType type) {
    // Without its image a button has no size of its own: said here, since no tap can reach it.
    std::string who = getName().empty() ? std::string("a button") : "button \"" + getName() + "\"";
    std::string message = who + ": no " + (type == TextureResType::PLIST ? "sprite frame" : "image") + " \"" +
                          file + "\" in the package (the resource manifest lists none)";
    LayoutDiagnostics::record(message);  // also a log line
}

// The normal image gives the size. Only when it measures 0 by 0 does an existing title stand in,
// so a button with text alone can still have a size.
Size Button::getVirtualRendererSize() const {
    Size s = _normalRenderer ? _normalRenderer->getContentSize() : Size::ZERO;
    if (s.width == 0 && s.height == 0 && _titleRenderer) return _titleRenderer->getContentSize();
    return s;
}

// Puts every renderer at the middle of the content box: a 200 by 80 button places them at (100,
// 40). Renderers that are still null are skipped, so a size change before they are made does no
// harm.
void Button::adaptRenderers() {
    Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* s : {_normalRenderer, _pressedRenderer, _disabledRenderer}) {
        if (s) s->setPosition(centre);
    }
    if (_titleRenderer) _titleRenderer->setPosition(centre);
}

// The renderers hold fixed positions, so each new size needs them centred again.
void Button::onSizeChanged() {
    Widget::onSizeChanged();
    adaptRenderers();
}

void Button::onPressStateChangedToNormal(bool byTouch) {
    (void)byTouch;
    if (!_normalRenderer) return;  // during set-up
    _normalRenderer->setVisible(true);
    _pressedRenderer->setVisible(false);
    _disabledRenderer->setVisible(false);
    // Undoes the zoom that the pressed state may have left on this sprite.
    _normalRenderer->setScale(1.0f);
}

void Button::onPressStateChangedToPressed(bool byTouch) {
    (void)byTouch;
    if (!_normalRenderer) return;  // during set-up
    // A loaded pressed image replaces the normal one and is not zoomed here. Without it the normal
    // sprite stays visible and grows if the pressed action is on: a zoom scale of 0.1 gives a
    // scale of 1.1.
    if (_pressedLoaded) {
        _normalRenderer->setVisible(false);
        _pressedRenderer->setVisible(true);
        _disabledRenderer->setVisible(false);
    } else {
        _normalRenderer->setVisible(true);
        _pressedRenderer->setVisible(false);
        _disabledRenderer->setVisible(false);
        if (_pressedActionEnabled) _normalRenderer->setScale(1.0f + _zoomScale);
    }
}

// Without a disabled image the normal one stays visible, so the button never goes blank for lack
// of it. The scale is reset in case the button was disabled while pressed.
void Button::onPressStateChangedToDisabled() {
    if (!_normalRenderer) return;  // during set-up
    bool haveDisabled = _disabledLoaded;
    _normalRenderer->setVisible(!haveDisabled);
    _pressedRenderer->setVisible(false);
    _disabledRenderer->setVisible(haveDisabled);
    _normalRenderer->setScale(1.0f);
}

// Each title setter goes through here and so makes the title if needed; the getters read the field
// instead and answer a default when there is none.
Text* Button::getTitleRenderer() {
    if (!_titleRenderer) {
        _titleRenderer = Text::create();
        _titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _titleRenderer->setInternalChild(true);
        addRendererChild(_titleRenderer, -1);
        // A new title has not been placed yet, so it is centred now and not at the next size
        // change.
        adaptRenderers();
    }
    return _titleRenderer;
}

void Button::setTitleText(const std::string& text) { getTitleRenderer()->setString(text); }
std::string Button::getTitleText() const {
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}
// The opacity becomes 255 whatever it was before, as the argument carries none.
void Button::setTitleColor(const Color3B& color) { getTitleRenderer()->setTextColor(Color4B(color, 255)); }
Color3B Button::getTitleColor() const {
    return _titleRenderer ? Color3B(_titleRenderer->getTextColor()) : Color3B::WHITE;
}
void Button::setTitleFontSize(float size) { getTitleRenderer()->setFontSize(size); }
float Button::getTitleFontSize() const { return _titleRenderer ? _titleRenderer->getFontSize() : 0.0f; }
void Button::setTitleFontName(const std::string& name) { getTitleRenderer()->setFontName(name); }
std::string Button::getTitleFontName() const {
    return _titleRenderer ? _titleRenderer->getFontName() : std::string();
}

std::string Button::getDescriptionDetails() const {
    std::string s = Widget::getDescriptionDetails();
    if (_titleRenderer && !_titleRenderer->getString().empty()) {
        // The title is quoted and set off by a space only when other details come before it.
        s += (s.empty() ? "\"" : " \"") + _titleRenderer->getString() + "\"";
    }
    return s;
}

// A model of another type leaves this button as it was. Images are loaded again by name, which
// also sets this button's own loaded flags.
void Button::copySpecialProperties(Widget* model) {
    auto* b = dynamic_cast<Button*>(model);
    if (!b) return;
    _scale9 = b->_scale9;
    _capInsets = b->_capInsets;
    loadTextureNormal(b->_normalFile, b->_normalType);
    loadTexturePressed(b->_pressedFile, b->_pressedType);
    loadTextureDisabled(b->_disabledFile, b->_disabledType);
    // Skipped for a model without a title, since the setters would make an empty one here.
    if (b->_titleRenderer) {
        setTitleText(b->getTitleText());
        setTitleFontName(b->getTitleFontName());
        setTitleFontSize(b->getTitleFontSize());
        // Copies all four channels; setTitleColor would lose the title's opacity.
        getTitleRenderer()->setTextColor(b->_titleRenderer->getTextColor());
    }
    _pressedActionEnabled = b->_pressedActionEnabled;
    _zoomScale = b->_zoomScale;
}

}  // namespace ui
}  // namespace eng
