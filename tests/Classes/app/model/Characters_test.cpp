// The roster over small tables: the hero screens' questions, the display order and the two ways
// of sorting it, the red-dot flag, and what the bus tells the roster.
#include "Classes/app/model/Characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "tests/Classes/app/model/RosterFixture.h"

namespace {

using rostertest::RosterTest;

std::vector<uint32_t> idsOf(const Characters::List& list) {
    std::vector<uint32_t> ids;
    for (const auto& e : list) ids.push_back(e->m_heroId);
    return ids;
}

TEST_F(RosterTest, HoldsThePlayableHeroesInTableOrderNoneOwned) {
    EXPECT_EQ(Characters::getInstance(), roster);
    EXPECT_EQ(idsOf(roster->getEntries()), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    for (const auto& e : roster->getEntries()) EXPECT_FALSE(e->isHas()) << e->m_heroId;
    EXPECT_EQ(roster->getCharacterByIndex(6), nullptr);
    EXPECT_EQ(roster->getCharacterByIndex(-1), nullptr);
    EXPECT_EQ(roster->getCharacter(7), nullptr);

    owned(2, 10, 0, 1);
    owned(5, 10, 0, 0);  // below its initial star 1: not owned
    Characters::List list;
    roster->getHasCharacters(list, -2);
    EXPECT_EQ(idsOf(list), (std::vector<uint32_t>{2}));
    EXPECT_EQ(roster->getHasCharacter(5), nullptr);
    roster->getCharacters(list, 1);
    EXPECT_EQ(idsOf(list), (std::vector<uint32_t>{1, 5}));
    roster->getHasCharacters(list, 4);
    EXPECT_TRUE(list.empty());
    roster->fliterItems(list, [](CharacterItem* e) { return e->m_heroId % 2 == 0; });
    roster->fliterItems(list, [](CharacterItem* e) { return e->m_heroId == 1; });
    EXPECT_EQ(idsOf(list), (std::vector<uint32_t>{2, 4, 6, 1}));
}

TEST_F(RosterTest, SummonCostAndTheFragmentRules) {
    // The first term of the summon cost looks up the star before 0, which has no row: 10.
    EXPECT_EQ(hero(1)->m_summonCost, 10u);
    EXPECT_EQ(hero(2)->m_summonCost, 18u);
    EXPECT_EQ(hero(3)->m_summonCost, 36u);

    struct Case {
        uint32_t hero;
        int star;
        uint32_t fragments;
        bool summon;
        bool upStar;
    } cases[] = {
        {2, -1, 17, false, false},
        {2, -1, 18, true, true},
        // Star 0 but below the initial star 1: the star row's 8 fragments, not the summon cost.
        {2, 0, 8, true, true},
        {2, 0, 7, false, false},
        {2, 1, 18, false, true},  // owned: no summon, the star row of star 1
        {2, 1, 17, false, false},
        {2, 4, 999, false, false},  // full star
        {1, 5, 10, false, false},   // past the table, full star anyway
    };
    for (const Case& c : cases) {
        CharacterItem* h = hero(c.hero);
        h->m_star = c.star;
        setFragments(c.hero, c.fragments);
        EXPECT_EQ(h->isCanSummon(), c.summon) << c.hero << " star " << c.star << " n " << c.fragments;
        EXPECT_EQ(h->isCanUpgradeStar(), c.upStar) << c.hero << " star " << c.star << " n " << c.fragments;
    }
    // No fragment is never enough, even when nothing is asked.
    hero(1)->m_star = -1;
    hero(1)->m_summonCost = 0;
    setFragments(1, 0);
    EXPECT_FALSE(hero(1)->isCanSummon());

    EXPECT_EQ(CharacterItem::getCharacterUpgradeStarCost(2), 30000u);
    EXPECT_EQ(CharacterItem::getCharacterUpgradeStarCost(9), 0u);
    hero(4)->m_star = 3;
    EXPECT_EQ(hero(4)->getNextFragmentCount(), 60u);
    hero(4)->m_star = 7;
    EXPECT_EQ(hero(4)->getNextFragmentCount(), 10u);
}

TEST_F(RosterTest, DisplayOrder) {
    struct Side {
        int star;
        unsigned level, grade;
        uint32_t fragments;
    };
    struct Case {
        const char* what;
        Side a, b;
        bool tie;
        bool before;
    } cases[] = {
        {"both summonable: the tie answer", {-1, 1, 0, 50}, {-1, 1, 0, 10}, true, true},
        {"both summonable: the tie answer (false)", {-1, 1, 0, 50}, {-1, 1, 0, 10}, false, false},
        {"summonable before an owned level 90", {-1, 1, 0, 10}, {3, 90, 9, 0}, false, true},
        {"owned level 90 after a summonable", {3, 90, 9, 0}, {-1, 1, 0, 10}, true, false},
        {"owned before not owned", {0, 1, 0, 0}, {-1, 1, 0, 9}, false, true},
        {"not owned: more fragments first", {-1, 1, 0, 9}, {-1, 1, 0, 3}, false, true},
        {"not owned: fewer fragments after", {-1, 1, 0, 3}, {-1, 1, 0, 9}, true, false},
        {"not owned: equal counts tie", {-1, 1, 0, 3}, {-1, 1, 0, 3}, true, true},
        {"owned: higher level", {0, 31, 0, 0}, {3, 30, 9, 0}, false, true},
        {"owned level 30: grade 5 before grade 4", {0, 30, 5, 0}, {3, 30, 4, 0}, false, true},
        {"owned level 30: grade 4 after grade 5", {3, 30, 4, 0}, {0, 30, 5, 0}, true, false},
        {"owned: higher star", {2, 30, 5, 0}, {1, 30, 5, 0}, false, true},
        {"owned: equal in all three", {2, 30, 5, 0}, {2, 30, 5, 0}, true, true},
        {"owned: equal in all three (false)", {2, 30, 5, 0}, {2, 30, 5, 0}, false, false},
    };
    for (const Case& c : cases) {
        CharacterItem* a = hero(1);
        CharacterItem* b = hero(4);  // both of initial star 0, summon cost 10
        for (auto [h, s] : {std::pair<CharacterItem*, Side>{a, c.a}, {b, c.b}}) {
            h->m_star = s.star;
            h->m_level = s.level;
            h->m_grade = s.grade;
            setFragments(h->m_heroId, s.fragments);
        }
        EXPECT_EQ(a->compare(b, c.tie), c.before) << c.what;
    }
}

// Random progress for the roster: owned or not, levels, grades and stars from small ranges so
// that ties are common, fragment counts around the thresholds.
// The fragment count belongs to the hero id: copies of a hero share it, so it changes only when
// asked (when no other entry would move with it).
void randomise(std::mt19937& rng, CharacterItem* h, bool fragments = true) {
    std::uniform_int_distribution<int> pick(0, 99);
    h->m_star = pick(rng) < 40 ? -1 : pick(rng) % 4;
    h->m_level = 1 + static_cast<unsigned>(pick(rng) % 3);
    h->m_grade = static_cast<unsigned>(pick(rng) % 3);
    ItemValue* f = BagItems::getInstance()->getCharFragmentFromBag(h->m_heroId);
    if (f && fragments) f->m_count = static_cast<uint32_t>(pick(rng) % 40);
}

TEST_F(RosterTest, SortAndPlacingOneEntryGiveTheStableFullOrder) {
    // Many entries: several copies of each hero definition (only the progress matters to the order).
    std::mt19937 rng(20261227);
    auto stableOrder = [](Characters::List list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const tw::Ref<CharacterItem>& a, const tw::Ref<CharacterItem>& b) {
                             return a->compare(b.Get(), false);
                         });
        return list;
    };
    for (int round = 0; round < 40; ++round) {
        Characters::destroy();
        BagItems::destroy();
        bag = BagItems::getInstance();
        roster = Characters::create();
        // Copies share their hero's fragment entry, so fragment ties are frequent too.
        const size_t extra = static_cast<size_t>(round % 7) * 4;
        for (size_t i = 0; i < extra; ++i)
            roster->addCharacter(roster->getCharacterByIndex(static_cast<int>(i % 6))->clone().Get());
        for (const auto& e : roster->getEntries()) randomise(rng, e.Get());
        const Characters::List before = roster->getEntries();
        roster->sort();
        ASSERT_EQ(roster->getEntries(), stableOrder(before)) << "round " << round;
        // Change one entry, or add a new one, and place it: the same as sorting the whole roster.
        for (int step = 0; step < 20; ++step) {
            const Characters::List& entries = roster->getEntries();
            CharacterItem* moved = nullptr;
            Characters::List expected;
            if (step % 5 == 4) {
                tw::Ref<CharacterItem> fresh = entries[0]->clone();
                randomise(rng, fresh.Get(), false);
                expected = entries;
                expected.push_back(fresh);
                expected = stableOrder(expected);
                roster->sortChar(fresh.Get());
                moved = fresh.Get();
            } else {
                moved = entries[std::uniform_int_distribution<size_t>(0, entries.size() - 1)(rng)].Get();
                const auto same = std::count_if(entries.begin(), entries.end(), [moved](const auto& e) {
                    return e->m_heroId == moved->m_heroId;
                });
                randomise(rng, moved, same == 1);
                expected = stableOrder(entries);
                roster->sortChar(moved);
            }
            ASSERT_EQ(idsOf(roster->getEntries()), idsOf(expected)) << "round " << round << " step " << step;
            ASSERT_EQ(roster->getEntries(), expected) << "round " << round << " step " << step;
        }
    }
}

