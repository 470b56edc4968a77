/*
 * Makes frames that share a texture and hold a reference to it until they are destroyed; without a
 * texture there is no frame, only null.
 */
#include "platform/engine/resources/SpriteFrame.h"

#include "platform/engine/core/Director.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    return t ? createWithTexture(t, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) return nullptr;
    SpriteFrame* f = new SpriteFrame();
    setRetained(f->_texture, texture);
    f->_rect = rect;
    // The frame counts as untrimmed: its original size equals the rectangle's and the offset keeps
    // its default.
    f->_originalSize = rect.size;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() { safeRelease(_texture); }

}  // namespace eng
