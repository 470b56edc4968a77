/*
 * Connects the shell's hooks to the hero popups and the hero list. One registration call installs
 * the reward-card handler, a scene factory and two view callbacks; the popups and the scene
 * themselves are built only when one of these is called.
 */
#include "Classes/hero/HeroScreens.h"

#include "Classes/hero/CardsShowPopBox.h"
#include "Classes/hero/CharacterListView.h"
#include "Classes/hero/GetCharacterPopBox.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/RewardHeroCards.h"

namespace {

// A hero handed out as a reward (the reward popups, the sign-in) is revealed on its card.
class HeroRewardCards : public RewardHeroCards {
  public:
    bool isHeroOwned(unsigned heroId) override {
        Characters* roster = Characters::getInstance();
        return roster && roster->getHasCharacter(heroId) != nullptr;
    }
    void showHeroCard(unsigned heroId, bool owned, eng::Node* rowIcon) override {
        GetCharacterPopBox* box = GetCharacterPopBox::create(heroId);
        if (!box) return;
        box->alreadyOwned = owned;
        // A row icon of another node type leaves this null.
        if (owned) box->rewardIcon = dynamic_cast<ItemIconWidget*>(rowIcon);
        GameApp::getInstance()->showPopBox(box, true);
    }
};

}  // namespace

void registerHeroScreens() {
    // Static because the registry is given its address, which must stay valid after this function
    // returns.
    static HeroRewardCards cards;
    RewardHeroCards::set(&cards);
    GameApp::setSceneFactory(SCENE_HERO_LIST, [] { return CharacterListView::createScene(); });
    // The stage popup's action cards, and the live lobby's two lists.
    GameAppHooks::Views& views = GameAppHooks::get().views;
    views.showActionCardLists = [](const std::vector<unsigned>& first, const std::vector<unsigned>& second) {
        CardsShowPopBox* box = CardsShowPopBox::create();
        if (!box) return;
        box->reLoadWithData(&first, &second);
        GameApp::getInstance()->showPopBox(box, true);
    };
    views.showActionCards = [](const std::vector<unsigned>& cardIds) {
        // Looked up at call time, so a two-list callback replaced later is used here too; the
        // second list is simply empty.
        GameAppHooks::get().views.showActionCardLists(cardIds, {});
    };
}