TEST_F(RosterTest, OneEntryRosterStaysAsItIs) {
    roster = new Characters();  // replaces the filled one
    tw::Ref<CharacterItem> only = CharacterItem::create();
    ASSERT_TRUE(only->init(CCharacterData::getCharacterBase(3)));
    roster->addCharacter(only.Get());
    roster->sort();
    roster->sortChar(only.Get());
    ASSERT_EQ(roster->getEntries().size(), 1u);
    EXPECT_EQ(roster->getEntries()[0], only);
}

TEST_F(RosterTest, SkillRules) {
    struct Case {
        int level, skill, limit;
    } limits[] = {{30, 3, 0}, {30, 2, 10}, {30, 1, 30}, {30, 0, 30}, {45, 3, 5}, {10, 2, 0}};
    for (const Case& c : limits)
        EXPECT_EQ(CharacterItem::getSkillUpgradeLimitLv(c.level, c.skill), c.limit)
            << c.level << "/" << c.skill;
    EXPECT_FALSE(CharacterItem::checkSkillOpen(2, 3));
    EXPECT_TRUE(CharacterItem::checkSkillOpen(3, 3));
    EXPECT_EQ(CharacterItem::getSkillUpgradeCost(2, 2), 400u);
    EXPECT_EQ(CharacterItem::getSkillUpgradeCost(3, 9), 0u);  // no row
    EXPECT_EQ(CharacterItem::getSkillUpgradeCost(4, 1), 0u);

    // Skill 0 is open at every grade; its limit is the hero's level; a skill point is needed.
    CharacterItem* h = owned(1, 5, 0, 0);
    h->m_skillLevels[0] = 4;
    player->m_skillPoints = 1;
    EXPECT_TRUE(h->isCanUpgradeSkill());
    h->m_skillLevels[0] = 5;
    h->m_skillLevels[1] = 5;  // skill 1 closed at grade 0 anyway
    EXPECT_FALSE(h->isCanUpgradeSkill());
    h->m_skillLevels[0] = 0;
    player->m_skillPoints = 0;
    EXPECT_FALSE(h->isCanUpgradeSkill());
}

