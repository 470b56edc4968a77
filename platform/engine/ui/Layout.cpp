/*
 * Creates pool-owned layouts anchored at their lower left corner and copies the settings of one
 * layout to another for cloning.
 */
#include "platform/engine/ui/Layout.h"

namespace eng {
namespace ui {

Layout* Layout::create() {
    auto* l = new Layout();
    l->init();
    l->setAnchorPoint(Vec2::ZERO);
    l->autorelease();
    return l;
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    // A model of another class, or null, gives null here and leaves this layout unchanged.
    auto* l = dynamic_cast<Layout*>(model);
    if (!l) return;
    _layoutType = l->_layoutType;
    _clippingEnabled = l->_clippingEnabled;
    _clippingType = l->_clippingType;
    _colorType = l->_colorType;
    _bgColor = l->_bgColor;
    _bgEndColor = l->_bgEndColor;
    _bgOpacity = l->_bgOpacity;
    _bgImage = l->_bgImage;
    _bgImageType = l->_bgImageType;
    _bgScale9 = l->_bgScale9;
}

}  // namespace ui
}  // namespace eng
