/*
 * Declares a tappable widget that shows one of three images under an optional title. The public
 * setters fill the stored file names, flags and title, while the protected hooks, meant to be
 * called by the Widget base, turn them into size, look and clones. The renderers are null until
 * init has run, so a button is made through create, which runs it before loading any image.
 */
#pragma once

#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

class Text;

// A button: three images (normal, pressed, disabled) and an optional title. The engine's own press
// look only switches the images (and zooms the pressed one when the pressed action is on); the
// game replaces it by overriding the press-state hooks.
class Button : public Widget {
  public:
    static Button* create();
    // An image name left empty is loaded as empty; the state hooks then fall back to the normal
    // image.
    static Button* create(const std::string& normal, const std::string& selected = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected,
                      const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    // Loading the normal image can resize the button; the other two loaders leave its size alone.
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getPressedFile() const { return _pressedFile; }
    const std::string& getDisabledFile() const { return _disabledFile; }
    // These three flags tell how the last load of each image went. The state hooks choose by them,
    // not by whether a file name is set.
    bool isNormalTextureLoaded() const { return _normalLoaded; }
    bool isPressedTextureLoaded() const { return _pressedLoaded; }
    bool isDisabledTextureLoaded() const { return _disabledLoaded; }

    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // Added to 1 for the pressed look, so 0.1 means ten percent larger and 0 means no zoom. It
    // takes effect only with the pressed action on and no pressed image loaded.
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    // Reading never makes a title: without one the text and font name are empty, the colour is
    // white and the font size is 0.
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    // The title's text widget; made on first use.
    Text* getTitleRenderer();

    Sprite* getRendererNormal() const { return _normalRenderer; }
    Sprite* getRendererClicked() const { return _pressedRenderer; }
    Sprite* getRendererDisabled() const { return _disabledRenderer; }

    bool init() override;
    std::string getDescription() const override { return "Button"; }
    std::string getDescriptionDetails() const override;

  protected:
    // Makes the size follow the content from the start, so loading the normal image sizes the
    // button.
    Button() { _ignoreSize = true; }
    void onPressStateChangedToNormal(bool byTouch) override;
    void onPressStateChangedToPressed(bool byTouch) override;
    void onPressStateChangedToDisabled() override;
    Size getVirtualRendererSize() const override;
    // Always the normal sprite, even while another image is the visible one.
    Sprite* getHitImageRenderer() const override { return _normalRenderer; }
    // A layout diagnostic (and log line) for a normal image the package lacks.
    void reportMissingImage(const std::string& file, TextureResType type);
    void onSizeChanged() override;
    // Gives an empty button; copySpecialProperties fills it from the model.
    Widget* createCloneInstance() override { return Button::create(); }
    void copySpecialProperties(Widget* model) override;
    void adaptRenderers();

    // Set once in init and tested for null by the hooks, which may be called earlier.
    Sprite* _normalRenderer = nullptr;
    Sprite* _pressedRenderer = nullptr;
    Sprite* _disabledRenderer = nullptr;
    // Stays null until a title setter or getTitleRenderer is used; code that only reads must check
    // it.
    Text* _titleRenderer = nullptr;
    // Names and types are kept after loading so that a clone can load the same images.
    std::string _normalFile;
    std::string _pressedFile;
    std::string _disabledFile;
    TextureResType _normalType = TextureResType::LOCAL;
    TextureResType _pressedType = TextureResType::LOCAL;
    TextureResType _disabledType = TextureResType::LOCAL;
    bool _normalLoaded = false;
    bool _pressedLoaded = false;
    bool _disabledLoaded = false;
    bool _scale9 = false;
    Rect _capInsets;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
};

}  // namespace ui
}  // namespace eng
