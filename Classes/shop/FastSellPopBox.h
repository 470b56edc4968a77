// Offers to sell every sell-only item of the bag at once. One press sells them one request at a
// time, each after the previous answer, last entry first; the popup closes after the last answer.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class FastSellPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "fastsell.csb";

    static FastSellPopBox* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The entries still to sell, in bag order.
    const std::vector<tw::Ref<ItemValue>>& getPending() const { return m_items; }
    uint64_t getTotal() const { return m_total; }
    std::string getDescription() const override { return "FastSellPopBox"; }

  protected:
    FastSellPopBox() = default;
    ~FastSellPopBox() override;

  private:
    void sellLast();
    void onSold();
    std::vector<tw::Ref<ItemValue>> m_items;
    uint64_t m_total = 0;
    // A sale is out and its answer not yet in: a second press sends nothing.
    bool m_selling = false;
};
