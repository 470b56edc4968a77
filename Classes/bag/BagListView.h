// The bag: what the player holds in four tabs (items, hero fragments, equipment, equipment
// fragments) as a grid of icons, and a detail panel for the selected entry with its action
// buttons. It owns no inventory: it reads the bag model and rebuilds on its change code.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/bag/BagRules.h"
#include "Classes/ui/base/KroScene.h"
#include "Classes/ui/list/FTableView.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"

class ChangeButton;
class GuideStep;

class BagListView : public KroScene {
  public:
    static constexpr const char* kLayout = "bag.csb";
    using BagItemTypeBtnFlag = int;  // a BagRules::Tab
    // Cells built per frame.
    static constexpr int kCellsPerFrame = 5;
    // A saved scroll x of this means nothing is to be restored.
    static constexpr float kNoRestore = -1000.0f;

    static eng::Scene* createScene();
    static BagListView* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    void selectType(BagItemTypeBtnFlag tab);
    bool filterItem(ItemValue* entry) const { return BagRules::showsEntry(m_tab, entry); }
    void resumeItemList();
    void showDetail(ItemValue* entry);
    void sortAllChildren() override;
    void onFTableListener(eng::Ref* sender, FTableViewEventType type);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onButtonDetailTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(eng::Ref* sender, UpdateListenerEvent& event);

    int getTab() const { return m_tab; }
    const std::vector<tw::Ref<ItemValue>>& getList() const { return m_list; }
    int getBuiltCells() const { return m_built; }
    ItemValue* getSelected() const { return m_selected.Get(); }
    FTableView* getGrid() const { return m_grid.get(); }
    std::string getDescription() const override { return "BagListView"; }

  protected:
    BagListView() = default;
    ~BagListView() override;

  private:
    bool doGuideStep(GuideStep* step, bool flag);
    void reportStep(int step);
    void fillList();
    void openPopupFor(ItemValue* entry);

    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<FTableView> m_grid;
    eng::ui::Widget* m_detail = nullptr;
    bool m_detailReady = false;
    ChangeButton* m_tabs[BagRules::kTabCount] = {};
    int m_tab = BagRules::TabNone;
    std::vector<tw::Ref<ItemValue>> m_list;
    int m_built = 0;
    tw::Ref<ItemValue> m_selected;
    // What the detail buttons act on: the entry the panel last showed.
    tw::Ref<ItemValue> m_buttonEntry;
    eng::Vec2 m_savedOffset{kNoRestore, 0};
    bool m_entered = false;
    bool m_captionKept = false;
    std::string m_sellCaption;
};
