// The celebration after a grade-up or star-up: the hero's voice, and five attributes before the
// upgrade with their gains, fading in row by row. Also builds the list of the enchant materials
// a grade-up gives back.
#pragma once

#include <string>
#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/ui/base/PopBox.h"

namespace eng {
class Armature;
class Bone;
}  // namespace eng

class UpgradeGradeSucPopBox : public PopBox {
  public:
    // The guide step of its OK, advanced on closing while the growth guide runs.
    static constexpr int kStepConfirm = 30;
    static constexpr int kGrowthGuide = 5;
    enum CharUpgradeType { Evolution = 0, Advance = 1 };
    static constexpr float kFirstRowDelay = 0.1f;
    static constexpr float kRowStep = 0.3f;

    // The hero is the roster's entry, which outlives the popup.
    static UpgradeGradeSucPopBox* create(CharacterItem* hero, CharUpgradeType type);
    bool init(CharacterItem* hero, CharUpgradeType type);
    using PopBox::init;
    void showProInfo();

    // "附魔材料返还": the returned materials, one row each, the first lowest.
    static PopBox* createMaterials(const std::vector<tw::Ref<ItemValue>>& items);

    // The hero before the upgrade: one grade (or star) lower.
    tw::Ref<CharacterItem> beforeCopy() const;
    CharUpgradeType getType() const { return m_type; }
    // The effect over the card: "ui_jinjie" after a grade-up, "ui_jinhua" after a star-up (with
    // the shared card "p000" beneath it); null when the package lacks it.
    eng::Armature* getEffect() const { return m_effect; }
    eng::Armature* getCard() const { return m_cardArm; }
    std::string getDescription() const override { return "UpgradeGradeSucPopBox"; }

  protected:
    UpgradeGradeSucPopBox() = default;
    ~UpgradeGradeSucPopBox() override;

  private:
    void buildAdvance(eng::ui::Widget* holder);
    void buildEvolution(eng::ui::Widget* holder);
    void tintFromEvent(eng::Bone* bone, const std::string& text);

    CharacterItem* m_hero = nullptr;
    eng::Armature* m_effect = nullptr;   // held by the layout
    eng::Armature* m_cardArm = nullptr;  // held by the layout
    eng::ui::Widget* m_root = nullptr;
    CharUpgradeType m_type = Evolution;
    bool m_holdsCardFile = false;  // the shared card file, held while the star-up card shows
    std::string m_plist;
};
