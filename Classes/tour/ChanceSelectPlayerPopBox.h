// The hero picker of a chance card that acts on heroes: the tour heroes still standing as a grid,
// up to three selection slots in picking order, confirm (with the card's limit rules) and cancel.
// The use reply plays the heal effect on the picked heroes where the card has one and closes.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

class UpdateListenerEvent;

class ChanceSelectPlayerPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "xhjihuika.csb";
    static constexpr const char* kMarkLayout = "CardSelected.csb";
    static constexpr const char* kMarkName = "selectImg_9999";
    static constexpr const char* kHealArmatureFile = "ui_huifu.csb";
    static constexpr const char* kHealArmature = "ui_huifu";
    static constexpr const char* kReviveArmatureFile = "ui_fuhuo.csb";
    static constexpr const char* kGridName = "Grid_heroes";
    static constexpr int kSlotIconTag = 9999;
    static constexpr float kCellSize = 110.0f;

    static ChanceSelectPlayerPopBox* create();
    bool init() override;
    void setMode(unsigned kind);
    void sortChars(int order);
    void resetSelectView();
    void onFTableViewTouchListener(eng::Ref* sender, FTableViewEventType type);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void useSuccess();
    void useOver();

    int getLimit() const { return m_limit; }
    const std::vector<tw::Ref<CharacterItem>>& getCandidates() const { return m_candidates; }
    const std::vector<int>& getPicked() const { return m_picked; }
    FTableView* getGrid() const { return m_grid.get(); }
    std::string getDescription() const override { return "ChanceSelectPlayerPopBox"; }

  protected:
    ChanceSelectPlayerPopBox() = default;
    ~ChanceSelectPlayerPopBox() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void toggle(int index);
    void unpick(int index);
    void send();

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::Widget> m_mark;
    eng::RefPtr<FTableView> m_grid;
    unsigned m_kind = 0;
    int m_limit = 1;
    std::vector<tw::Ref<CharacterItem>> m_candidates;
    std::vector<int> m_picked;  // candidate indices in picking order
    bool m_over = false;
};
