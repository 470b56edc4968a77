/*
 * Keeps a retained sprite and a percentage for a partial display. The node copies the sprite's
 * content size when the sprite is set and does not follow a later resize of that sprite.
 */
#include "platform/engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/scene/Sprite.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* p = new ProgressTimer();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() { safeRelease(_sprite); }

void ProgressTimer::setSprite(Sprite* sprite) {
    setRetained(_sprite, sprite);
    // Without a sprite the node shrinks to zero size.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    // 130 becomes 100 and -5 becomes 0.
    _percentage = std::max(0.0f, std::min(100.0f, percentage));
}

std::string ProgressTimer::getDescriptionDetails() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s percentage=%g", _type == Type::BAR ? "bar" : "radial", _percentage);
    std::string s = buf;
    if (_sprite) s += " " + _sprite->getDescriptionDetails();
    return s;
}

}  // namespace eng
