// The tour map: thirty stage buttons on a horizontally scrolling map drawn from the server's tour
// record; the current stage leads to its opponent, chance cards or box, with the reset of the whole
// tour, the tour shop, the chance-card catalogue and the help text.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/ListView.h"

class TourChanceView;
class UpdateListenerEvent;

class TourView : public PopBox {
  public:
    static constexpr const char* kLayout = "xhmap.csb";
    static constexpr const char* kMapLayout = "xhm1.csb";
    static constexpr const char* kArrowImage = "chapter/map_arrow.png";
    static constexpr const char* kPassedArmatureFile = "ui_map_miaoguo.csb";
    static constexpr const char* kPassedArmature = "ui_map_miaoguo";
    static constexpr unsigned kHelpKey = 3;
    static constexpr int kShopType = 3;
    static constexpr int kCurrentZ = 30;

    static TourView* create();
    bool init() override;
    void onPopboxEnterTransitionDidFinish() override;
    void reLoad(bool attenuated);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // The stage button of index i (0-based), or null.
    eng::ui::Widget* stageButton(int index) const;
    eng::ui::ImageView* getArrow() const { return m_arrow.get(); }
    int getRememberedStage() const { return m_remembered; }
    TourChanceView* getChanceView() const { return m_chance; }
    std::string getDescription() const override { return "TourView"; }

  protected:
    TourView() = default;
    ~TourView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void onStage(int index);
    void showBalance();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_map = nullptr;
    eng::ui::ListView* m_list = nullptr;
    eng::RefPtr<eng::ui::ImageView> m_arrow;
    TourChanceView* m_chance = nullptr;  // not owned; forgotten when it closes
    int m_remembered = -1;
    bool m_recordArrived = false;
};
