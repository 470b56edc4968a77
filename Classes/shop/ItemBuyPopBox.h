// The confirmation of one shop good: its icon, name, what the bag holds of it, its description
// (equipment: the required level and the attribute bonuses), the count on offer and the price.
// The buy button asks the server for the whole offer; the popup closes on the answer.
#pragma once

#include <cstdint>

#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;

class ItemBuyPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "equipbuy.csb";

    static ItemBuyPopBox* create(StoreItemValue* value, uint32_t shopId);
    using PopBox::init;
    bool init(StoreItemValue* value, uint32_t shopId);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ItemBuyPopBox"; }

  protected:
    ItemBuyPopBox() = default;
    ~ItemBuyPopBox() override;

  private:
    void fillDescription(eng::ui::Widget* root);
    tw::Ref<StoreItemValue> m_value;
    uint32_t m_shopId = 0;
};
