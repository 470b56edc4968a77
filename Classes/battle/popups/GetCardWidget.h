// The action card the player has just collected at the end of a battle, with a turning glow and
// twinkling lights; only its button closes it, which lets the battle leave its card-unlock wait.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class GetCardWidget : public PopBox {
  public:
    static constexpr const char* kLayout = "kaipaihuode.csb";
    static constexpr int kLights = 10;

    static GetCardWidget* create(int cardId);
    virtual bool init(int cardId);
    // Nothing: taps outside never close it.
    void onPopboxEnterTransitionDidFinish() override {}

    int getCardId() const { return m_cardId; }
    std::string getDescription() const override { return "GetCardWidget"; }

  protected:
    GetCardWidget() = default;

  private:
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    int m_cardId = 0;
    eng::ui::Widget* m_layout = nullptr;
};
