#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

// Loads an image file (LOCAL) or a sprite frame (PLIST) into the sprite; false when it does not
// exist (the sprite then shows nothing, size 0).
bool loadImageInto(Sprite* sprite, const std::string& file, Widget::TextureResType type);

// An image from a file or a sprite frame.
class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);

    // False when the image does not exist (the name is kept).
    bool loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    TextureResType getTextureResType() const { return _texType; }
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }
    Sprite* getVirtualRenderer() const { return _renderer; }

    bool init() override;
    std::string getDescription() const override { return "ImageView"; }
    std::string getDescriptionDetails() const override { return _textureFile; }

  protected:
    ImageView() { _ignoreSize = true; }
    Size getVirtualRendererSize() const override;
    Sprite* getHitImageRenderer() const override { return _renderer; }
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copySpecialProperties(Widget* model) override;

    Sprite* _renderer = nullptr;
    std::string _textureFile;
    TextureResType _texType = TextureResType::LOCAL;
    bool _scale9 = false;
    Rect _capInsets;
};

}  // namespace ui
}  // namespace eng