TEST_F(RosterTest, ExperienceRaisesTheLevelUpToTheCap) {
    // Cap 30 at team level 20; job 1 asks levelExp(k) to pass level k.
    struct Case {
        const char* what;
        unsigned level, exp, next, added;
        unsigned wantLevel, wantExp, wantNext;
    } cases[] = {
        {"below the next level", 5, 10, 600, 100, 5, 110, 600},
        {"one level", 5, 0, 600, 650, 6, 50, rostertest::levelExp(6)},
        {"three levels", 5, 0, 600, 600 + 700 + 800 + 1, 8, 1, rostertest::levelExp(8)},
        {"at the cap with full experience: kept, cut to the requirement", 30, 3100, 3100, 5000, 30,
         rostertest::levelExp(30), rostertest::levelExp(30)},
        {"runs into the cap", 29, 0, 3000, 100000, 30, rostertest::levelExp(30), rostertest::levelExp(30)},
        {"above the cap: only cut", 35, 0, 50, 500, 35, 50, 50},
    };
    for (const Case& c : cases) {
        tw::Ref<CCharacterData> f = CCharacterData::create();
        f->cloneBase(CCharacterData::getCharacterBase(1));
        f->m_level = c.level;
        f->m_experience = c.exp;
        f->m_nextExperience = c.next;
        CharacterItem::upgrade(f.Get(), c.added);
        EXPECT_EQ(f->m_level, c.wantLevel) << c.what;
        EXPECT_EQ(f->m_experience, c.wantExp) << c.what;
        EXPECT_EQ(f->m_nextExperience, c.wantNext) << c.what;
    }
    tw::Ref<CCharacterData> f = CCharacterData::create();
    f->m_level = 30;
    f->m_experience = f->m_nextExperience = 7;
    EXPECT_TRUE(CharacterItem::isMaxExp(f.Get()));
    f->m_experience = 6;
    EXPECT_FALSE(CharacterItem::isMaxExp(f.Get()));
}

