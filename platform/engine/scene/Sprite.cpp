/*
 * Shows a rectangle of a texture, taken from an image file, a texture or a cached sprite frame.
 * The static creators look up the resource, then hand a new sprite and the matching init call to
 * one helper that settles its ownership. Texture, rectangle and content size are set together,
 * since getAlphaAt maps points through all three. The sprite holds its own references to the
 * texture and the frame, and a frame is kept only while it is the source of the image.
 */
#include "platform/engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/GLProgramCache.h"
#include "platform/engine/resources/ImageAlpha.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace eng {
namespace {
// Takes over the new sprite's first reference: autoreleased when init succeeds, released when it
// fails, so the caller gets either a usable sprite or null and never has to free one.
template <class F>
Sprite* make(F&& init, Sprite* s) {
    if (init(s)) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); }, new Sprite());
}

Sprite* Sprite::create(const std::string& filename) {
    return make([&](Sprite* s) { return s->initWithFile(filename); }, new Sprite());
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    // The texture is looked up before a sprite is allocated, so a missing image costs only the log
    // line.
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) {
        log("Sprite: no image %s", filename.c_str());
        return nullptr;
    }
    return createWithTexture(t, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); }, new Sprite());
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); }, new Sprite());
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    safeRelease(_texture);
    safeRelease(_spriteFrame);
}

// Answers -1 for "cannot tell" and 0 for "outside the sprite". The unknown case is tested first,
// so without alpha data even a point outside gives -1. The size checks there also keep the
// divisions below from dividing by zero.
int Sprite::getAlphaAt(const Vec2& nodePoint) const {
    const ImageAlpha* alpha = _texture ? _texture->getAlpha() : nullptr;
    const Size& size = getContentSize();
    const Size texture = _texture ? _texture->getContentSize() : Size::ZERO;
    if (!alpha || size.width <= 0 || size.height <= 0 || texture.width <= 0 || texture.height <= 0) return -1;
    if (nodePoint.x < 0 || nodePoint.y < 0 || nodePoint.x > size.width || nodePoint.y > size.height) return 0;
    // Content point -> texture point (rows from the top) -> the file's pixel, whose size may differ.
    const float tx = _rect.origin.x + nodePoint.x / size.width * _rect.size.width;
    // Node space has y up while texture rows count from the top, hence the subtraction. Example:
    // rectangle at (10, 20) of 100x50, content size the same, point (25, 40): tx = 10 + 25 = 35
    // and ty = 20 + 10 = 30. With a 200x200 texture whose alpha data is 400x400, that reads pixel
    // (70, 60).
    const float ty = _rect.origin.y + (size.height - nodePoint.y) / size.height * _rect.size.height;
    const auto px =
        static_cast<int64_t>(std::floor(tx / texture.width * static_cast<float>(alpha->getWidth())));
    const auto py =
        static_cast<int64_t>(std::floor(ty / texture.height * static_cast<float>(alpha->getHeight())));
    // The far edges belong to the last column and row.
    return alpha->at(std::min<int64_t>(px, alpha->getWidth() - 1),
                     std::min<int64_t>(py, alpha->getHeight() - 1));
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The key made once: a string built from it for every sprite would be allocated each time.
    static const std::string kProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // The shared program is fetched by key from the cache. The other init methods call init first,
    // so a sprite made from a file, texture or frame gets it too.
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(kProgram));
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) {
        log("Sprite: no image %s", filename.c_str());
        return false;
    }
    return initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    // A null texture is refused before init runs, leaving the sprite untouched.
    if (!texture || !init()) return false;
    setRetained(_texture, texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

// The new texture is retained before the old frame is let go, so a texture that only that frame
// kept alive survives. A null texture leaves the rectangle and content size as they were.
void Sprite::setTexture(Texture2D* texture) {
    setRetained(_texture, texture);
    safeReleaseNull(_spriteFrame);
    if (texture) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!t) return false;
    setTexture(t);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame keeps the present image, unlike setTexture, which accepts null.
    if (!frame) return;
    setRetained(_spriteFrame, frame);
    setRetained(_texture, frame->getTexture());
    _rect = frame->getRect();
    // The size comes from the frame's original size, not from its rectangle, so the two may
    // differ; getAlphaAt scales from one to the other.
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

// Also resizes the node, so a size set earlier with setContentSize is lost.
void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

std::string Sprite::getDescriptionDetails() const {
    // A named frame is preferred over the texture path because many frames can share one texture.
    if (_spriteFrame && !_spriteFrame->getName().empty()) return "frame=\"" + _spriteFrame->getName() + "\"";
    if (_texture) return "texture=\"" + _texture->getPath() + "\"";
    return std::string();
}

}  // namespace eng
