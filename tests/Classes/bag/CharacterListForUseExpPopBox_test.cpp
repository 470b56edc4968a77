// The hero experience items popup opened from the bag: owned heroes that can still grow, a piece
// per tap on a copy of the hero, the limits, and one request per hero fed when it closes.
#include "Classes/bag/CharacterListForUseExpPopBox.h"

#include <gtest/gtest.h>

#include "Classes/app/model/Characters.h"
#include "Classes/data/CRoleData.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/bag/BagScreenTest.h"

namespace bagtest {
namespace {

using eng::ui::Helper;
using Kind = tw::Kro::KroPlayerItemType;
using AddExp = tw::Kro::KroGameServerCharacterAddExpCommand;

class CharacterListForUseExpPopBoxTest : public BagScreenTest {
  protected:
    // The base set-up comes first because it loads the source tables that need() reads for the
    // heroes' levels.
    void SetUp() override {
        BagScreenTest::SetUp();
        player->m_level = 1;  // heroes grow up to level 11
        roster = Characters::create();
        ASSERT_NE(roster, nullptr);
        // The set-up and the tests use roster indexes 0 to 2.
        ASSERT_GE(roster->getEntries().size(), 3u);
        // Heroes 0 and 1 at the start, hero 2 already full at the cap.
        for (int i = 0; i < 3; ++i) own(roster->getCharacterByIndex(i), 0, 0);
        CharacterItem* full = roster->getCharacterByIndex(2);
        own(full, 11, need(full, 11));
        // Guards the tests' premise: if hero 2 could still grow, the popup would list three heroes
        // and the cell indexes below would no longer fit.
        ASSERT_TRUE(CharacterItem::isMaxExp(full));
    }
    void TearDown() override {
        Characters::destroy();
        BagScreenTest::TearDown();
    }
    // The experience needed to pass the given level for this hero's role, or 0 when the tables
    // have no such row.
    static uint32_t need(CharacterItem* hero, int level) {
        const CRoleLevelData* row = CRoleData::getRoleLevelData(static_cast<unsigned>(hero->m_role), level);
        return row ? row->m_exp : 0;
    }
    // Sets the fields together so that they agree: the next-level experience has to belong to the
    // level, and the star starts from the hero's own first star.
    static void own(CharacterItem* hero, unsigned level, uint32_t experience) {
        hero->m_star = static_cast<int>(hero->m_startStar);
        hero->m_level = level;
        hero->m_nextExperience = need(hero, static_cast<int>(level));
        hero->m_experience = experience;
    }
    // Item 201 (100 experience a piece) held `count` times, fed from the bag's right button.
    CharacterListForUseExpPopBox* openFeed(uint32_t count) {
        // As the only entry in the bag, item 201 is selected when the scene opens, so the right
        // button leads straight to the feeding popup.
        put(201, Kind::KroPlayerItemTypeItem, count);
        if (!openBag() || !tap("Image_4/Button_right")) return nullptr;
        CharacterListForUseExpPopBox* box = standing<CharacterListForUseExpPopBox>();
        // Runs one frame per listed hero and one more, so that the cells exist before a test looks
        // for them.
        if (box) engine->step(static_cast<int>(box->getHeroes().size()) + 1);
        return box;
    }
    // k counts the heroes listed in the popup, not those of the roster.
    eng::ui::Widget* cellOf(CharacterListForUseExpPopBox* box, long k) { return box->getGrid()->getItem(k); }
    void feed(CharacterListForUseExpPopBox* box, long k) {
        ASSERT_TRUE(tapNode(cellOf(box, k)));
        engine->step(1);
    }
    // Closing is what sends the requests. The popup may be gone when this returns, so take
    // whatever is needed from box beforehand.
    void closeFeed(CharacterListForUseExpPopBox* box) {
        ASSERT_TRUE(tapNode(Helper::seekNodeByName(box, "Button_back")));
        ASSERT_TRUE(runUntil([&] { return popup<CharacterListForUseExpPopBox>() == nullptr; }, 120));
        engine->step(2);  // the release pool lets the popup go
    }

