// A hero's god weapon: its level, name, description, attributes and passive skill, what the next
// step needs against what the bag holds, and one button that activates or refines it. The
// server decides; the popup redraws on its answer.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class UpdateListenerEvent;

class GodWeaponPopBox : public PopBox {
  public:
    static constexpr int kMaterialSlots = 4;
    static constexpr int kSkillLineTag = 111;

    static GodWeaponPopBox* create(CharacterItem* hero);
    virtual bool init(CharacterItem* hero);
    void reload();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    uint32_t getBaseId() const { return m_baseId; }
    uint32_t getCurrentId() const { return m_currentId; }
    std::string getDescription() const override { return "GodWeaponPopBox"; }

  protected:
    GodWeaponPopBox() = default;
    ~GodWeaponPopBox() override;

  private:
    void fillMaterial(int slot, uint32_t kind, uint32_t id, uint32_t needed);
    void onUpdate(UpdateListenerEvent& event);

    eng::RefPtr<eng::ui::Widget> m_root;
    eng::ui::Widget* m_info = nullptr;
    tw::Ref<CharacterItem> m_hero;
    uint32_t m_baseId = 0;
    uint32_t m_currentId = 0;
};