TEST_F(RosterTest, EquipmentQuestions) {
    tw::Ref<tw::Kro::KroPlayerCharacter> record(new tw::Kro::KroPlayerCharacter());
    record->characterId = 1;
    record->level = 11;
    record->star = 0;
    record->equipment[0].equipId = 101;  // needs level 12
    record->equipment[1].equipId = 102;
    record->equipment[1].equipParam = 555;  // worn
    CharacterItem* h = hero(1);
    KroNetworkUitls::updateCharacterItem(h, record);
    EXPECT_FALSE(h->isFullEquip());
    EXPECT_FALSE(h->checkCanEquip(0));  // the bag has none
    setHeld(tw::Kro::KroPlayerItemTypeEquipment, 101, 1);
    EXPECT_FALSE(h->checkCanEquip(0));  // level 11 < 12
    h->m_level = 12;
    EXPECT_TRUE(h->checkCanEquip(0));
    EXPECT_TRUE(h->isHasCanEquip());
    EXPECT_FALSE(h->checkCanEquip(1));  // worn already
    EXPECT_FALSE(h->checkCanEquip(2));  // no entry
    EXPECT_FALSE(h->checkCanEquip(6));

    // A piece the bag can forge from fragments counts as well.
    record->equipment[0].equipId = 103;
    KroNetworkUitls::updateCharacterItem(h, record);
    EXPECT_FALSE(h->checkCanEquip(0));
    setHeld(tw::Kro::KroPlayerItemTypeEquipmentFragment, 103, 5);
    EXPECT_TRUE(h->checkCanEquip(0));

    for (int slot = 0; slot < 6; ++slot) {
        record->equipment[slot].equipId = 102;
        record->equipment[slot].equipParam = 1;
    }
    KroNetworkUitls::updateCharacterItem(h, record);
    EXPECT_TRUE(h->isFullEquip());
    EXPECT_TRUE(h->isCanUpgradeGrade());
    h->m_grade = 3;
    EXPECT_TRUE(h->isFullGrade());
    EXPECT_FALSE(h->isCanUpgradeGrade());
}

TEST_F(RosterTest, RedDotFlag) {
    roster->checkHasItemToEquip();
    EXPECT_FALSE(roster->hasWork());
    // A hero not owned whose fragments reach its summon cost, while no owned hero can do anything.
    setFragments(3, 36);
    roster->checkHasItemToEquip();
    EXPECT_TRUE(roster->hasWork());
    setFragments(3, 35);
    roster->checkHasItemToEquip();
    EXPECT_FALSE(roster->hasWork());
    // An owned hero with a skill below its limit and a skill point.
    owned(4, 5, 0, 0);
    player->m_skillPoints = 1;
    roster->checkHasItemToEquip();
    EXPECT_TRUE(roster->hasWork());
}

TEST_F(RosterTest, BusRebuildsUpdatesAndPlaces) {
    bus.dispatchListener(kUpdateCharChanged);  // a plain 10001 says nothing of what changed
    apptest::BusRecorder rec(bus, {kUpdateCharChanged, kUpdateRedDot});
    // 127: copies of the changed heroes; a hero without definition is skipped.
    tw::Kro::KroCharacterUpdateEvent update;
    tw::Kro::KroPlayerCharacter a;
    a.characterId = 5;
    a.level = 20;
    a.star = 1;
    tw::Kro::KroPlayerCharacter unknown;
    unknown.characterId = 99;
    unknown.level = 50;
    update.characters = {a, unknown};
    UpdateTypeNetworkEventHandValue e(update.type, &update);
    bus.dispatchListener(e);
    EXPECT_EQ(roster->getEntries().size(), 6u);
    EXPECT_EQ(roster->getCharacterByIndex(0)->m_heroId, 5u);
    EXPECT_EQ(roster->getCharacterByIndex(0)->m_level, 20u);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10001:3:0", "10024"}));

    // 10001 kind 1: the hero whose fragments changed moves to its place.
    rec.events.clear();
    setFragments(6, 7);
    UpdateListenerEventChar frag(UpdateListenerEventChar::KindHeroFragment, 6);
    bus.dispatchListener(frag);
    EXPECT_EQ(idsOf(roster->getEntries()), (std::vector<uint32_t>{5, 6, 1, 2, 3, 4}));

    // 10002: the player record's hero list.
    rec.events.clear();
    tw::Kro::KroPlayerInfo* info = &shell.info;
    for (uint32_t id : {2u, 3u}) {
        tw::Ref<tw::Kro::KroPlayerCharacter> r(new tw::Kro::KroPlayerCharacter());
        r->characterId = id;
        r->level = 10 + id;
        r->star = 2;
        info->characters.push_back(r);
    }
    bus.dispatchListener(kUpdateRebuildRoster);
    EXPECT_EQ(idsOf(roster->getEntries()), (std::vector<uint32_t>{5, 3, 2, 6, 1, 4}));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"10001:3:0", "10024"}));
}

}  // namespace
