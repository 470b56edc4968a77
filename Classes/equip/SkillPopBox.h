// The skill popup: the four skills of one hero, each raised one level per tap for a skill point
// and gold; the points left with the time to the next one; what the new level adds, floated.
#pragma once

#include <string>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/data/CSkill.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class GuideStep;
class UpdateListenerEvent;

namespace eng {
class Armature;
}

class SkillPopBox : public PopBox {
  public:
    static constexpr int kSkills = 4;
    // Guide steps: raise a skill, close the popup.
    static constexpr int kStepRaise = 38;
    static constexpr int kStepClose = 86;
    // The floating growth text: its time on screen and its rise.
    static constexpr float kFloatSeconds = 3.0f;
    static constexpr float kFloatRise = 100.0f;
    static SkillPopBox* create(CharacterItem* hero);
    virtual bool init(CharacterItem* hero);
    void update(float dt) override;
    // Asks for one more level of the skill in `index`, after the point and gold checks.
    void onUpgradeSkill(int index);
    // The text the last success floated ("" before one).
    const std::string& lastFloatText() const { return m_lastFloat; }
    // The success effect played over a raised skill's icon.
    eng::Armature* getEffect() const { return m_effect.get(); }
    std::string getDescription() const override { return "SkillPopBox"; }

  protected:
    SkillPopBox() = default;
    ~SkillPopBox() override;

  private:
    void updateSkillPoints();
    void updateSkillLayer(int index, bool first);
    void onResumeSkills();
    void lvUpSuccess(int index);
    void onUpdate(void* target, UpdateListenerEvent& event);
    eng::ui::Widget* row(int index) const;
    void floatGrowth(eng::ui::Widget* row, const std::string& text);
    void playEffect(eng::ui::Widget* row);
    bool doGuideStep(GuideStep* step, bool flag);
    bool allAtLimit() const;

    eng::RefPtr<eng::ui::Widget> m_root;
    tw::Ref<CharacterItem> m_hero;
    tw::Ref<CSkill> m_skills[kSkills];
    int m_points = 0;
    unsigned m_secondsShown = 0;
    int m_pending = -1;
    std::string m_lastFloat;
    eng::RefPtr<eng::Armature> m_effect;
};
