/*
 * Tests the hero list popup over a roster made to own heroes 1 and 3: how rows are built over
 * several frames, where the separator goes, what the tabs filter and what happens on return from
 * the detail popup. The list counts its rebuilds and its in-place refreshes, and the tests compare
 * these counters around an action to tell the two apart. Rows appear gradually, so tests that need
 * the full grid call buildAll before they look at it or tap a hero.
 */
#include "Classes/hero/CharacterListView.h"

#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/hero/CharacterShowPopBox.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/test/TopPopup.h"
#include "tests/Classes/hero/HeroScreenTest.h"

namespace {

using herotest::HeroScreenTest;

// Rows that show a hero (the separator carries no hero).
int heroRows(CharacterListView* list) {
    int n = 0;
    // The comparison adds 1 for a row with a hero and 0 for the separator.
    for (eng::ui::Widget* row : list->getTable()->getItems()) n += list->rowHero(row) != nullptr;
    return n;
}

// Null while no detail popup is on top, which the tests also use to wait for its closing.
CharacterShowPopBox* detailPopup() { return eng::test::topPopup<CharacterShowPopBox>(); }

class HeroListTest : public HeroScreenTest {
  protected:
    // Hero 1 is given the higher level, 9 against 4, so it must lead. The sort comes after both
    // changes, because they affect the order.
    void SetUp() override {
        HeroScreenTest::SetUp();
        own(1, 9, 1, 1, 0);
        own(3, 4, 0, 0, 0);
        roster->sort();
    }
    // Taps the row of the hero, the detail popup (when one opens) standing afterwards.
    ::testing::AssertionResult tapHero(CharacterListView* list, uint32_t heroId) {
        const auto& items = list->getTable()->getItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            eng::ui::Widget* row = items.at(i);
            CharacterItem* h = list->rowHero(row);
            // The separator row yields no hero, so the null check has to come before the id is
            // read.
            if (!h || h->m_heroId != heroId) continue;
            // The row may lie outside the visible part of the grid, so it is scrolled into place
            // and given a frame before the tap.
            list->getTable()->jumpToTableCell(i);
            engine->step(1);
            // The row's press-bounce wrapper takes the touch and hands the selection to the table.
            ::testing::AssertionResult r = tapNode(row->getChildren().at(0));
            engine->step(2);
            // A hero who is not owned may open no detail popup, and then there is nothing to wait
            // for. Where one opens, its entrance must be over before a caller taps its buttons.
            if (CharacterShowPopBox* box = detailPopup())
                runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 120);
            return r;
        }
        return ::testing::AssertionFailure() << "no row of hero " << heroId;
    }
};

TEST_F(HeroListTest, BuildsAtMostOneRowPerFrameAndPutsTheSeparatorAfterTheOwnedAndSummonable) {
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    const int heroes = static_cast<int>(list->getHeroes().size());
    // At least four heroes, two of them in front, guarantee a hero row behind the separator, which
    // is read at index 3 below.
    ASSERT_GT(heroes, 3);
    EXPECT_EQ(list->getSeparatorIndex(), 2);  // the owned heroes 1 and 3 lead
    // Opening may already have built a row, so the growth is measured from here.
    int before = heroRows(list);
    int frames = 0;
    // The frame limit ends the loop if building stalls; the count after it then reports the
    // failure.
    while (heroRows(list) < heroes && frames < 200) {
        engine->step(1);
        ++frames;
        const int now = heroRows(list);
        EXPECT_LE(now - before, 1) << "frame " << frames;
        before = now;
    }
    EXPECT_EQ(heroRows(list), heroes);
    // The separator stands right after the owned rows, and only once.
    const auto& items = list->getTable()->getItems();
    // One row more than there are heroes: the extra one is the separator.
    ASSERT_EQ(static_cast<int>(items.size()), heroes + 1);
    EXPECT_EQ(items.at(2)->getTag(), CharacterListView::kSeparatorTag);
    EXPECT_EQ(list->rowHero(items.at(0))->m_heroId, 1u);  // the higher level first
    EXPECT_EQ(list->rowHero(items.at(1))->m_heroId, 3u);
    // A hero not owned shows held/needed.
    CharacterItem* locked = list->rowHero(items.at(3));
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->isHas());
    EXPECT_EQ(textOf("BitmapLabel_count", items.at(3)), std::to_string(locked->getFragmentCount()) + "/" +
                                                            std::to_string(locked->getNextFragmentCount()));
}

