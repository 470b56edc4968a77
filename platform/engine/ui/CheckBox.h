/*
 * Declares a two-state widget made of a background and a cross sprite. The selected flag and the
 * cross's visibility change together through setSelected, so code inside the class should not
 * write the flag directly.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/engine/ui/Widget.h"

namespace eng {

class Sprite;

namespace ui {

// A box that a tap (an ENDED touch) turns on or off; the event tells which.
class CheckBox : public Widget {
  public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    // Both forms run init, which makes the sprites that loadTextures and setSelected use without a
    // null check.
    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);

    void loadTextures(const std::string& background, const std::string& cross,
                      TextureResType type = TextureResType::LOCAL);
    // By code: no event.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // There is one listener: a second call replaces the first, and an empty function removes it.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxCallback = callback; }

    bool init() override;
    std::string getDescription() const override { return "CheckBox"; }
    std::string getDescriptionDetails() const override { return _selected ? "selected" : ""; }

  protected:
    // Lets the background image decide the size when textures are loaded.
    CheckBox() { _ignoreSize = true; }
    void releaseUpEvent() override;
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() override { return CheckBox::create(); }
    void copySpecialProperties(Widget* model) override;

    Sprite* _background = nullptr;
    Sprite* _cross = nullptr;
    // Kept so that a clone can load the same images.
    std::string _backgroundFile;
    std::string _crossFile;
    TextureResType _texType = TextureResType::LOCAL;
    bool _selected = false;
    ccCheckBoxCallback _checkBoxCallback;
};

}  // namespace ui
}  // namespace eng
