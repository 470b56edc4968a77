// What the reward popups ask of the hero screens when a reward is a whole hero: whether the
// player already owns it, and the hero card popup shown above the rewards. The hero screens
// install it; with none installed a hero reward shows its row only.
#pragma once

namespace eng {
class Node;
}

class RewardHeroCards {
  public:
    virtual ~RewardHeroCards() {}
    virtual bool isHeroOwned(unsigned heroId) = 0;
    // The hero card popup (animated) above the reward popup; rowIcon is given for an owned hero.
    virtual void showHeroCard(unsigned heroId, bool owned, eng::Node* rowIcon) = 0;

    // The installed one, or null.
    static RewardHeroCards* get();
    // Installs one (null: none); returns the previous one.
    static RewardHeroCards* set(RewardHeroCards* cards);
};
