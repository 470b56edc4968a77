// Asks whether to buy a locked battle seat; the confirm sends the purchase through the team
// selection that opened it (which handles the answer). Whether the player can afford it is the
// server's call.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class SelectPlayerView;

class UnlockSeatPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "jiesuo.csb";
    static constexpr int kGuideStepBuy = 8;

    // The view is held while the popup stands (it may close first).
    static UnlockSeatPopBox* create(SelectPlayerView* view, int seat, unsigned price);
    virtual bool init(SelectPlayerView* view, int seat, unsigned price);
    // The player record's price of a seat (seats 1-3, 0-based; 0 for any other).
    static unsigned priceOf(unsigned seat);

    int getSeat() const { return m_seat; }
    unsigned getPrice() const { return m_price; }
    std::string getDescription() const override { return "UnlockSeatPopBox"; }

  protected:
    UnlockSeatPopBox() = default;
    ~UnlockSeatPopBox() override;

  private:
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    eng::RefPtr<SelectPlayerView> m_view;
    int m_seat = 0;
    unsigned m_price = 0;
};
