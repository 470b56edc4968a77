/*
 * Keeps the state of a percentage bar: one sprite child that holds the texture, and a percentage
 * held between 0 and 100. The factories build the widget, load the image and then set the
 * percentage, and copying from a model goes through the same two setters. A widget that ignores
 * its custom size takes the size of its sprite each time a texture is loaded.
 */
#include "platform/engine/ui/LoadingBar.h"

#include <cstdio>

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"

namespace eng {
namespace ui {

LoadingBar* LoadingBar::create() {
    auto* w = new LoadingBar();
    w->init();
    w->autorelease();
    return w;
}

LoadingBar* LoadingBar::create(const std::string& texture, float percentage) {
    return create(texture, TextureResType::LOCAL, percentage);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percentage) {
    LoadingBar* w = create();
    w->loadTexture(texture, type);
    w->setPercent(percentage);
    return w;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _renderer = Sprite::create();
    _renderer->setAnchorPoint(Vec2::ZERO);
    addRendererChild(_renderer, -1);
    return true;
}

void LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
    _textureFile = texture;
    _texType = type;
    // The image has to be in the sprite before the next line, which reads the sprite's size.
    loadImageInto(_renderer, texture, type);
    if (_ignoreSize) applySize(getVirtualRendererSize());
}

void LoadingBar::setPercent(float percent) {
    // NaN is the one value unequal to itself and would pass both range checks, so it becomes 0
    // here. -5 gives 0 as well, and 130 gives 100.
    if (percent < 0.0f || percent != percent) percent = 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    _percent = percent;
}

Size LoadingBar::getVirtualRendererSize() const {
    return _renderer ? _renderer->getContentSize() : Size::ZERO;
}

std::string LoadingBar::getDescriptionDetails() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "percent=%g", _percent);
    return buf;
}

void LoadingBar::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<LoadingBar*>(model);
    if (!m) return;
    _scale9 = m->_scale9;
    _capInsets = m->_capInsets;
    _direction = m->_direction;
    // Going through loadTexture fills the copy's own sprite and sizes it; the model's sprite stays
    // with the model.
    loadTexture(m->_textureFile, m->_texType);
    setPercent(m->_percent);
}

}  // namespace ui
}  // namespace eng
