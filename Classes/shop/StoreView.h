// The shop popup for one shop kind: the server's goods as a grid of cells, the buy popup of a
// cell, a paid refresh, the next refresh time, the hidden shops' open time, the keeper's line and
// the balance of the refresh currency.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/protocol/KroShopReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"

class UpdateListenerEvent;

// One good of the grid: a copy of the layout's cell with the good's icon, name, price and the
// sold-out stamp.
class StoreItemView : public eng::ui::ImageView {
  public:
    static StoreItemView* create(StoreItemValue* value, eng::ui::Widget* cellTemplate);
    bool init(StoreItemValue* value, eng::ui::Widget* cellTemplate);
    // The count on offer: 0 shows "Image_out" and takes the cell's touch away.
    void setCount(unsigned count);
    StoreItemValue* getValue() const { return m_value.Get(); }
    std::string getDescription() const override { return "StoreItemView"; }

  protected:
    StoreItemView() = default;
    using eng::ui::ImageView::init;
    void onPressStateChangedToNormal(bool byTouch) override;
    void onPressStateChangedToPressed(bool byTouch) override;
    void onPressStateChangedToDisabled() override;

  private:
    void showName();
    tw::Ref<StoreItemValue> m_value;
};

class StoreView : public PopBox {
  public:
    enum StoreType : unsigned {
        StoreTypeMain = 0,
        StoreTypeArena = 1,
        StoreTypeLivePvp = 2,
        StoreTypeTour = 3,
        StoreTypeUnused = 4,
        StoreTypeSmuggler = 5,
        StoreTypeBlackMarket = 6,
        StoreTypeGuild = 7,
    };
    static constexpr const char* kLayout = "StoreSenceUI.csb";
    static constexpr const char* kMusic = "sound/sound_loop_bg.mp3";
    // The grid item's child that is the cell.
    static const int kCellTag = 10;
    // The grid's name, for scripts and tests that walk the screen.
    static constexpr const char* kGridName = "Grid_goods";

    // Null for a kind outside the table or a layout that does not load.
    static StoreView* create(StoreType kind);
    using PopBox::init;
    bool init(StoreType kind);

    void onEnter() override;
    void onPopboxEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onFTableListener(eng::Ref* sender, FTableViewEventType type);
    void updateGoldLabel();
    void talkRandom();
    void refreshList() {}

    unsigned getKind() const { return m_kind; }
    uint32_t getShopId() const { return m_shopId; }
    FTableView* getGrid() const { return m_grid.get(); }
    tw::Kro::ShopInfo* getShop() const { return m_shop.Get(); }
    std::string getDescription() const override { return "StoreView"; }

  protected:
    StoreView() = default;
    ~StoreView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void onShopInfo(tw::Kro::ShopInfo* shop);
    void onBought(const tw::Kro::KroNetworkServiceEvent& event);
    void askRefresh();
    eng::ui::Widget* createItem(StoreItemValue* value);

    unsigned m_kind = 0;
    uint32_t m_shopId = 0;
    // The hidden shop whose open time the popup counts down (0: none).
    uint32_t m_hiddenShopId = 0;
    bool m_closedByCountdown = false;
    eng::RefPtr<FTableView> m_grid;
    eng::RefPtr<eng::ui::Widget> m_cellTemplate;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Text* m_refreshTime = nullptr;  // "Label_8" inside "Image_next_flash"
    eng::ui::Text* m_openTime = nullptr;     // "Label_8" inside "Image_time_down"
    eng::ui::TextBMFont* m_refreshCost = nullptr;
    eng::ui::ImageView* m_refreshIcon = nullptr;
    eng::ui::Widget* m_balance = nullptr;
    eng::ui::Widget* m_bubble = nullptr;
    eng::ui::Text* m_line = nullptr;
    eng::ui::Widget* m_portrait = nullptr;
    tw::Ref<tw::Kro::ShopInfo> m_shop;
    // The value of each grid item, by the item's index.
    std::vector<tw::Ref<StoreItemValue>> m_values;
};
