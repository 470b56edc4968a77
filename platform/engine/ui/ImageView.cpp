/*
 * Shows one image as a widget by keeping a child sprite and fitting it to the widget's size. Every
 * image change goes through loadTexture, which records the name, fills the sprite, then updates
 * the widget's size and the sprite's position and scale. Cloning uses the same path.
 */
#include "platform/engine/ui/ImageView.h"

#include "platform/engine/scene/Sprite.h"

namespace eng {
namespace ui {

bool loadImageInto(Sprite* sprite, const std::string& file, Widget::TextureResType type) {
    // An empty name leaves the sprite as it was.
    if (file.empty()) return false;
    bool ok = type == Widget::TextureResType::PLIST ? sprite->setSpriteFrame(file) : sprite->setTexture(file);
    return ok;
}

ImageView* ImageView::create() {
    auto* w = new ImageView();
    w->init();
    w->autorelease();
    return w;
}

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* w = create();
    w->loadTexture(file, type);
    return w;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _renderer = Sprite::create();
    addRendererChild(_renderer, -1);
    return true;
}

bool ImageView::loadTexture(const std::string& file, TextureResType type) {
    _textureFile = file;
    _texType = type;
    bool ok = loadImageInto(_renderer, file, type);
    if (_ignoreSize) applySize(getVirtualRendererSize());
    // Called even when the widget keeps its size, because the new image may need another scale.
    onSizeChanged();
    return ok;
}

Size ImageView::getVirtualRendererSize() const {
    return _renderer ? _renderer->getContentSize() : Size::ZERO;
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    if (!_renderer) return;
    _renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    const Size& rs = _renderer->getContentSize();
    // The zero checks guard the divisions below. A 100x100 image in a 200x50 widget gets scales 2
    // and 0.5.
    if (!_ignoreSize && rs.width > 0 && rs.height > 0 && !_scale9) {
        _renderer->setScale(_contentSize.width / rs.width, _contentSize.height / rs.height);
    } else {
        _renderer->setScale(1.0f);
    }
}

void ImageView::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<ImageView*>(model);
    if (!m) return;
    // Set before loadTexture, whose onSizeChanged reads it to choose the scale.
    _scale9 = m->_scale9;
    _capInsets = m->_capInsets;
    loadTexture(m->_textureFile, m->_texType);
}

}  // namespace ui
}  // namespace eng
