// One owned hero and its growth: card, level, fight power, stars, fragments and the six slots;
// grade-up (all six slots worn) and star-up (enough fragments) asked of the server after a
// confirmation; paging through the owned heroes; the doors to the equipment, skill, attribute
// and god-weapon popups. Tells the hero list on closing what changed.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/icons/CharacterItemIcon.h"
#include "platform/engine/base/RefPtr.h"

class HeroListPause;
namespace eng {
class Armature;
}
class GuideStep;
class UpdateListenerEvent;

class CharacterShowPopBox : public PopBox {
  public:
    static constexpr int kSlotIconTag = 1;
    static constexpr int kPulseTag = 100;
    static constexpr int kToastTenths = 15;
    // Guide steps the popup shows and reports, and the skill guide it starts.
    static constexpr int kStepEquipSlot = 23;
    static constexpr int kStepEmptySlot = 24;
    static constexpr int kStepPutOn = 29;
    static constexpr int kStepGradeUp = 35;
    static constexpr int kStepSkills = 37;
    static constexpr int kStepClose = 86;
    static constexpr int kSkillGuide = 24;
    static constexpr unsigned kSkillGuideLevel = 3;
    // The equip effect waits this long after the equip, over the filled slot.
    static constexpr float kEquipEffectDelay = 0.1f;
    static constexpr int kEffectZ = 100;

    static CharacterShowPopBox* create(CharacterItem* hero, HeroListPause* list);
    bool init(CharacterItem* hero, HeroListPause* list);
    using PopBox::init;

    void onUpdateCharacter(CharacterItem* hero);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onEquipButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void updateSkill();
    void playEquipAnimi(unsigned slot);
    void playAdvancedAnimi();
    void playEvolutionAnimi();
    // The rising attribute texts after a growth; answers the delay after the last.
    float playProChangeAnimi(float delay);
    void enablePageButton(bool on);

    CharacterItem* getHero() const { return m_hero.Get(); }
    int getPageIndex() const { return m_pageIndex; }
    bool isChanged() const { return m_changed; }
    CharacterItem* getPreUpgradeCopy() const { return m_before.Get(); }
    const std::vector<tw::Ref<ItemValue>>& getReturnedMaterials() const { return m_returned; }
    // The glow over a filled slot and the card's glow that follows it.
    eng::Armature* getEquipEffect() const { return m_equipEffect.get(); }
    eng::Armature* getCardEffect() const { return m_cardEffect.get(); }

    std::string getDescription() const override { return "CharacterShowPopBox"; }

  protected:
    CharacterShowPopBox() = default;
    ~CharacterShowPopBox() override;

  private:
    // What a slot icon reads of the hero shown.
    struct SlotHero : EquipSlotHero {
        CharacterItem* hero = nullptr;
        unsigned getSlotHeroLevel() const override { return hero ? hero->m_level : 0; }
    };
    void askGradeUp();
    void askStarUp();
    bool doGuideStep(GuideStep* step, bool flag);
    void guideForHero(CharacterItem* hero);
    void showFragmentSources();
    void showPage(int step);
    void pulse(eng::ui::Widget* button, bool on);
    void openSuccess(int kind);
    void createEffects();
    void flyWornItems();

    eng::RefPtr<eng::Ref> m_listRef;  // keeps the list alive
    HeroListPause* m_list = nullptr;
    tw::Ref<CharacterItem> m_hero;
    tw::Ref<CharacterItem> m_before;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_slots[CharacterItem::kSlots] = {};
    eng::ui::Widget* m_stars[5] = {};
    eng::Node* m_card = nullptr;
    SlotHero m_slotHero;
    int m_pageIndex = -1;
    std::vector<tw::Ref<ItemValue>> m_returned;
    Characters::List m_pages;
    std::vector<std::string> m_plists;
    bool m_changed = false;
    eng::RefPtr<eng::Armature> m_equipEffect;
    eng::RefPtr<eng::Armature> m_cardEffect;
};
