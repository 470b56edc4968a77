// The features a level-up just unlocked, each with its icon and description and a button that
// leads back to the main city. Closes itself at once when nothing was unlocked.
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/base/PopBox.h"

class ViewOpenPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "publish/unlock.csb";
    static constexpr int kZOrder = 800011;
    static constexpr float kRowGap = 10.0f;

    static ViewOpenPopBox* create(unsigned levelsGained);
    using PopBox::init;
    virtual bool init(unsigned levelsGained);
    void onButtonTouchEvent(eng::ui::Widget* button);
    const std::vector<unsigned>& getViews() const { return m_views; }

    std::string getDescription() const override { return "ViewOpenPopBox"; }

  protected:
    ViewOpenPopBox() = default;

  private:
    eng::ui::Widget* m_root = nullptr;
    std::vector<unsigned> m_views;
};
