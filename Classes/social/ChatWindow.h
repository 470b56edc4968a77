// What the chat window's two areas (the message area and the contact-us page) ask of the window
// they work on.
#pragma once

namespace eng {
namespace ui {
class Widget;
}
}  // namespace eng

class ChatWindow {
  public:
    virtual ~ChatWindow() {}
    // The window's layout root, where the areas find their widgets.
    virtual eng::ui::Widget* getRoot() const = 0;
    // The channel to send on: anything outside 0 to 2 is the world.
    virtual int getChatChannel() const = 0;
};
