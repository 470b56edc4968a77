/*
 * Keeps the settings of a container widget as plain values: its setters store what they are given
 * and neither load an image nor start a layout pass. Subclasses add behaviour by overriding the
 * virtual clipping setter and the two layout requests. The clipping flag also answers the widget's
 * own isClipping query.
 */
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {

// A container widget: optional background colour or image, optional clipping of its children to
// its rectangle (headless: the clip is kept for hit tests, nothing is drawn).
class Layout : public Widget {
  public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();

    // Only records the type; it does not call requestDoLayout.
    void setLayoutType(Type type) { _layoutType = type; }
    Type getLayoutType() const { return _layoutType; }
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type) { _clippingType = type; }
    ClippingType getClippingType() const { return _clippingType; }
    // Reads the flag alone, so the clipping type has no effect on the answer.
    bool isClipping() const override { return _clippingEnabled; }

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Leaves the end colour and the colour type alone; with the type still NONE, the colour is
    // merely stored.
    void setBackGroundColor(const Color3B& color) { _bgColor = color; }
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        _bgColor = start;
        _bgEndColor = end;
    }
    const Color3B& getBackGroundColor() const { return _bgColor; }
    const Color3B& getBackGroundEndColor() const { return _bgEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }
    // The name and its type are kept together, since the type tells whether the name means a file
    // or a sprite frame.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL) {
        _bgImage = file;
        _bgImageType = type;
    }
    const std::string& getBackGroundImageFile() const { return _bgImage; }
    void setBackGroundImageScale9Enabled(bool enabled) { _bgScale9 = enabled; }
    bool isBackGroundImageScale9Enabled() const { return _bgScale9; }
    // An empty name stands for no image; the image type and the scale9 flag keep their values.
    void removeBackGroundImage() { _bgImage.clear(); }

    // Lays the children out again now (a no-op for absolute layouts).
    virtual void forceDoLayout() {}
    // Marks the layout as dirty without arranging anything now.
    virtual void requestDoLayout() { _doLayoutDirty = true; }

    std::string getDescription() const override { return "Layout"; }

  protected:
    Layout() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Type _layoutType = Type::ABSOLUTE;
    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _bgColor;
    Color3B _bgEndColor;
    uint8_t _bgOpacity = 255;
    std::string _bgImage;
    TextureResType _bgImageType = TextureResType::LOCAL;
    bool _bgScale9 = false;
    // Starts true, so a new layout counts as not yet laid out.
    bool _doLayoutDirty = true;
};

}  // namespace ui
}  // namespace eng
