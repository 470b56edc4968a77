// The smithy scene: pick an owned hero, one of the six pieces it wears, feed it materials from
// the bag piece by piece (or let the view choose), watch the preview of level, experience and
// gold, and send the upgrade. The rules are SmithyCalculator's; this class draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/equip/SmithyCalculator.h"
#include "Classes/equip/SmithyExpRoll.h"
#include "Classes/ui/base/KroScene.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class FTableView;
class UpdateListenerEvent;
namespace eng {
class Armature;
}

class SmithyView : public KroScene {
  public:
    static constexpr int kTagIcon = 100;
    static SmithyView* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    std::string getDescription() const override { return "SmithyView"; }

    void onSelectedChar(CharacterItem* hero);
    void onSelectedEquip(int slot);
    // One piece more (add) or less of the material at `index`; a piece added with `animate` flies
    // from its icon to the equipment with the experience it gives.
    void onAddEnchatItem(int index, bool add, bool animate = false);
    static constexpr int kFlyZ = 1000;
    static constexpr float kFlySeconds = 0.5f;
    void autoSelectItems();

    const SmithyCalculator& calculator() const { return m_calc; }
    int selectedSlot() const { return m_slot; }
    size_t materialCount() const { return m_materials.size(); }

  protected:
    SmithyView() = default;
    ~SmithyView() override;

  private:
    void setUpWidgets();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onClickSelectChar();
    void onResetData();
    void onResumeItemListView();
    void flushItemListView();
    void calcUpgrade();
    void onUpdateExpBar();
    void onNextExpAnimi();
    void onUpdateItemProLayer();
    void onEnchatSuccess();
    void playEnchatAnimi(unsigned fromLevel);
    void flyPiece(int index, uint32_t exp);
    void lightLevelMarks(unsigned fromLevel);
    void onUpdate(void* target, UpdateListenerEvent& event);
    void sendUpgrade();
    ItemValue* slotItem(int slot) const;
    SmithyMaterial materialAt(size_t index) const;
    eng::ui::Widget* gridCell(size_t index) const;

    eng::RefPtr<eng::ui::Widget> m_root;
    eng::RefPtr<eng::Armature> m_effect;
    FTableView* m_grid = nullptr;
    tw::Ref<CharacterItem> m_hero;
    ItemValue* m_equip = nullptr;  // the hero's own entry: only read
    int m_slot = -1;
    std::vector<tw::Ref<ItemValue>> m_materials;  // the bag's entries: only read
    SmithyCalculator m_calc;
    SmithyExpRoll m_roll;
    uint64_t m_animTarget = 0;
    uint64_t m_shown = 0;
    unsigned m_shownLevel = 0;
    bool m_widgetsReady = false;
    bool m_listBuilt = false;
};
