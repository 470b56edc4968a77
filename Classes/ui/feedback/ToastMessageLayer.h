// The toast: a text on a stretched frame that pops in, stands for the item's duration and ends
// through the toast queue; a tap anywhere ends it early without taking the tap from what lies
// beneath.
#pragma once

#include "platform/engine/ui/Layout.h"

class ShowMessageItem;

class ToastMessageLayer : public eng::ui::Layout {
  public:
    static constexpr float MAX_TEXT_WIDTH = 400.0f;
    static constexpr float FRAME_PADDING = 160.0f;
    static constexpr float TEXT_PADDING = 20.0f;
    static constexpr float FONT_SIZE = 25.0f;

    // Autoreleased; null without an item or when the set-up fails.
    static ToastMessageLayer* create(ShowMessageItem* item);

    // The frame's size for a text of the given size (its height measured after wrapping at
    // MAX_TEXT_WIDTH when wider) on a background image of its own size.
    static eng::Size frameSize(const eng::Size& textSize, const eng::Size& backgroundSize);

    // Set once the toast has left the scene: the queue then shows the next one.
    bool isFinished() const { return m_finished; }

    void onExit() override;
    std::string getDescription() const override { return "ToastMessageLayer"; }

  protected:
    ToastMessageLayer() = default;
    bool initWithItem(ShowMessageItem* item);
    void end();

  private:
    bool m_finished = false;
};