    // Made in SetUp and ended by Characters::destroy(), so the fixture only borrows it.
    Characters* roster = nullptr;
};

TEST_F(CharacterListForUseExpPopBoxTest, ThreePiecesGoToOneHeroAndCloseSendsOneRequest) {
    CharacterListForUseExpPopBox* box = openFeed(3);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getHeroes().size(), 2u) << "a hero already full is not listed";
    ASSERT_EQ(box->getBuiltCells(), 2);
    CharacterItem* hero = roster->getCharacterByIndex(0);
    for (const char* counter : {"x1", "x2", "x3"}) {
        feed(box, 0);
        EXPECT_EQ(text(cellOf(box, 0), "Label_word"), counter);
    }
    // The fourth tap finds no piece left of the three: it brings the toast and the used count
    // stays at 3.
    feed(box, 0);
    EXPECT_EQ(lastToast(), CharacterListForUseExpPopBox::kNoneLeftText);
    EXPECT_EQ(box->getFeed().used(), 3u);
    // Worked through, 300 - 50 - 75 - 150 leaves 25 towards the following level, so the hero
    // stands at 3.
    EXPECT_EQ(box->getHeroes()[0]->m_level, 3u) << "300 experience: 50, 75 and 150 pass three levels";
    EXPECT_EQ(hero->m_level, 0u) << "the roster's hero keeps the server's values";
    EXPECT_EQ(hero->m_experience, 0u);
    EXPECT_TRUE(sent<AddExp>().empty()) << "nothing is sent while the popup is open";

    const uint32_t heroId = hero->m_heroId;
    closeFeed(box);
    const std::vector<AddExp*> requests = sent<AddExp>();
    // Three taps on one hero are merged into one request with one material of count 3.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->heroId, heroId);
    ASSERT_EQ(requests[0]->materials.size(), 1u);
    EXPECT_EQ(requests[0]->materials[0].kind, static_cast<uint32_t>(Kind::KroPlayerItemTypeItem));
    EXPECT_EQ(requests[0]->materials[0].id, 201u);
    EXPECT_EQ(requests[0]->materials[0].count, 3u);
}

TEST_F(CharacterListForUseExpPopBoxTest, TwoHeroesAreSentInTheOrderTheyWereFirstFed) {
    CharacterListForUseExpPopBox* box = openFeed(5);
    ASSERT_NE(box, nullptr);
    // The ids are read while the popup is open, because its hero copies may not outlive
    // closeFeed().
    const uint32_t first = box->getHeroes()[1]->m_heroId;
    const uint32_t second = box->getHeroes()[0]->m_heroId;
    // Cell 1 is fed first and again last, so its request leads with 2 pieces and cell 0 follows
    // with 1. Sending in list order would turn the two around.
    for (long k : {1, 0, 1}) feed(box, k);
    closeFeed(box);
    const std::vector<AddExp*> requests = sent<AddExp>();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->heroId, first);
    EXPECT_EQ(requests[0]->materials.at(0).count, 2u);
    EXPECT_EQ(requests[1]->heroId, second);
    EXPECT_EQ(requests[1]->materials.at(0).count, 1u);
}

TEST_F(CharacterListForUseExpPopBoxTest, ClosingWithoutFeedingSendsNothing) {
    CharacterListForUseExpPopBox* box = openFeed(2);
    ASSERT_NE(box, nullptr);
    closeFeed(box);
    EXPECT_TRUE(sent<AddExp>().empty());
}

TEST_F(CharacterListForUseExpPopBoxTest, FeedingStopsAtTheHeroLevelCap) {
    CharacterItem* hero = roster->getCharacterByIndex(0);
    // Set before the popup opens, since the popup works on copies of the heroes. The hero is 60
    // short of full, so a single piece of 100 is more than enough.
    own(hero, 11, need(hero, 11) - 60);
    CharacterListForUseExpPopBox* box = openFeed(5);
    ASSERT_NE(box, nullptr);
    feed(box, 0);
    EXPECT_TRUE(CharacterItem::isMaxExp(box->getHeroes()[0].Get()));
    EXPECT_EQ(box->getHeroes()[0]->m_level, 11u);
    // Four pieces are still held, so this refusal comes from the hero's cap and not from the
    // supply. The used count stays at 1.
    feed(box, 0);
    EXPECT_EQ(lastToast(), CharacterListForUseExpPopBox::kFullText);
    EXPECT_EQ(box->getFeed().used(), 1u);
    // The hero's data is checked right after the tap, but the cell's labels are read after a
    // second and a half of frames.
    engine->advance(1.5f);
    EXPECT_EQ(text(cellOf(box, 0), "BitmapLabel_12"), CharacterListForUseExpPopBox::kFullText);
    // The label shows one more than the stored level: 12 for level 11.
    EXPECT_EQ(text(cellOf(box, 0), "Label_lvnum"), "12");
}

}  // namespace
}  // namespace bagtest
