// Sells some or all of one bag entry for gold: a count between 1 and the pieces held when the
// popup opened, the total price, a confirmation, and the sale request; closes on the answer.
#pragma once

#include <memory>

#include "Classes/app/model/ItemValue.h"
#include "Classes/bag/SellCount.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"

class ItemSellPopbox : public PopBox {
  public:
    static constexpr const char* kLayout = "sell.csb";
    static constexpr const char* kConfirmText = "确定要出售吗？";

    static ItemSellPopbox* create(ItemValue* entry);
    using PopBox::init;
    bool init(ItemValue* entry);
    void doSelectCount(int64_t n);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void update(float dt) override;
    const SellCount& getCount() const { return *m_count; }
    std::string getDescription() const override { return "ItemSellPopbox"; }

  protected:
    ItemSellPopbox() = default;
    ~ItemSellPopbox() override;

  private:
    void refreshLabels();
    void confirm();
    void onSold();
    tw::Ref<ItemValue> m_entry;
    std::unique_ptr<SellCount> m_count;
    eng::Node* m_root = nullptr;
};
