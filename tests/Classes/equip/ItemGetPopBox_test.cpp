// The item sources popup over the sample world: an entry whose sources the test sets, the
// campaign's progress faked through the shell's hook, and the hero variant for hero 1.
#include "Classes/equip/ItemGetPopBox.h"

#include <gtest/gtest.h>

#include <map>

#include "Classes/campaign/InstanceChapter.h"
#include "Classes/data/ChapterData.h"
#include "Classes/equip/FragmentBar.h"
#include "Classes/equip/ItemSourceButton.h"
#include "Classes/ui/base/CommonUIS.h"
#include "platform/engine/ui/LoadingBar.h"
#include "tests/Classes/equip/EquipScreenTest.h"

namespace {

using Kind = tw::Kro::KroPlayerItemType;

// A stage's progress as the campaign keeps it.
class FakeStage : public ChapterSectionItem {
  public:
    // The section is looked up in the chapter tables by id, so a fake stage brings real chapter
    // and stage names; only the open flag and the tries are made up. Tries of 2 on stage 1002 read
    // "2/3" on its button.
    FakeStage(uint32_t id, bool open, uint32_t tries) {
        m_section = ChapterData::getSection(static_cast<int>(id));
        m_open = open ? 1 : 0;
        m_tries = tries;
    }
};

// Puts the campaign behind two members: stages answers what the popup asks about a stage's
// progress, and jumps records where it wanted to go. Tests fill stages through progress() before
// they open the popup, then tap buttons and compare jumps.
class ItemGetPopBoxTest : public equiptest::EquipScreenTest {
  protected:
    void SetUp() override {
        EquipScreenTest::SetUp();
        GameAppHooks::Campaign& campaign = GameAppHooks::get().campaign;
        // An id not in the map gives null, which is how a stage without progress looks to the
        // popup. The pointer handed out stays owned by the map, so an entry must not be replaced
        // or erased while a popup may still use it.
        campaign.getInstanceSection = [this](uint32_t id) -> ChapterSectionItem* {
            auto it = stages.find(id);
            return it == stages.end() ? nullptr : it->second.get();
        };
        // Only records the id, so a tap leaves the popup standing and several buttons can be tried
        // in one test.
        campaign.jumpToSection = [this](uint32_t id) { jumps.push_back(id); };
    }
    void TearDown() override {
        // Lets the fake stages go before the base class takes its world down.
        stages.clear();
        EquipScreenTest::TearDown();
    }
    // The new object starts with one reference and the RefPtr adds a second, so the release brings
    // the count back to one. Calling it again for the same id replaces the earlier progress.
    void progress(uint32_t id, bool open, uint32_t tries) {
        eng::RefPtr<FakeStage> s(new FakeStage(id, open, tries));
        s->release();  // the RefPtr holds the one reference
        stages[id] = s;
    }
    // An item of the sample world (small experience pill 201) with the given sources.
    tw::Ref<ItemValue> itemWithSources(uint32_t a, uint32_t b, uint32_t c) {
        // Only the first three sources are set, one for each of the buttons 1 to 3 that the tests
        // look at. A null entry is returned as it is.
        tw::Ref<ItemValue> v = ItemValue::createByType(Kind::KroPlayerItemTypeItem, 201);
        if (!v) return v;
        v->m_item->m_sources[0] = a;
        v->m_item->m_sources[1] = b;
        v->m_item->m_sources[2] = c;
        return v;
    }
    ItemGetPopBox* openFor(ItemValue* entry) { return show(ItemGetPopBox::create(entry)); }
    // Buttons count from 1 while the sources count from 0: button(2, "Label_35") gives
    // "ItemGetPopBox/Button_tz_2/Label_35" and belongs to m_sources[1]. Without a child the path
    // is the button's own.
    std::string button(int i, const char* child = nullptr) {
        std::string p = "ItemGetPopBox/Button_tz_" + std::to_string(i);
        return child ? p + "/" + child : p;
    }

