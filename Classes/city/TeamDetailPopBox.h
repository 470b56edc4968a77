// The profile card from the player's head: name, head, level, experience, hero level cap and id,
// and the ways to the nickname, head, gift-code and settings popups, the forum and the logout.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class TeamDetailPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "team.csb";
    static constexpr int kHeadTag = 10;

    static TeamDetailPopBox* create();
    bool init() override;
    // Fills the card again (the popups it opened call it after a change).
    void updateInfo();
    void onButtonTouchEvent(const std::string& widget);

    std::string getDescription() const override { return "TeamDetailPopBox"; }

  protected:
    TeamDetailPopBox() = default;

  private:
    eng::ui::Widget* m_root = nullptr;
};
