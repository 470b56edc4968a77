// The action-card overview over the sample world's cards 3001 to 3012.
#include "Classes/hero/CardsShowPopBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/shell/GameAppHooks.h"
#include "tests/Classes/hero/HeroScreenTest.h"

namespace {

// Reads the box back as a flat list of strings, so that headers, cards and their order are
// compared in one step.
class CardsShowPopBoxTest : public herotest::HeroScreenTest {
  protected:
    // Either pointer may be null, which stands for a list that is not given. The box is filled
    // before it is shown.
    CardsShowPopBox* open(const std::vector<unsigned>* first, const std::vector<unsigned>* second) {
        CardsShowPopBox* box = CardsShowPopBox::create();
        if (box) box->reLoadWithData(first, second);
        return show(box);
    }
    // Each item of the list: "A" or "B" for a header, else the card id.
    std::vector<std::string> items(CardsShowPopBox* box) {
        std::vector<std::string> out;
        for (eng::ui::Widget* item : box->getList()->getItems()) {
            // Cards are recognised by their tag and headers by the image they contain. Anything
            // else becomes a question mark, so an unexpected item fails the comparison instead of
            // dropping out of it.
            if (auto* card = dynamic_cast<CActionCardSprite*>(item->getChildByTag(CardsShowPopBox::kCardTag)))
                out.push_back(std::to_string(card->cardId()));
            else if (item->getChildByName("Image_4"))
                out.push_back("A");
            else if (item->getChildByName("Image_6"))
                out.push_back("B");
            else
                out.push_back("?");
        }
        return out;
    }
};

TEST_F(CardsShowPopBoxTest, ListsDropRepeatsAndEmptyListsHaveNoHeader) {
    using Ids = std::vector<unsigned>;
    struct Case {
        const char* what;
        Ids first, second;
        bool firstNull, secondNull;
        std::vector<std::string> shown;
    };
    // Repeats are dropped within one list but not across the two. In the third case 3002, 3001,
    // 3002, 3003, 3001 shrinks to 3002, 3001, 3003, while in the last one 3001 stands under both
    // headers.
    const Case cases[] = {
        {"both empty", {}, {}, false, false, {}},
        {"both null", {}, {}, true, true, {}},
        {"repeats once, first place kept",
         {3002, 3001, 3002, 3003, 3001},
         {},
         false,
         true,
         {"A", "3002", "3001", "3003"}},
        {"only the second", {}, {3004, 3004}, true, false, {"B", "3004"}},
        {"both", {3001}, {3001, 3005}, false, false, {"A", "3001", "B", "3001", "3005"}},
    };
    for (const Case& c : cases) {
        // The flags pass a null pointer in place of the vector, since a missing list and an empty
        // one must look the same.
        CardsShowPopBox* box = open(c.firstNull ? nullptr : &c.first, c.secondNull ? nullptr : &c.second);
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(items(box), c.shown) << c.what;
        // A second fill replaces the first.
        box->reLoadWithData(&c.first, nullptr);
        const std::vector<std::string> again = items(box);
        // Some cases filled the second list the first time, so a header B left here would be a
        // remnant of that fill.
        EXPECT_EQ(std::count(again.begin(), again.end(), "B"), 0) << c.what;
        // The refill passes the first vector even where the flag had made it null, so the outcome
        // depends only on whether that vector is empty.
        EXPECT_EQ(again.empty(), c.first.empty()) << c.what;
        box->close(true);
        // Lets the closing finish before the next case opens its own box.
        engine->step(2);
    }
}

TEST_F(CardsShowPopBoxTest, ATappedCardIsEnlargedUntilTheNextTapAndAHeaderShowsNothing) {
    const std::vector<unsigned> ids = {3001, 3002};
    CardsShowPopBox* box = open(&ids, nullptr);
    ASSERT_NE(box, nullptr);
    engine->step(2);
    FTableView* list = box->getList();
    // One header and two cards, so the cards stand at 1 and 2, in the order given.
    ASSERT_EQ(list->getItems().size(), 3u);
    (void)tapNode(list->getItem(0));
    EXPECT_EQ(find("CardsShowPopBox/BigCard"), nullptr) << "a header has no card";

    auto* card = dynamic_cast<CActionCardSprite*>(list->getItem(2)->getChildByTag(CardsShowPopBox::kCardTag));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(tapNode(list->getItem(2)));
    // Gives the enlargement time to run out; the scale below is its final value.
    engine->advance(0.3f);
    auto* big = dynamic_cast<CActionCardSprite*>(find("CardsShowPopBox/BigCard"));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->cardId(), 3002);
    EXPECT_FLOAT_EQ(big->getScale(), 2.0f);
    // The original is hidden while the enlarged one is up, and it has to come back afterwards.
    EXPECT_FALSE(card->isVisible());
    // The catcher takes every touch: a tap on another card only puts this one back.
    EXPECT_FALSE(tapNode(list->getItem(1)));
    engine->advance(0.3f);
    EXPECT_EQ(find("CardsShowPopBox/BigCard"), nullptr);
    // The shade must go along with the big card.
    EXPECT_EQ(find("CardsShowPopBox/CardShade"), nullptr);
    EXPECT_TRUE(card->isVisible());
    auto* first =
        dynamic_cast<CActionCardSprite*>(list->getItem(1)->getChildByTag(CardsShowPopBox::kCardTag));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible()) << "the tap went to the catcher, not to the card beneath";
}

TEST_F(CardsShowPopBoxTest, TheHeroListsCardButtonOpensTheOverview) {
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(tap("Button_tujian"));
    engine->step(2);
    CardsShowPopBox* box = shown<CardsShowPopBox>();
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> shownItems = items(box);
    // Only the absence of the second header is checked, so the test does not depend on which cards
    // are unlocked.
    EXPECT_EQ(std::count(shownItems.begin(), shownItems.end(), "B"), 0) << "the unlocked cards only";
    EXPECT_TRUE(tap("CardsShowPopBox/Button_2"));
}

// The stage popup's card button reaches the overview through the hook the hero screens install.
TEST_F(CardsShowPopBoxTest, TheActionCardsHookShowsTheGivenCards) {
    ASSERT_NE(openList(), nullptr);
    ASSERT_TRUE(GameAppHooks::get().views.showActionCards);
    // With no cards at all the box still has to open.
    GameAppHooks::get().views.showActionCards({});
    engine->step(2);
    EXPECT_NE(shown<CardsShowPopBox>(), nullptr);
}

// The live lobby's deck and further cards: each list under its own header.
TEST_F(CardsShowPopBoxTest, TheTwoListHookShowsEachListUnderItsHeader) {
    ASSERT_NE(openList(), nullptr);
    ASSERT_TRUE(GameAppHooks::get().views.showActionCardLists);
    // The first list is deliberately out of numeric order: the box must keep the order it is given
    // and not sort by id.
    GameAppHooks::get().views.showActionCardLists({3002, 3001}, {3004});
    engine->step(2);
    CardsShowPopBox* box = shown<CardsShowPopBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(items(box), (std::vector<std::string>{"A", "3002", "3001", "B", "3004"}));
}

}  // namespace
