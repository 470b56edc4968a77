// Hero records into roster entries, a recorded opponent into a fighter, and the handler's copy of
// the god-weapon levels into the roster.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "tests/Classes/app/model/RosterFixture.h"

namespace {

using rostertest::RosterTest;
using Record = tw::Ref<tw::Kro::KroPlayerCharacter>;

Record heroRecord(uint32_t id) {
    Record r(new tw::Kro::KroPlayerCharacter());
    r->characterId = id;
    r->level = 12;
    r->grade = 1;
    r->star = 2;
    r->exp = 30;
    r->expMax = 900;
    r->godWeaponLevel = 4;
    for (int i = 0; i < 4; ++i) r->skillLevels[i] = static_cast<uint16_t>(i + 1);
    const uint32_t slots[6] = {103, 102, 104, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        r->equipment[i].equipId = slots[i];
        r->equipment[i].equipParam = i == 2 ? 0 : 7000 + static_cast<uint32_t>(i);
        r->equipment[i].upgradeValue = 99;
        r->equipment[i].enchantGrade = 0x103;  // the level's low byte is the enchant level
        r->equipment[i].enchantExp = 40 + static_cast<uint32_t>(i);
    }
    return r;
}

TEST_F(RosterTest, HeroRecordMakesAndUpdatesAnEntry) {
    EXPECT_EQ(KroNetworkUitls::createCharacterItem(heroRecord(99)), nullptr);  // no definition
    EXPECT_EQ(KroNetworkUitls::createCharacterItem(nullptr), nullptr);

    tw::Ref<CharacterItem> e = KroNetworkUitls::createCharacterItem(heroRecord(3));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isHas());
    EXPECT_EQ(e->m_summonCost, 36u);
    EXPECT_EQ(e->m_level, 12u);
    EXPECT_EQ(e->m_grade, 1u);
    EXPECT_EQ(e->m_experience, 30u);
    EXPECT_EQ(e->m_nextExperience, 900u);
    EXPECT_EQ(e->m_godWeaponId, 4);
    EXPECT_EQ(std::vector<int>(e->m_skillLevels, e->m_skillLevels + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(e->m_gradeEquipIds[0], 103u);
    EXPECT_EQ(e->m_equipIds[0], 7000);
    EXPECT_EQ(e->m_equipIds[2], 0);
    EXPECT_EQ(e->m_equipLevels[1], 0x103);
    // Slot 2 is empty and still shows the piece it takes.
    ASSERT_NE(e->m_wornItems[2], nullptr);
    EXPECT_EQ(e->m_wornItems[2]->getItemId(), 104u);
    EXPECT_EQ(e->m_wornItems[2]->m_count, 0u);
    EXPECT_EQ(e->m_wornItems[0]->m_count, 1u);
    EXPECT_EQ(e->m_wornItems[1]->getItem()->m_enchantLevel, 3);
    EXPECT_EQ(e->m_wornItems[1]->getItem()->m_enchantExp, 41u);
    // A slot whose piece has no definition stays without entry.
    EXPECT_EQ(e->m_wornItems[3], nullptr);

    // A grade rise changes slot 0's piece: the same entry object, a new definition; taking the
    // piece off empties it.
    ItemValue* slot0 = e->m_wornItems[0].Get();
    ItemBase* oldPiece = slot0->getItem();
    Record risen = heroRecord(3);
    risen->grade = 2;
    risen->equipment[0].equipId = 101;
    risen->equipment[0].equipParam = 0;
    KroNetworkUitls::updateCharacterItem(e.Get(), risen);
    EXPECT_EQ(e->m_wornItems[0].Get(), slot0);
    EXPECT_EQ(slot0->getItemId(), 101u);
    EXPECT_NE(slot0->getItem(), oldPiece);
    EXPECT_EQ(slot0->m_count, 0u);
    // The same piece keeps its definition; an id without definition keeps the older one.
    ItemBase* piece1 = e->m_wornItems[1]->getItem();
    risen->equipment[1].enchantExp = 77;
    risen->equipment[2].equipId = 555;
    risen->equipment[2].equipParam = 1;
    KroNetworkUitls::updateCharacterItem(e.Get(), risen);
    EXPECT_EQ(e->m_wornItems[1]->getItem(), piece1);
    EXPECT_EQ(piece1->m_enchantExp, 77u);
    EXPECT_EQ(e->m_wornItems[2]->getItemId(), 104u);
    EXPECT_EQ(e->m_wornItems[2]->m_count, 1u);
    EXPECT_EQ(e->m_gradeEquipIds[2], 555u);

    // A clone is a copy with its own worn entries.
    tw::Ref<CharacterItem> c = e->clone();
    EXPECT_EQ(c->m_summonCost, 36u);
    EXPECT_EQ(c->m_level, 12u);
    ASSERT_NE(c->m_wornItems[1], nullptr);
    EXPECT_NE(c->m_wornItems[1], e->m_wornItems[1]);
    EXPECT_EQ(c->m_wornItems[1]->getItemId(), 102u);
}

TEST_F(RosterTest, UpdateListTakesThePlayerRecordsItHas) {
    shell.info.characters.push_back(heroRecord(2));
    Characters::List list = {roster->getCharacter(2), roster->getCharacter(4)};
    KroNetworkUitls::updateCharacterList(list);
    EXPECT_EQ(list[0]->m_level, 12u);
    EXPECT_EQ(list[1]->m_star, -1);
}

TEST_F(RosterTest, RecordedOpponentIsAFighterAtFullHitPoints) {
    tw::Ref<tw::Kro::KroPvpDefCharacter> d(new tw::Kro::KroPvpDefCharacter());
    d->heroId = 4;
    d->level = 10;
    d->grade = 2;
    d->star = 1;
    d->side = 1;
    d->extraValue = 8;
    d->hp = 5;
    for (int i = 0; i < 6; ++i) {
        d->equipIds[i] = 100u + static_cast<uint32_t>(i);
        d->equipLevels[i] = static_cast<uint32_t>(i);
    }
    d->skillLevels[3] = 9;
    EXPECT_EQ(KroNetworkUitls::createByDefCharacter(nullptr), nullptr);
    tw::Ref<CharacterItem> f = KroNetworkUitls::createByDefCharacter(d.Get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_level, 10u);
    EXPECT_EQ(f->m_grade, 2u);
    EXPECT_EQ(f->m_star, 1);
    EXPECT_EQ(f->m_godWeaponId, 8);
    EXPECT_TRUE(f->m_bAssist);  // the record's second team list
    EXPECT_EQ(f->m_equipIds[5], 105);
    EXPECT_EQ(f->m_equipLevels[4], 4);
    EXPECT_EQ(f->m_skillLevels[3], 9);
    for (const auto& w : f->m_wornItems) EXPECT_EQ(w, nullptr);
    EXPECT_GT(f->getCurHp(), 5);
    EXPECT_EQ(f->getCurHp(), f->getHp(CCharacterData::RGN_BATTLE));
    d->side = 0;
    d->heroId = 99;
    EXPECT_EQ(KroNetworkUitls::createByDefCharacter(d.Get()), nullptr);
}

TEST_F(RosterTest, GodWeaponLevelsReachTheRosterUpToTheFirstChangedHero) {
    KroNetworkHandler handler;
    // Heroes 1, 2 and 4 are in the roster as the records say except hero 2's level; 99 has none.
    std::vector<Record> records;
    for (uint32_t id : {1u, 99u, 2u, 4u}) {
        Record r = heroRecord(id);
        r->godWeaponLevel = 10 + id;
        records.push_back(r);
        handler.getKroPlayerInfo()->characters.push_back(r);
        if (CharacterItem* e = roster->getCharacter(id)) {
            e->m_level = r->level;
            e->m_grade = r->grade;
            e->m_star = static_cast<int>(r->star);
        }
    }
    roster->getCharacter(2)->m_level = 11;
    tw::Kro::KroNetworkServiceEvent event;
    handler.onResCharacterProUpdate(event);
    EXPECT_EQ(roster->getCharacter(1)->m_godWeaponId, 11);
    EXPECT_EQ(roster->getCharacter(2)->m_godWeaponId, 12);  // copied, then the walk ends
    EXPECT_EQ(roster->getCharacter(4)->m_godWeaponId, 0);

    Characters::destroy();  // nothing to walk without a roster
    handler.onResCharacterProUpdate(event);
}

}  // namespace
