/*
 * Holds a percentage bar's settings next to the sprite that carries its texture. The setters for
 * direction, scale9 and cap insets only store their value, while loadTexture and setPercent do
 * more work on theirs.
 */
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

// A bar filled to a percentage (0..100, clamped) from the left or the right.
class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    // Without a percentage this bar starts at 0, whereas the plain create() leaves the field's
    // default of 100.
    static LoadingBar* create(const std::string& texture, float percentage = 0.0f);
    static LoadingBar* create(const std::string& texture, TextureResType type, float percentage = 0.0f);

    void loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }

    bool init() override;
    std::string getDescription() const override { return "LoadingBar"; }
    std::string getDescriptionDetails() const override;

  protected:
    // With this flag set, loadTexture resizes the widget to the image.
    LoadingBar() { _ignoreSize = true; }
    Size getVirtualRendererSize() const override;
    // create() runs init, so the new instance already has the sprite that copySpecialProperties
    // loads into.
    Widget* createCloneInstance() override { return LoadingBar::create(); }
    void copySpecialProperties(Widget* model) override;

    // Null until init has run; getVirtualRendererSize answers zero up to then.
    Sprite* _renderer = nullptr;
    std::string _textureFile;
    TextureResType _texType = TextureResType::LOCAL;
    float _percent = 100.0f;
    Direction _direction = Direction::LEFT;
    bool _scale9 = false;
    Rect _capInsets;
};

}  // namespace ui
}  // namespace eng