    // Progress by stage id, read by the hook at each call.
    std::map<uint32_t, eng::RefPtr<FakeStage>> stages;
    // The stage ids jumped to, in the order of the taps.
    std::vector<uint32_t> jumps;
};

TEST_F(ItemGetPopBoxTest, CampaignSourcesShowTheirStageAndJumpOnlyWhenOpen) {
    progress(3, true, 0);
    progress(1002, true, 2);
    // Stage 5 has no progress yet: not open.
    tw::Ref<ItemValue> entry = itemWithSources(3, 1002, 5);
    ASSERT_TRUE(entry);
    ASSERT_NE(openFor(entry.Get()), nullptr);

    EXPECT_EQ(textOf(button(1, "Label_name")), "第1章 第一章 初出茅庐");
    EXPECT_EQ(textOf(button(1, "Label_31")), "初出茅庐·古道");
    EXPECT_FALSE(isShown(button(1, "BitmapLabel_tz"))) << "a normal stage hides the counter";
    EXPECT_FALSE(isShown(button(1, "Label_28")));
    EXPECT_TRUE(isShown(button(2, "Label_35"))) << "the elite mark";
    EXPECT_TRUE(isShown(button(2, "BitmapLabel_tz")));
    EXPECT_EQ(textOf(button(2, "BitmapLabel_tz")), "2/3");
    EXPECT_TRUE(isShown(button(3, "Label_28"))) << "not open yet";

    // The elite stage is tapped before the normal one, so the instance kind has to go from 1 back
    // to 0 and the last check can't pass on a value left over. The closed button is tapped in
    // between, and the final list of two jumps shows that it added none.
    EXPECT_TRUE(tap(button(2)));
    ASSERT_EQ(jumps, std::vector<uint32_t>{1002});
    EXPECT_EQ(handler->getCurrentInstanceKind(), 1) << "the elite campaign";
    EXPECT_FALSE(tap(button(3))) << "a stage not open ignores taps";
    EXPECT_TRUE(tap(button(1)));
    EXPECT_EQ(jumps, (std::vector<uint32_t>{1002, 3}));
    EXPECT_EQ(handler->getCurrentInstanceKind(), 0);
}

TEST_F(ItemGetPopBoxTest, SourcesOutsideTheTablesAreHidden) {
    // 0 is an empty slot, 9999 a stage the tables lack, 10000 and 10006 no feature.
    struct Case {
        uint32_t id;
    };
    const Case cases[] = {{0}, {9999}, {10000}, {10006}};
    for (const Case& c : cases) {
        // The id under test sits in the first slot alone, so button 1 answers for it.
        tw::Ref<ItemValue> entry = itemWithSources(c.id, 0, 0);
        ItemGetPopBox* box = openFor(entry.Get());
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(isShown(button(1))) << c.id;
        box->close(true);
        engine->step(2);
    }
}

TEST_F(ItemGetPopBoxTest, FeatureSourcesNameTheirFeatureAndSayWhenItIsClosed) {
    player->m_level = 13;  // the guild and the arena (12) are open, the live league (30) not
    tw::Ref<ItemValue> entry = itemWithSources(10004, 10002, 10005);
    ASSERT_NE(openFor(entry.Get()), nullptr);
    EXPECT_EQ(textOf(button(1, "Label_name")), "公会商店");
    EXPECT_EQ(textOf(button(2, "Label_name")), "排位赛商店");
    EXPECT_EQ(textOf(button(3, "Label_name")), "世界联赛商店");
    EXPECT_FALSE(isShown(button(1, "Label_28")));
    EXPECT_FALSE(isShown(button(2, "Label_28")));
    EXPECT_TRUE(isShown(button(3, "Label_28")));
    // Label_31 holds the stage name of a campaign source, and a feature has none to show.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(isShown(button(i, "Label_31"))) << i;
}

TEST_F(ItemGetPopBoxTest, TheGuildShopNeedsAGuildAndOtherShopsTheirView) {
    // Takes the place of the store popup and notes the argument it was opened with. The probe is
    // kept in probes, so that argument can be read after the call that opened it.
    GameApp::setPopupFactory(GameApp::PopupStore, [this](int arg) -> PopBox* {
        shelltest::ProbeBox* box = shelltest::ProbeBox::create(GameApp::PopupStore, arg);
        probes.emplace_back(box);
        return box;
    });
    // Other views leave probes in the same list, so the arguments are picked by popup kind. That
    // is what lets the list of stores be empty while probes is not.
    auto stores = [this] {
        std::vector<int> args;
        for (const auto& p : probes)
            if (p->m_kind == GameApp::PopupStore) args.push_back(p->m_arg);
        return args;
    };
    // The level is high enough for the features used here, so the missing guild is the one thing
    // that keeps the guild shop shut.
    player->m_level = 40;
    player->m_guildId = 0;
    tw::Ref<ItemValue> entry = itemWithSources(10004, 10002, 10003);
    ASSERT_NE(openFor(entry.Get()), nullptr);
    EXPECT_TRUE(tap(button(1)));
    EXPECT_TRUE(stores().empty()) << "without a guild the guild view opens instead";
    EXPECT_FALSE(probes.empty()) << "the guild's view stands";
    player->m_guildId = 7;
    // Goes straight to openFeature instead of through the buttons. The guild shop is opened with
    // the guild's id, 7, while 10002 and 10003 open the store with the fixed arguments 1 and 3.
    for (uint32_t id : {10004u, 10002u, 10003u}) ItemSourceButton::openFeature(id);
    EXPECT_EQ(stores(), (std::vector<int>{7, 1, 3}));
    player->m_level = 1;
    ItemSourceButton::openFeature(10002);
    EXPECT_EQ(stores().size(), 3u) << "a closed view opens no shop";
}

TEST_F(ItemGetPopBoxTest, AHeroShowsItsJobFragmentProgressAndSkills) {
    // Hero 1 not owned and without fragments: its summon needs the hero's own count.
    CharacterItem* hero = roster->getCharacter(1);
    ASSERT_NE(hero, nullptr);
    // Taken from the hero instead of written out, so the expected "0/n" follows the sample tables.
    const uint32_t needed = hero->getNextFragmentCount();
    tw::Ref<ItemValue> entry = ItemValue::createByType(Kind::KroPlayerItemTypeHeroCard, 1);
    ASSERT_TRUE(entry);
    ItemGetPopBox* box = openFor(entry.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(textOf("ItemGetPopBox/BitmapLabel_num"), "0/" + std::to_string(needed));
    auto* bar = find<eng::ui::LoadingBar*>("ItemGetPopBox/ProgressBar_6");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0.f);
    // These widgets belong to the hero variant; the item test below expects Image_detail to be
    // hidden.
    for (const char* shown :
         {"Image_detail", "Image_progress_bg", "Image_job", "Image_zy", "BitmapLabel_num"})
        EXPECT_TRUE(isShown(std::string("ItemGetPopBox/") + shown)) << shown;
    EXPECT_EQ(textOf("ItemGetPopBox/frame_rolechip/Label_src_name"), hero->m_name);
    for (int i = 0; i < 4; ++i) {
        // The widget names count the skills from 1, the hero counts them from 0.
        const std::string slot = "ItemGetPopBox/Image_jineng" + std::to_string(i + 1);
        EXPECT_EQ(textOf(slot + "/Label_ming"), hero->getSkill(i)->m_name) << i;
        EXPECT_EQ(
            textOf(slot + "/Label_jiesuo"),
            "进阶到" + CommonUIS::getCharacterQualityName(CharacterItem::getSkillOpenQuality(i)) + "开启")
            << i;
    }
    // A bag change refreshes the entry of an item, but a hero card has to come through the same
    // notice unchanged.
    tellBagChanged();
    EXPECT_EQ(box->getEntry()->getItemMainType(), Kind::KroPlayerItemTypeHeroCard) << "a hero stays shown";
}

TEST_F(ItemGetPopBoxTest, FragmentBarsKeepAFirstPieceVisibleAndStopWhenFull) {
    struct Case {
        uint32_t held, needed, percent;
    };
    // The last argument, 5, is the least share a started bar shows: 1 of 30 is about 3 percent and
    // is raised to 5, while 0 of 10 stays at 0. 12 of 10 is capped at 100, and a need of 0 counts
    // as full instead of being divided by. In the last case held times 100 doesn't fit in 32 bits,
    // yet the answer must still be 100.
    const Case cases[] = {{3, 10, 30},   {1, 30, 5},  {0, 10, 0},
                          {12, 10, 100}, {5, 0, 100}, {4000000000u, 4000000000u, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(FragmentBar::percent(c.held, c.needed, 5), c.percent) << c.held << "/" << c.needed;
}

TEST_F(ItemGetPopBoxTest, AnItemIsShownWithItsCountAndFollowsTheBag) {
    hold(Kind::KroPlayerItemTypeItem, 201, 4);
    ItemGetPopBox* box = openFor(bag->getItemById(201, Kind::KroPlayerItemTypeItem));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(isShown("ItemGetPopBox/Image_detail"));
    EXPECT_EQ(box->getEntry()->m_count, 4u);
    // Sets the count to 6 and doesn't add to the 4 already held, as the check below shows.
    hold(Kind::KroPlayerItemTypeItem, 201, 6);
    // The popup works on its own copy, so the notice is what brings the new count to it.
    tellBagChanged();
    EXPECT_EQ(box->getEntry()->m_count, 6u);
    EXPECT_NE(box->getEntry(), bag->getItemById(201, Kind::KroPlayerItemTypeItem)) << "its own copy";
}

}  // namespace
