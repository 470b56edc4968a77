// The VIP popup's privileges tab: one page per VIP level 1 to 15, turned only by its arrows; a
// page's text is made the first time it is shown, from the VIP table's row of that level.
#pragma once

#include "Classes/shop/VipBaseView.h"
#include "platform/engine/ui/PageView.h"

namespace eng {
namespace ui {
class RichText;
}
}  // namespace eng

class VipIntroView : public VipBaseView {
  public:
    static constexpr const char* kLayout = "viptequan.csb";
    static constexpr const char* kStatisticsPage = "VIP功能";

    static VipIntroView* create(VipTabHost* host);
    bool init(VipTabHost* host) override;
    void addUI() override;
    void reLoad() override;
    // Nothing for the shown page or a level outside 1 to 15.
    void show(int level);
    void createVipIntro(int level);
    void next();
    void prev();
    void onIntroButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    int getShownPage() const { return m_shown; }
    eng::ui::RichText* getPageText(int level) const;
    std::string getDescription() const override { return "VipIntroView"; }

  protected:
    VipIntroView() = default;

  private:
    eng::ui::PageView* m_pages = nullptr;
    eng::ui::Widget* m_left = nullptr;
    eng::ui::Widget* m_right = nullptr;
    eng::ui::RichText* m_texts[VipRules::kTopLevel] = {};
    int m_shown = -1;
};
