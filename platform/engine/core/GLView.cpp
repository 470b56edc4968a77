/*
 * Keeps a frame size and an optional design size, and derives one scale per axis from them. Both
 * setters end in updateDesignResolution, which recomputes scales and design size from the stored
 * request, so either can be called first and a resize never compounds earlier results.
 */
#include "platform/engine/core/GLView.h"

#include <algorithm>
#include <cmath>

namespace eng {

GLView* GLView::create(const std::string& viewName) {
    GLView* v = new GLView();
    v->_viewName = viewName;
    v->autorelease();
    return v;
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    GLView* v = create(viewName);
    v->setFrameSize(rect.size.width, rect.size.height);
    return v;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Both values become divisors in updateDesignResolution; a non-positive size is ignored and
    // the previous design stays in force.
    if (width <= 0.0f || height <= 0.0f) return;
    _requestedDesign = Size(width, height);
    _policy = policy;
    _hasDesign = true;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (!_hasDesign) {
        _designSize = _frameSize;
        _scaleX = _scaleY = 1.0f;
        return;
    }
    _designSize = _requestedDesign;
    _scaleX = _frameSize.width / _requestedDesign.width;
    _scaleY = _frameSize.height / _requestedDesign.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        // The width is recomputed from the frame: a 640x1136 frame with a 320x480 request scales
        // by about 2.37, giving ceil(270.4) = 271 by 480.
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designSize.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designSize.height = std::ceil(_frameSize.height / _scaleY);
            break;
    }
}

Size GLView::getVisibleSize() const {
    if (_hasDesign && _policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

// Centres the visible part in the design area: the same sizes under NO_BORDER show about 270.4 of
// 320 units, so x starts near 24.8 and y at 0.
Vec2 GLView::getVisibleOrigin() const {
    if (_hasDesign && _policy == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        return Vec2((_designSize.width - v.width) / 2.0f, (_designSize.height - v.height) / 2.0f);
    }
    return Vec2::ZERO;
}

}  // namespace eng
