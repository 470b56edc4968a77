// Asks whether to buy a locked battle seat; the confirm sends the purchase through the team
// selection that opened it (which handles the answer). Whether the player can afford it is the
// server's call.
#pragma once

#include <functional>
#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"

class UnlockSeatPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "jiesuo.csb";
    static constexpr int kGuideStepBuy = 8;

    // The confirm's purchase of a seat (the team selection's, without asking again).
    using Purchase = std::function<void(unsigned seat)>;
    // The opener is held while the popup stands (it may close first); the purchase goes through it.
    static UnlockSeatPopBox* create(eng::Ref* opener, int seat, unsigned price, Purchase purchase);
    virtual bool init(eng::Ref* opener, int seat, unsigned price, Purchase purchase);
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
    eng::RefPtr<eng::Ref> m_opener;
    Purchase m_purchase;
    int m_seat = 0;
    unsigned m_price = 0;
};
