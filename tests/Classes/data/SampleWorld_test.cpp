// The sample world is one coherent game: every id one table gives another resolves.
#include <string>

#include "Classes/data/ActionCardUnlock.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/CRewardGroup.h"
#include "Classes/data/CRoleData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/CharacterStarData.h"
#include "Classes/data/EquipUpgradeData.h"
#include "Classes/data/Formation.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/NewhandGuideData.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/PveEvent.h"
#include "Classes/data/RelationShip.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/data/VipPrivilege.h"
#include "tests/Classes/data/DataFixture.h"

namespace datatest {
namespace {

// Every test starts from a freshly installed and loaded sample world, and the helpers follow ids
// from one table into the next. They report through gtest, so one run can list several broken
// references.
class SampleWorld : public DataTest {
  protected:
    void SetUp() override {
        // The base fixture comes first and the load last, because loadSourceDatas has to find the
        // sample tables already in place.
        DataTest::SetUp();
        installSampleWorld();
        GameSourceDatas::loadSourceDatas();
    }
    // The meaning of m_id depends on m_kind: kinds 0 to 4 each name a row in a different table, so
    // the same number can resolve for one kind and not for another.
    static bool rewardResolves(const CReward& r) {
        switch (r.m_kind) {
            case 0:
                return ItemData::getData(static_cast<int>(r.m_id)) != nullptr;
            case 1:
                return CEquipItemData::getEquipItemData(static_cast<int>(r.m_id)) != nullptr;
            case 2:
                return CCharacterFragmentData::getData(r.m_id) != nullptr;
            case 3:
                return CEquipFragmentData::getEquipFragmentData(static_cast<int>(r.m_id)) != nullptr;
            case 4:
                return CCharacterDataBase::getCharacterBase(static_cast<int>(r.m_id)) != nullptr;
            default:
                // Kinds 5 to 13 pass without any lookup, whatever their id; 14 and above count as
                // unresolved.
                return r.m_kind <= 13;
        }
    }
    // A failed ASSERT here leaves only this helper, so the calling test goes on to the next stage.
    // The trace puts the stage id on each failure, since the line alone would not tell which stage
    // broke.
    void expectStageResolves(const CChapterSection& s) {
        SCOPED_TRACE("stage " + std::to_string(s.m_id));
        CRewardGroup* g = CRewardGroup::getRewardGroup(s.m_rewardId);
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->m_rewards.empty());
        // The cast prints the kind as a number even where the field is a character-sized type.
        for (auto& r : g->m_rewards) EXPECT_TRUE(rewardResolves(*r)) << int(r->m_kind) << " " << r->m_id;
        EXPECT_NE(CDestinyCardGroup::getGroupCardByGroupId(static_cast<int>(s.m_cardGroupId)), nullptr);
        EXPECT_FALSE(s.m_battles.empty());
        for (auto& b : s.m_battles)
            for (unsigned e : b->m_enemies) {
                // Zeros may stand among the enemy ids of a battle and refer to no row.
                if (e == 0) continue;
                // Two steps are checked: the enemy id must give an enemy row, and that row's
                // m_heroId must give a base character. The ASSERT guards the dereference in the
                // second step.
                CCharacterDataBase* enemy = CCharacterDataBase::getEnemyData(static_cast<int>(e));
                ASSERT_NE(enemy, nullptr) << e;
                EXPECT_NE(CCharacterDataBase::getCharacterBase(static_cast<int>(enemy->m_heroId)), nullptr);
            }
        for (unsigned p : s.m_passIds) {
            // A pass id needs both a data row and a text that is not empty.
            EXPECT_NE(ChapterData::getPassData(p), nullptr) << p;
            EXPECT_NE(ChapterData::getPassDesc(p), "") << p;
        }
    }
};

TEST_F(SampleWorld, CampaignReferencesResolve) {
    // An ASSERT, because the unlock rows below index into this list.
    ASSERT_EQ(ChapterData::getChapters().size(), 3u);
    for (auto& c : ChapterData::getChapters()) {
        EXPECT_FALSE(c->m_sections[ChapterData::NormalList].empty());
        EXPECT_FALSE(c->m_sections[ChapterData::EliteList].empty());
        for (auto& list : c->m_sections)
            for (auto& s : list) {
                expectStageResolves(*s);
                // The kind stored in a stage must equal the one worked out from its id alone, so
                // renumbering a stage can break this even when all its references resolve.
                EXPECT_EQ(s->m_kind, ChapterData::getInstanceTypeById(s->m_id));
            }
    }
    // Trial sections get a lighter check than campaign stages: the reward group must exist and
    // battles must be present, but rewards, card groups and enemies are not followed.
    for (auto& t : ChapterData::getTrialSections()) {
        ASSERT_NE(CRewardGroup::getRewardGroup(t->m_rewardId), nullptr);
        EXPECT_FALSE(t->m_battles.empty());
    }
    for (auto& u : ActionCardUnlock::getDatas()) {
        // m_chapter is a position in the chapter list, not a chapter id. With three chapters it
        // may be 0 to 2; at() throws on anything higher and the test fails.
        ChapterData* c = ChapterData::getChapters().at(u->m_chapter).Get();
        // Sections count from zero, so in a chapter of 10 the last valid m_section is 9.
        EXPECT_LT(u->m_section, c->m_sectionCount);
        EXPECT_NE(CSkill::getSkill(static_cast<int>(u->m_cardId)), nullptr);
    }
    // Event rows point both at a campaign section and at the heroes who appear in it.
    for (auto& e : PveEvent::getDatas()) {
        EXPECT_NE(ChapterData::getSection(static_cast<int>(e->m_sectionId)), nullptr);
        for (auto& h : e->m_chars)
            EXPECT_NE(CCharacterDataBase::getCharacterBase(static_cast<int>(h.m_heroId)), nullptr);
    }
}

TEST_F(SampleWorld, HeroesEquipmentAndProgressionResolve) {
    ASSERT_GE(CCharacterDataBase::getAllRoles().size(), 24u);
    for (auto& h : CCharacterDataBase::getAllRoles()) {
        SCOPED_TRACE("hero " + std::to_string(h->m_heroId));
        // Looks up level 80 only, which lies beyond the 60 player levels checked further down.
        EXPECT_NE(CRoleData::getRoleLevelData(static_cast<unsigned>(h->m_role), 80), nullptr);
        for (unsigned s : h->m_skillIds) EXPECT_NE(CSkill::getSkill(static_cast<int>(s)), nullptr) << s;
        for (unsigned r : h->m_relationIds) EXPECT_NE(RelationShip::getRelationShipData(r), nullptr) << r;
        EXPECT_EQ(h->m_grades.size(), 16u);
        // Unlike enemy ids, a zero is not skipped here: every equipment id of each of the 16
        // grades must resolve.
        for (auto& g : h->m_grades)
            for (unsigned e : g->m_equipIds)
                EXPECT_NE(CEquipItemData::getEquipItemData(static_cast<int>(e)), nullptr);
        CCharacterFragmentData* f = CCharacterFragmentData::getDataByCharacterId(h->m_heroId);
        ASSERT_NE(f, nullptr);
        // The bag, the rewards and the hero screens find a hero's fragments by the hero's id.
        EXPECT_EQ(f->m_id, h->m_heroId);
        // The piece count can be reached through the fragment row or through the character table,
        // and both ways must give the same number.
        EXPECT_EQ(static_cast<int>(f->m_pieceCount),
                  CCharacterDataBase::getFragPieceCount(static_cast<int>(h->m_heroId)));
    }
    for (auto& e : CEquipItemData::getDatas()) {
        // Quality is the key into the upgrade table, so a new item quality needs an upgrade row
        // with a maximum level above zero.
        EXPECT_NE(EquipUpgradeData::getData(e->m_quality), nullptr) << e->m_id;
        EXPECT_GT(EquipUpgradeData::getEquipUpgradeMaxLevel(e->m_quality), 0u);
        // Zero means the item has no such skill.
        if (e->m_godSkillId) {
            EXPECT_NE(CSkill::getSkill(static_cast<int>(e->m_godSkillId)), nullptr);
        }
    }
    for (auto& f : CEquipFragmentData::getDatas()) {
        // Fragments share the id of the equipment they build, so a reward of kind 3 carries an
        // equipment id as well.
        EXPECT_EQ(f->m_id, f->m_equipId);
        EXPECT_NE(CEquipItemData::getEquipItemData(static_cast<int>(f->m_equipId)), nullptr);
    }
    EXPECT_EQ(PlayerLevelData::getDatas().size(), 60u);
    for (unsigned lv = 1; lv <= 60; ++lv) EXPECT_NE(PlayerLevelData::getData(lv), nullptr) << lv;
    // 1ull << 32 is 4294967296, one more than 32 bits can hold. The last level therefore fails the
    // test if experience is ever read or stored in a 32-bit field.
    EXPECT_GE(PlayerLevelData::getData(60)->m_exp, 1ull << 32);
    for (unsigned v = 0; v <= 15; ++v) EXPECT_NE(VipPrivilege::getData(v), nullptr) << v;
    for (unsigned s = 0; s <= 5; ++s) EXPECT_NE(CharacterStarData::getData(s), nullptr) << s;
    // Slots may use up all the shared points but not exceed them.
    for (auto& l : Formation::getDatas()) EXPECT_LE(l->m_slotCount, Formation::getPoints().size());
}

TEST_F(SampleWorld, EveryViewIdHasAFeatureRowAndGuidesHaveTexts) {
    // Counts rows in the container instead of calling getData, which hands back a row with blank
    // texts for an id that is absent and so would hide a gap.
    for (unsigned v = 1; v <= 23; ++v) EXPECT_EQ(ViewOpenData::getDatas().count(v), 1u) << v;
    for (unsigned v : {51u, 52u, 53u, 101u, 102u, 103u, 104u, 105u, 107u, 108u})
        EXPECT_EQ(ViewOpenData::getDatas().count(v), 1u) << v;
    // The list is fixed by hand: a guide added to the table is not checked until its id is added
    // here.
    for (unsigned g :
         {33u, 2u,  4u,  3u,  6u,  200u, 10u, 8u,  201u, 5u,  202u, 7u,  203u, 9u,  204u, 205u, 25u, 23u,
          13u, 11u, 12u, 14u, 15u, 29u,  30u, 16u, 34u,  36u, 21u,  17u, 19u,  35u, 18u,  20u,  28u}) {
        NewhandGuideData* d = NewhandGuideData::getData(g);
        ASSERT_NE(d, nullptr) << g;
        EXPECT_FALSE(d->m_steps.empty());
    }
}

}  // namespace
}  // namespace datatest
