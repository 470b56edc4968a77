/*
 * Draws a box with a cross over it and flips the cross at each completed tap. Loading sets both
 * images, sizes the widget by the background and centres the two sprites. A tap first goes through
 * the base class, then toggles the state and reports the new one; setSelected alone changes the
 * state and the cross without a report.
 */
#include "platform/engine/ui/CheckBox.h"

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"

namespace eng {
namespace ui {

CheckBox* CheckBox::create() {
    auto* w = new CheckBox();
    w->init();
    w->autorelease();
    return w;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    CheckBox* w = create();
    w->loadTextures(background, cross, type);
    return w;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    _background = Sprite::create();
    _cross = Sprite::create();
    addRendererChild(_background, -2);
    addRendererChild(_cross, -1);
    // Matches the initial unselected state, as setSelected has not run yet.
    _cross->setVisible(false);
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross, TextureResType type) {
    _backgroundFile = background;
    _crossFile = cross;
    _texType = type;
    loadImageInto(_background, background, type);
    loadImageInto(_cross, cross, type);
    // The size comes first because the centre below depends on it.
    if (_ignoreSize) applySize(getVirtualRendererSize());
    Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    _background->setPosition(centre);
    _cross->setPosition(centre);
}

void CheckBox::setSelected(bool selected) {
    _selected = selected;
    _cross->setVisible(selected);
}

void CheckBox::releaseUpEvent() {
    // The touch callback sees the ENDED first, as the state before the toggle.
    retain();
    Widget::releaseUpEvent();
    setSelected(!_selected);
    // A copy is called, so the listener may replace itself while it runs.
    ccCheckBoxCallback cb = _checkBoxCallback;
    if (cb) cb(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    release();
}

Size CheckBox::getVirtualRendererSize() const {
    return _background ? _background->getContentSize() : Size::ZERO;
}

// The listener is not copied; a clone needs its own.
void CheckBox::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<CheckBox*>(model);
    if (!m) return;
    loadTextures(m->_backgroundFile, m->_crossFile, m->_texType);
    setSelected(m->_selected);
}

}  // namespace ui
}  // namespace eng
