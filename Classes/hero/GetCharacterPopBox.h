// The card reveal of a hero just obtained: its card, name, job, kind and four skills, the card
// animation with the hero's voice and the stars lighting one after another; OK fades in when the
// animation ends. For a hero already owned the first OK tells how many summon stones the card
// became (and turns the opener's reward icon into them); the next OK closes.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class ItemIconWidget;
namespace eng {
class Armature;
}

class GetCharacterPopBox : public PopBox {
  public:
    static constexpr float kOkFadeIn = 0.5f;
    static constexpr float kStarStep = 0.3f;

    static GetCharacterPopBox* create(unsigned heroId);
    virtual bool init(unsigned heroId);
    using PopBox::init;
    void onEnter() override;
    void onExit() override;
    void onPopboxEnterTransitionDidFinish() override;
    void onOk(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    // Set by the opener before showing: the player owned the hero before this reward, and the
    // icon that shows the reward in the opener's list (borrowed, may be null).
    bool alreadyOwned = false;
    ItemIconWidget* rewardIcon = nullptr;

    unsigned getHeroId() const { return m_heroId; }
    eng::Armature* getCard() const { return m_card; }
    std::string getDescription() const override { return "GetCharacterPopBox"; }

  protected:
    GetCharacterPopBox() = default;
    ~GetCharacterPopBox() override;

  private:
    void lightStars();
    // The card's faces take the hero's art.
    void dressCard(const std::string& image);
    void showOk();

    unsigned m_heroId = 0;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_ok = nullptr;
    eng::ui::Widget* m_fragmentText = nullptr;
    eng::Armature* m_card = nullptr;
    bool m_savedSuspend = false;
};
