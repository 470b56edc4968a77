// One piece of equipment with its fragment form: in merge mode the fragments held against those
// needed and the gold a merge costs; in sources mode the campaign stages that drop the fragments.
#pragma once

#include <string>

#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
class Armature;
}
class UpdateListenerEvent;

class EquipTipBox : public PopBox {
  public:
    enum EquipTipBoxFlag { FlagSources = 1, FlagMerge = 2 };
    // Source buttons are numbered from 0 to kSources - 1, and the same index reads the fragment's
    // m_sources.
    static constexpr int kSources = 3;

    static EquipTipBox* create(ItemValue* entry);
    bool init(ItemValue* entry);
    void changeDisplay(EquipTipBoxFlag flag);
    virtual void onMergeButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void onGetButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void onTipBoxButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    EquipTipBoxFlag getDisplay() const { return m_flag; }
    ItemValue* getFragment() const { return m_fragment.Get(); }
    ItemValue* getEquipment() const { return m_equip.Get(); }
    std::string getDescription() const override { return "EquipTipBox"; }

  protected:
    EquipTipBox() = default;
    ~EquipTipBox() override;

  private:
    void showSources();
    void showMerge();
    void onUpdate(UpdateListenerEvent& event);
    uint32_t heldOf(const ItemValue* item) const;

    // The starting value is overwritten by the changeDisplay call that ends init.
    EquipTipBoxFlag m_flag = FlagMerge;
    // Clone of the entry the popup was opened with; its name goes into the merge toast.
    tw::Ref<ItemValue> m_entry;
    // Null when the item has no fragment form; otherwise its count mirrors the bag.
    tw::Ref<ItemValue> m_fragment;
    // Not null once init has succeeded.
    tw::Ref<ItemValue> m_equip;
    // Holds the layout tree; the raw widget pointers below point into it and are valid only as
    // long as it is.
    eng::RefPtr<eng::ui::Widget> m_root;
    eng::ui::Widget* m_sourcesFrame = nullptr;
    eng::ui::Widget* m_mergeFrame = nullptr;
    eng::Armature* m_effect = nullptr;
    // This flag and the next mark a frame whose one-time setup has run, so listeners are not
    // attached again.
    bool m_sourcesReady = false;
    bool m_mergeReady = false;
};
