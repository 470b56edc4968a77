// The battle's pause menu: freezes every animation, action and timer of the battle (the global
// time scale goes to 0 once it stands) and offers to continue or to leave; on campaign, elite and
// guild-chapter stages it lists the stage's star conditions. Only its own buttons close it.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class PauseMenuPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "video.csb";

    static PauseMenuPopBox* create(bool showStars);
    virtual bool init(bool showStars);
    // Freezes the battle; deliberately not the base's (taps outside never close the menu).
    void onPopboxEnterTransitionDidFinish() override;

    float getSavedTimeScale() const { return m_savedTimeScale; }
    std::string getDescription() const override { return "PauseMenuPopBox"; }

  protected:
    PauseMenuPopBox() = default;
    ~PauseMenuPopBox() override;

  private:
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void restoreTimeScale();

    float m_savedTimeScale = 1.0f;
    bool m_frozen = false;
    eng::ui::Widget* m_layout = nullptr;
};
