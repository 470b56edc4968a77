#include "platform/engine/scene/Sprite.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/resources/GLProgramCache.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/resources/Texture2D.h"
#include "platform/engine/resources/TextureCache.h"

namespace eng {
namespace {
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

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setGLProgram(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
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
    if (!frame) return;
    setRetained(_spriteFrame, frame);
    setRetained(_texture, frame->getTexture());
    _rect = frame->getRect();
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

std::string Sprite::getDescriptionDetails() const {
    if (_spriteFrame && !_spriteFrame->getName().empty()) return "frame=\"" + _spriteFrame->getName() + "\"";
    if (_texture) return "texture=\"" + _texture->getPath() + "\"";
    return std::string();
}

}  // namespace eng
