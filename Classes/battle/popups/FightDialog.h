// The conversation over a battle: one speech bubble at a time, left or right, with the speaker's
// portrait and name, the text appearing character by character. A touch on the bubble completes
// the line or moves on; after the last line (or at once, for a dialog that has no lines) the box
// removes itself and tells the bus, which lets the story and the battle go on.
#pragma once

#include <string>

#include "Classes/battle/popups/DialogLines.h"
#include "platform/engine/ui/Layout.h"

namespace eng {
namespace ui {
class Text;
}
}  // namespace eng

class FightDialog : public eng::ui::Layout {
  public:
    static constexpr const char* kLayout = "fightscene_new.csb";
    static constexpr float kStepSeconds = 0.05f;

    static FightDialog* create();
    bool init() override;
    // False for a text that is not a dialog or has no lines (then entering ends the box at once).
    bool setDialog(const std::string& json);
    void onEnter() override;
    void showDialog(int index);
    void updateDialog(float dt);

    // The view that opened the box (not retained).
    void setOwner(eng::Node* owner) { m_owner = owner; }
    int currentLine() const { return m_index; }
    bool isEnded() const { return m_ended; }
    std::string getDescription() const override { return "FightDialog"; }

  protected:
    FightDialog() = default;

  private:
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void end();

    eng::Node* m_owner = nullptr;
    int m_index = 0;
    DialogLines m_lines;
    DialogTyping m_typing;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Text* m_label = nullptr;
    bool m_ended = false;
};
