// Where one entry comes from: up to three sources, a campaign stage that jumps to its stage or a
// shop or recruitment that opens it. A hero (a hero fragment shown as its hero) also shows the
// hero's job, kind, fragment progress and first four skills. Refreshed when the bag changes.
#pragma once

#include <string>

#include "Classes/app/model/ItemValue.h"
#include "Classes/data/CSkill.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class CharacterItem;
class GuideStep;
class UpdateListenerEvent;

class ItemGetPopBox : public PopBox {
  public:
    static constexpr int kSkills = 4;
    static constexpr int kRoleIconTag = 32569;
    static constexpr int kItemIconTag = 8771;
    static constexpr int kStepClose = 86;
    static constexpr int kStepSource = 26;

    static ItemGetPopBox* create(ItemValue* entry);
    bool init(ItemValue* entry);
    // Fills the popup for the entry; null changes nothing.
    void reload(ItemValue* entry);
    void createSkillView(int index);
    ItemValue* getEntry() const { return m_entry.Get(); }
    std::string getDescription() const override { return "ItemGetPopBox"; }

  protected:
    ItemGetPopBox() = default;
    ~ItemGetPopBox() override;

  private:
    void showHero(CharacterItem* hero);
    void showItem(ItemValue* entry);
    void onUpdate(UpdateListenerEvent& event);
    bool doGuideStep(GuideStep* step, bool flag);

    eng::RefPtr<eng::ui::Widget> m_root;
    tw::Ref<ItemValue> m_entry;
    tw::Ref<CSkill> m_skills[kSkills];
    CharacterItem* m_hero = nullptr;  // the roster's, while a hero is shown
};
