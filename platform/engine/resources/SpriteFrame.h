#pragma once

#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"

namespace eng {

class Texture2D;

// A rectangle of a texture, usually one image of a sprite sheet. Holds its texture.
class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    const Size& getOriginalSize() const { return _originalSize; }
    bool isRotated() const { return false; }
    const Vec2& getOffset() const { return _offset; }
    // The name the frame was registered under, for the tree dump.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

  protected:
    SpriteFrame() = default;
    ~SpriteFrame() override;

    Texture2D* _texture = nullptr;
    Rect _rect;
    Size _originalSize;
    Vec2 _offset;
    std::string _name;
};

}  // namespace eng
