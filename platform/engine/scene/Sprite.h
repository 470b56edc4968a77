#pragma once

#include <string>

#include "platform/engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// An image on screen: a texture, or a sprite frame of a sheet. Its content size is the image's.
class Sprite : public Node {
  public:
    static Sprite* create();
    // Null when the image does not exist.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Setting a texture shows all of it.
    virtual void setTexture(Texture2D* texture);
    // False (and nothing changed) when the image does not exist.
    bool setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    virtual void setSpriteFrame(SpriteFrame* frame);
    // False (and nothing changed) when there is no such frame.
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == _spriteFrame; }
    virtual void setTextureRect(const Rect& rect);
    // The alpha (0-255) of the image at a point of the sprite's node space (its content drawn over
    // its content size, y up), or -1 when the image's pixels are not known (no real file).
    int getAlphaAt(const Vec2& nodePoint) const;
    const Rect& getTextureRect() const { return _rect; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    std::string getDescription() const override { return "Sprite"; }
    std::string getDescriptionDetails() const override;

  protected:
    Sprite() = default;
    ~Sprite() override;

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    Rect _rect;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace eng