TEST_F(HeroListTest, TabsFilterByJobShowTheBannerAndTheSeparatorOnlyBetweenTwoGroups) {
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    eng::Node* panel = find("Panel_16", list);
    eng::Node* banner = find("Image_job", list);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(banner, nullptr);
    // The all tab hides the banner and gives the grid its height.
    EXPECT_FALSE(banner->isVisible());
    // Measured on the all tab, where the banner takes no room; the height on a job tab is compared
    // with it.
    const float tallGrid = panel->getContentSize().height;
    const int rebuilds = list->getRebuildCount();
    // The selected tab takes no touch, and choosing it again rebuilds nothing.
    EXPECT_FALSE(find<eng::ui::Widget*>("Button_juese", list)->isTouchEnabled());
    // Calls the list directly, because the selected tab's button would not pass a tap on.
    list->showType(0);
    EXPECT_EQ(list->getRebuildCount(), rebuilds);

    // Job 3 with no hero of it owned: no separator (index 0 is never reached).
    roster->getCharacter(3)->m_star = -1;
    // Hero 3 has just been made not owned, and the tab is switched afterwards so that the rebuild
    // sees the change.
    ASSERT_TRUE(tapNode(find("Button_job3", list)));
    engine->step(1);
    EXPECT_EQ(list->getCurrentTab(), 3);
    EXPECT_EQ(list->getRebuildCount(), rebuilds + 1);
    EXPECT_TRUE(banner->isVisible());
    // The grid gives up exactly the banner's height.
    EXPECT_EQ(panel->getContentSize().height, tallGrid - banner->getContentSize().height);
    EXPECT_EQ(textOf("Label_jieshi", list), "隐而不动,后发制人");
    ASSERT_FALSE(list->getHeroes().empty());
    for (const tw::Ref<CharacterItem>& h : list->getHeroes()) EXPECT_EQ(h->m_role, 3);
    EXPECT_EQ(list->getSeparatorIndex(), 0);
    buildAll(list);
    // As many rows as heroes means that no separator was added, unlike the all tab with its extra
    // row.
    EXPECT_EQ(list->getTable()->getItems().size(), list->getHeroes().size());

    // Job 1 with every hero of it owned: no separator either (index -1).
    for (const tw::Ref<CharacterItem>& h : roster->getEntries())
        if (h->m_role == 1) own(h->m_heroId, 1, 0, static_cast<int>(h->m_startStar), 0);
    ASSERT_TRUE(tapNode(find("Button_job1", list)));
    engine->step(1);
    // Both 0 and -1 mean no separator, for opposite reasons: with 0 nobody stands in front of it,
    // with -1 nobody stands behind it.
    EXPECT_EQ(list->getSeparatorIndex(), -1);
    buildAll(list);
    EXPECT_EQ(list->getTable()->getItems().size(), list->getHeroes().size());
}

TEST_F(HeroListTest, ReturningFromTheDetailRefreshesInPlaceInsteadOfRebuilding) {
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    buildAll(list);
    const int rebuilds = list->getRebuildCount();

    // Both passes expect the same result: a change of the bag behind the open popup must not cost
    // a rebuild either.
    for (bool bagChanged : {false, true}) {
        SCOPED_TRACE(bagChanged ? "the bag changed while open" : "nothing changed");
        ASSERT_TRUE(tapHero(list, 1));
        CharacterShowPopBox* box = detailPopup();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(list->isPaused());
        // Sent while the list is paused, so the change has to be handled without rebuilding the
        // rows.
        if (bagChanged) SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBagChanged);
        // Taken after the dispatch, so that only refreshes from the return onwards are counted.
        const int refreshed = list->getInPlaceRefreshCount();
        ASSERT_TRUE(tapNode(find("Button_60", box)));
        runUntil([] { return detailPopup() == nullptr; }, 120);
        // The refresh need not happen in the frame in which the popup goes, so a little time
        // passes first.
        engine->advance(0.2f);
        EXPECT_GT(list->getInPlaceRefreshCount(), refreshed);
        EXPECT_EQ(list->getRebuildCount(), rebuilds);
        EXPECT_FALSE(list->isPaused() && !bagChanged);
    }
    // A 10045 of its own (the hero obtained popup) rebuilds, shortly after.
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateHeroPopClosed);
    // The signal only schedules the rebuild: the counter stands still right after it and rises by
    // one within 0.05 seconds.
    EXPECT_EQ(list->getRebuildCount(), rebuilds);
    engine->advance(0.05f);
    EXPECT_EQ(list->getRebuildCount(), rebuilds + 1);
}

TEST_F(HeroListTest, AHeroNotOwnedShowsTheSourcesOfACopyOfItsFragments) {
    ItemValue* shown = nullptr;
    // Holds a reference to the item, so that it is still alive when it is inspected after the hook
    // has returned.
    tw::Ref<ItemValue> kept;
    GameAppHooks::get().views.showItemSource = [&](ItemValue* item) {
        shown = item;
        kept = item;
    };
    CharacterListView* list = openList();
    ASSERT_NE(list, nullptr);
    buildAll(list);
    // Needs a hero who is neither owned nor ready to be summoned; the loop ends with the last such
    // row.
    CharacterItem* locked = nullptr;
    for (eng::ui::Widget* row : list->getTable()->getItems())
        if (CharacterItem* h = list->rowHero(row))
            if (!h->isHas() && !h->isCanSummon()) locked = h;
    ASSERT_NE(locked, nullptr);
    // The fragment record's own bag entry and definition keep their type.
    const CCharacterFragmentData* record = CCharacterFragmentData::getDataByCharacterId(locked->m_heroId);
    ASSERT_NE(record, nullptr);
    ItemValue* entry = bag->getItemById(record->m_id, tw::Kro::KroPlayerItemTypeHeroFragment);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(tapHero(list, locked->m_heroId));
    ASSERT_NE(shown, nullptr);
    // The item handed to the hook has main type 4, while the bag's entry must still have the
    // fragment type. Changing the type on the shared entry instead of a copy would fail the check
    // on the entry.
    EXPECT_EQ(shown->getItemMainType(), 4);
    EXPECT_EQ(shown->getItemId(), record->m_id);
    EXPECT_EQ(entry->getItemMainType(), static_cast<int32_t>(tw::Kro::KroPlayerItemTypeHeroFragment));
    // An item made anew from the record shows that the definition behind it was not altered
    // either.
    tw::Ref<ItemValue> fresh = ItemValue::createByCharacterFragment(record);
    EXPECT_EQ(fresh->getItemMainType(), static_cast<int32_t>(tw::Kro::KroPlayerItemTypeHeroFragment));
}

}  // namespace
