// A hero's equipment slot: the worn piece with its upgrade stars, or the piece the slot wants,
// gray, under the mark that says whether the player can put it on.
#pragma once

#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/base/RefPtr.h"

// What an equipment slot reads of its hero: the level, counted from 0. The roster's hero entry
// implements it.
class EquipSlotHero {
  public:
    virtual ~EquipSlotHero() {}
    virtual unsigned getSlotHeroLevel() const = 0;
};

class CharacterItemIcon : public ItemIconWidget {
  public:
    // Marks the attached picture, on the widget or on a mark.
    static const int kIconTag = 1000;

    static CharacterItemIcon* create(ItemValue* item, EquipSlotHero* hero);
    virtual bool init(ItemValue* item, EquipSlotHero* hero);
    virtual void updateData(ItemValue* item, EquipSlotHero* hero, bool onlyIfChanged);

    eng::ui::Widget* getStar(int index) const {
        return index >= 0 && index < 5 ? m_stars[index].get() : nullptr;
    }
    eng::ui::Widget* getNoEquipMark() const { return m_noEquip.get(); }
    eng::ui::Widget* getCannotEquipMark() const { return m_cannotEquip.get(); }
    eng::ui::Widget* getCanEquipMark() const { return m_canEquip.get(); }
    std::string getDescription() const override { return "CharacterItemIcon"; }

  protected:
    CharacterItemIcon() = default;
    ~CharacterItemIcon() override {}
    using ItemIconWidget::init;
    using ItemIconWidget::updateData;

  private:
    eng::ui::Widget* markFor(bool available, const ItemValue& item) const;

    eng::RefPtr<eng::ui::Widget> m_stars[5];
    eng::RefPtr<eng::ui::Widget> m_noEquip;
    eng::RefPtr<eng::ui::Widget> m_cannotEquip;
    eng::RefPtr<eng::ui::Widget> m_canEquip;
    EquipSlotHero* m_hero = nullptr;  // not owned: the slot's screen holds the hero
};
