// The monthly sign-in calendar: the month's days as a grid, one cell a frame; a reached day is
// claimed, a day claimed below its VIP level asks to raise the level for its second part, any
// other day shows its reward's tip. The claim's answer refreshes the cell and shows the reward.
#pragma once

#include <string>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

class TipMessagePopBox;
class UpdateListenerEvent;

class SignView : public PopBox {
  public:
    static constexpr const char* kLayout = "qiandao.csb";
    static constexpr const char* kArmatureFile = "ui_qiandao.csb";
    static constexpr const char* kArmature = "ui_qiandao";
    // The grid item's child that wraps the cell.
    static const int kCellTag = 100;
    // Names of the grid and of a day's pressable wrapper, for scripts and tests.
    static constexpr const char* kGridName = "Grid_days";
    static constexpr const char* kDayName = "Panel_day";
    static const int kHelpKey = 4;

    static SignView* create();
    bool init() override;
    void update(float dt) override;
    void reload();
    void onFTableTouchEvent(eng::Ref* sender, FTableViewEventType type);
    eng::ui::Widget* createItem(SignOneDayData* day);
    void updateItem(eng::ui::Widget* cell, SignOneDayData* day);
    eng::Node* createTipContent(TipMessagePopBox* box, eng::ui::Widget* container);

    FTableView* getGrid() const { return m_grid.get(); }
    SignData* getCalendar() const { return m_calendar.Get(); }
    // The day cell (the template's copy) of a grid item, or null.
    eng::ui::Widget* cellAt(long index) const;
    std::string getDescription() const override { return "SignView"; }

  protected:
    SignView() = default;
    ~SignView() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void onClaimed(uint32_t state, uint8_t extra);
    SignOneDayData* dayAt(long index) const;

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<FTableView> m_grid;
    eng::RefPtr<eng::ui::Widget> m_template;
    tw::Ref<SignData> m_calendar;
    long m_selected = -1;
    size_t m_nextCell = 0;
    bool m_heroOwned = false;
};
