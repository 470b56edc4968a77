// The catalogue of every chance card of the card table; a tapped card is shown enlarged over a dark
// layer until the next tap.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "platform/engine/base/RefPtr.h"

class TourCardListView : public PopBox {
  public:
    static constexpr const char* kLayout = "tujian.csb";
    static constexpr const char* kGridName = "Grid_cards";
    static constexpr const char* kShownName = "card_shown";
    static constexpr int kShadeZ = 100;
    static constexpr int kShownZ = 101;
    static constexpr int kCatchZ = 102;

    static TourCardListView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    void showInfo(eng::Node* cell);
    void onFTableListener(eng::Ref* sender, FTableViewEventType type);
    FTableView* getGrid() const { return m_grid.get(); }
    std::string getDescription() const override { return "TourCardListView"; }

  protected:
    TourCardListView() = default;

  private:
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_frame = nullptr;
    eng::RefPtr<FTableView> m_grid;
};
