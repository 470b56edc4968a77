// The piece one slot of a hero takes: how many the bag holds, what it gives, the level it needs,
// and one button: put it on, find where to get it, or (worn) close.
#pragma once

#include <functional>
#include <string>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/ui/Widget.h"

class GuideStep;
class UpdateListenerEvent;

class EquipLoadPopBox : public PopBox {
  public:
    static constexpr int kStepEquip = 29;
    static constexpr int kStepEquipAgain = 25;

    static EquipLoadPopBox* create(CharacterItem* hero, unsigned slot);
    bool init(CharacterItem* hero, unsigned slot);
    // The held count with its colour and the state image.
    void onResumeBtn();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // Called once on leaving, with the slot, when the server confirmed the piece put on.
    std::function<void(unsigned)> onEquipped;
    std::string getDescription() const override { return "EquipLoadPopBox"; }

  protected:
    EquipLoadPopBox() = default;
    ~EquipLoadPopBox() override;

  private:
    ItemValue* slotItem() const;
    ItemValue* bagEntry() const;
    void onUpdate(UpdateListenerEvent& event);
    bool doGuideStep(GuideStep* step, bool flag);

    unsigned m_slot = 0;
    tw::Ref<CharacterItem> m_hero;
    eng::RefPtr<eng::ui::Widget> m_root;
    eng::Color3B m_countColor = eng::Color3B(255, 255, 255);
    bool m_equipped = false;
};
