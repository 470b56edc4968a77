// The game's button: a press by finger plays the click and bounces the normal image; a press
// from code only enlarges it. Every button of a loaded layout is one of these once
// installInLayouts has run.
#pragma once

#include "platform/engine/ui/Button.h"

class KroButton : public eng::ui::Button {
  public:
    static constexpr const char* CLICK_SOUND = "sound/click.mp3";
    // What a press adds to the fitting scale of an image.
    static constexpr float PRESS_GROWTH = 0.1f;

    static KroButton* create();
    static KroButton* create(const std::string& normal, const std::string& selected = "",
                             const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);

    // Has the layout reader build every "Button" of a description as a KroButton.
    static void installInLayouts();
    // Gives the layouts the engine's own button again.
    static void uninstallFromLayouts();

    // The scale that fits the normal (pressed) image to the button's size; (1, 1) for an image of
    // no size.
    eng::Vec2 getNormalFitScale() const;
    eng::Vec2 getPressedFitScale() const;

    std::string getDescription() const override { return "KroButton"; }

  protected:
    KroButton() = default;
    void onPressStateChangedToNormal(bool byTouch) override;
    void onPressStateChangedToPressed(bool byTouch) override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override { return KroButton::create(); }

  private:
    void showImages(bool normal, bool pressed, bool disabled);
};
