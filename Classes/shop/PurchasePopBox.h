// The daily purchases of the economy: gold for diamonds and energy for diamonds. Both show the
// price, the amount and the purchases left from the player record; the buy button buys while any
// are left, else asks to raise the VIP level (the limit is reached at the top level). The gold
// popup keeps a history of the exchanges made while it is open.
#pragma once

#include <cstdint>

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;

class PurchasePopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "duihuan.csb";

    void loadData();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  protected:
    PurchasePopBox() = default;
    ~PurchasePopBox() override;
    // The shared set-up; the popup listens to `boughtEvent` and the player-record notices.
    bool initPurchase(int boughtEvent);
    struct Figures {
        unsigned price, amount, left, total;
    };
    virtual Figures figures() const = 0;
    virtual void buy() = 0;
    // The VIP popup's view for the query's ok.
    virtual unsigned vipView() const = 0;
    virtual void onBought() = 0;
    eng::ui::Widget* root() const { return m_root; }

  private:
    eng::ui::Widget* m_root = nullptr;
};

class PurchaseGoldsPopBox : public PurchasePopBox {
  public:
    static PurchaseGoldsPopBox* create();
    bool init() override;
    eng::ui::ListView* getHistory() const { return m_history; }
    std::string getDescription() const override { return "PurchaseGoldsPopBox"; }

  protected:
    PurchaseGoldsPopBox() = default;
    Figures figures() const override;
    void buy() override;
    unsigned vipView() const override;
    void onBought() override;

  private:
    eng::ui::ListView* m_history = nullptr;
    eng::ui::Widget* m_rowTemplate = nullptr;
};

class PurchaseEnergyPopBox : public PurchasePopBox {
  public:
    static PurchaseEnergyPopBox* create();
    bool init() override;
    std::string getDescription() const override { return "PurchaseEnergyPopBox"; }

  protected:
    PurchaseEnergyPopBox() = default;
    Figures figures() const override;
    void buy() override;
    unsigned vipView() const override;
    void onBought() override;
};
