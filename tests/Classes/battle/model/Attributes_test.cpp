// Attribute getters with every part, relationships and fight power.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "BattleFixture.h"
#include "framework/core/Log.h"

namespace {

// A player's record or an opponent's battle data, as the application would adapt it.
class TestFormation : public FormationData {
  public:
    // The index is the attribute number, so a test can set a bonus only for attributes 0 to 4;
    // getFormationBonus answers 0 for the rest.
    int bonus[5] = {0, 0, 0, 0, 0};
    std::vector<unsigned> heroes;
    std::map<unsigned, int> stars;
    std::vector<tw::Ref<CCharacterData>> owned;

    int getFormationBonus(int attr) const override { return attr >= 0 && attr < 5 ? bonus[attr] : 0; }
    bool isInRelationShip(unsigned heroId) const override {
        for (unsigned h : heroes)
            if (h == heroId) return true;
        return false;
    }
    size_t getFormationSize() const override { return heroes.size(); }
    // There is no range check here: i must be below getFormationSize().
    unsigned getFormationHeroId(size_t i) const override { return heroes[i]; }
    // A hero without an entry in stars gives false and leaves star as the caller had it, so a test
    // that relies on a formation star must fill the map.
    bool getFormationStar(unsigned heroId, int& star) const override {
        auto it = stars.find(heroId);
        if (it == stars.end()) return false;
        star = it->second;
        return true;
    }
    const CCharacterData* getHasCharacter(unsigned heroId) const override {
        for (const tw::Ref<CCharacterData>& c : owned)
            if (c->m_heroId == heroId) return c.Get();
        return nullptr;
    }
    // A job of -2 takes each owned fighter, and another value only those of that job class.
    // Matches are appended to out, which is not cleared first.
    void getHasCharacters(std::vector<const CCharacterData*>& out, int job) const override {
        for (const tw::Ref<CCharacterData>& c : owned)
            if (job == -2 || c->m_jobClass == static_cast<unsigned>(job)) out.push_back(c.Get());
    }
};

// Shared by the whole file, so a test clears it before it installs CaptureSink.
std::vector<std::string> s_lines;
void CaptureSink(int, const char*, const char* text) { s_lines.push_back(text); }

class Attributes : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        hero = addHero(1);
        addHero(2);
        addHero(3);
    }
    // Points at the row of hero 1, renewed by each SetUp. Tests write growth and relationship ids
    // through it, and fighters of hero 1 are expected to show them.
    CCharacterDataBase* hero = nullptr;
};

// The flat parts are summed first, then the percentages are applied together, then the chance card
// on the rounded result. The numbers are chosen so that a part left out, counted twice or applied
// in another order changes the outcome.
TEST_F(Attributes, EveryPartInItsOrder) {
    levelRow(1)->m_attrs[ProPhyAttack] = 100;
    const_cast<CCharacterGradeData*>(tables.getRoleGradeData(1, 0))->m_attrs[ProPhyAttack] = 20;
    hero->m_attrs[ProPhyAttack] = 10;  // growth: 10 x star factor 100 x level 1 / 100
    tw::Ref<CEquipItemData> item(new CEquipItemData());
    item->m_id = 60;
    item->m_baseAttrs[ProPhyAttack] = 5;
    item->m_growAttrs[ProPhyAttack] = 2;
    tables.m_equips.push_back(item);
    tw::Ref<CEquipItemData> god(new CEquipItemData());
    god->m_id = 61;
    god->m_baseAttrs[ProPhyAttack] = 7;
    god->m_growAttrs[ProPhyAttack] = 1000;  // not counted for the god weapon
    tables.m_equips.push_back(god);
    // Of these three effects the first adds 30 to the flat sum and the second 1000 to the
    // percentage. The 999 differs in its second field and must stay out of the total.
    addSkill(100, 1, 0, {{11, 0, 0, 0, 3, 30}, {11, 0, 0, 0, 2, 1000}, {11, 1, 0, 0, 3, 999}});
    // The mate holds this skill, not f, yet its 40 belongs in f's sum because both stand in f's
    // team.
    addSkill(101, 1, 9, {{11, 0, 0, 0, 3, 40}});

    tw::Ref<CCharacterData> f = fighter(1);
    f->m_level = 1;
    f->m_star = 1;
    f->m_skillIds[0] = 100;
    f->m_equipIds[2] = 60;
    f->m_equipLevels[2] = 3;
    f->m_godWeaponId = 61;
    tw::Ref<CCharacterData> mate = fighter(2);
    mate->m_skillIds[0] = 101;
    CCharacterData::Team team = {f, mate};
    f->m_team = &team;
    f->appendBuff(effect({11, 0, 0, 1, 0, 6}).Get());
    f->appendBuff(effect({11, 0, 0, 1, 1, 500}).Get());
    // (100 + 20 + 10 + 5 + 2 x 3 + 7 + 30 + 40 + 6) x 11500 / 10000
    EXPECT_EQ(224 * 11500 / 10000, f->getPhyAttack(0));
    // 224 x 11500 / 10000 is 257.6, cut to 257. The factor is 10000 plus 1000 from the passive and
    // 500 from the buff.
    EXPECT_EQ(224 * 11500 / 10000, f->m_attrs[ProPhyAttack]) << "the getter keeps its result";
    // Base 5 plus 2 for each of 3 equipment levels gives 11; the god weapon's 7 is not part of
    // this figure although the attack getter counts it.
    EXPECT_EQ(11, f->getProEquipAddition(ProPhyAttack));
    EXPECT_EQ(0, f->getProEquipAddition(13));
    f->setChanceBuff(new ChanceCardBuff(1, 500));
    // The chance card works on the value already cut to 257, giving 269. Multiplying 224 by both
    // factors before cutting would give 270, so the two divisions must stay separate.
    EXPECT_EQ(257 * 10500 / 10000, f->getPhyAttack(0));
    EXPECT_EQ(0, f->getPhyDef(0)) << "an attack chance card leaves defence alone";
    // Selector 1 adds the formation's flat bonus of the player's record.
    tw::Ref<TestFormation> player(new TestFormation());
    player->bonus[ProPhyAttack] = 100;
    f->m_playerData = player.Get();
    // Selector 0 ignores the record that was just attached, so the result is still 269.
    EXPECT_EQ(269, f->getPhyAttack(0));
    // The bonus of 100 joins the flat sum before the percentages: 324 becomes 372, and the chance
    // card makes that 390.
    EXPECT_EQ((324 * 11500 / 10000) * 10500 / 10000, f->getPhyAttack(1));
}

// Fighters are made anew for every battle and take the rows resolved for an earlier fighter of
// the same keys: each must still read the rows of its own keys, in the tables in use now.
TEST_F(Attributes, ANewFighterReadsTheRowsOfItsOwnKeysInTheTablesInUse) {
    levelRow(0)->m_attrs[ProHp] = 1000;
    levelRow(1)->m_attrs[ProHp] = 2000;
    const_cast<CCharacterGradeData*>(tables.getRoleGradeData(1, 3))->m_attrs[ProHp] = 30;
    const_cast<CCharacterGradeData*>(tables.getRoleGradeData(2, 0))->m_attrs[ProHp] = 7;
    tw::Ref<CEquipItemData> item(new CEquipItemData());
    item->m_id = 60;
    item->m_baseAttrs[ProHp] = 5;
    tables.m_equips.push_back(item);
    addSkill(100, 1, 0, {{EffectAttrHp, 0, 0, 0, 3, 400}});
    // The rows above were written straight into the tables, so the change is announced before a
    // fighter reads them.
    BattleTables::tablesChanged();
    // The same rows but a level-0 row of its own.
    MemoryBattleTables other = tables;
    tw::Ref<CRoleData> role(new CRoleData());
    role->m_roleId = kRole;
    // The position in m_levels is the level: 3000 answers for level 0 and 4000 for level 1.
    for (int hp : {3000, 4000}) {
        tw::Ref<CRoleLevelData> row(new CRoleLevelData());
        row->m_attrs[ProHp] = hp;
        role->m_levels.push_back(row);
    }
    // The copy gets a whole role list of its own instead of edited rows, so the first tables still
    // answer 1000 when the last case returns to them.
    other.m_roles = {role};
    // The order of the cases matters. Each differs from an earlier one in a key or in the tables,
    // so a row wrongly taken over shows as the other case's hit points: grade 3, for example, must
    // give 1000 + 30 and not 1000.
    struct Case {
        const char* what;
        unsigned heroId;
        int level, grade, equip, skill;
        const BattleTables* in;
        int hp;
    } cases[] = {
        {"first", 1, 0, 0, 0, 0, &tables, 1000},
        {"the same keys", 1, 0, 0, 0, 0, &tables, 1000},
        {"another level", 1, 1, 0, 0, 0, &tables, 2000},
        {"another grade", 1, 0, 3, 0, 0, &tables, 1030},
        {"an equipment", 1, 0, 0, 60, 0, &tables, 1005},
        {"a skill", 1, 0, 0, 0, 100, &tables, 1400},
        {"another hero", 2, 0, 0, 0, 0, &tables, 1007},
        {"other tables", 1, 0, 0, 0, 0, &other, 3000},
        {"other tables, another level", 1, 1, 0, 0, 0, &other, 4000},
        {"the first tables again", 1, 0, 0, 0, 0, &tables, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are set only when they differ from those in use. Neighbouring cases on the
        // same tables thus run without a switch between them, which is where a row resolved for
        // the previous fighter could be mistaken for this one's.
        if (&BattleTables::get() != c.in) BattleTables::set(c.in);
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(static_cast<int>(c.heroId));
        ASSERT_TRUE(f);
        f->m_level = static_cast<unsigned>(c.level);
        f->m_star = 0;
        f->setGrade(c.grade);
        f->m_equipIds[0] = c.equip;
        f->m_skillIds[0] = static_cast<unsigned>(c.skill);
        EXPECT_EQ(c.hp, f->getHp(CCharacterData::RGN_SELF));
        BattleTables::setBattleRunning(true);  // a battle trusts what it resolved
        EXPECT_EQ(c.hp, f->getHp(CCharacterData::RGN_BATTLE));
        // The flag outlives the fighter, so it is lowered before the next case changes the tables
        // or the keys.
        BattleTables::setBattleRunning(false);
    }
}

TEST_F(Attributes, StarWithoutRowGivesNoGrowthAndOneLogLine) {
    levelRow(0)->m_attrs[ProHp] = 500;
    hero->m_attrs[ProHp] = 1000;
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_level = 2;
    levelRow(2)->m_attrs[ProHp] = 500;
    f->m_star = 7;
    s_lines.clear();
    // The old sink is put back before the first ASSERT, which could otherwise leave the test with
    // the capture still installed.
    tw::LogSink old = tw::SetLogSink(CaptureSink);
    EXPECT_EQ(500, f->getHp(0));
    // This second read meets the same missing star row, and the line count below shows that it
    // logs nothing more.
    EXPECT_EQ(500, f->getHp(1));
    tw::SetLogSink(old);
    ASSERT_EQ(1u, s_lines.size());
    EXPECT_NE(std::string::npos, s_lines[0].find("star 7"));
    f->m_star = 1;  // factor 100: 1000 x 100 x 2 / 100
    EXPECT_EQ(2500, f->getHp(0));
}

TEST_F(Attributes, CriticalDamageAndResistance) {
    addSkill(100, 1, 0, {{17, 0, 0, 0, 3, 200}, {17, 0, 0, 0, 2, 5000}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[0] = 100;
    f->appendBuff(effect({17, 0, 0, 1, 2, 9000}).Get());  // percentages do not apply here
    f->appendBuff(effect({17, 0, 0, 1, 0, 5}).Get());
    // The total is 15205: the passive's 5000 and the buff's 9000 are percentages and add nothing.
    EXPECT_EQ(15000 + 200 + 5, f->getCriDam(1));
    f->m_attrs[ProCriResist] = 321;
    EXPECT_EQ(321, f->getCriResist(1));
}

TEST_F(Attributes, RelationshipKinds) {
    // The argument of isOpenRelationShip is the slot, not the relationship's id, so slot 1 holds
    // id 2. Slot 4 is left without a relationship and must read as closed.
    hero->m_relationIds[0] = 1;
    hero->m_relationIds[1] = 2;
    hero->m_relationIds[2] = 3;
    hero->m_relationIds[3] = 4;
    // The kind decides what the three parameters mean. The skill id follows from the relationship
    // id, so ids 1 and 2 lead to skills 801 and 802 below; the other two have no skill row here.
    auto rel = [&](unsigned id, unsigned char kind, unsigned p1, unsigned p2, unsigned p3) {
        tw::Ref<RelationShip> r(new RelationShip());
        r->m_id = id;
        r->m_kind = kind;
        r->m_param1 = p1;
        r->m_param2 = p2;
        r->m_param3 = p3;
        r->m_skillId = 800 + id;
        tables.m_relations.push_back(r);
    };
    rel(1, 0, 0, 0, 0);
    // The middle parameter is 0 and names no partner; the third one must still be looked at.
    rel(2, 1, 2, 0, 3);  // partners 2 and 3
    rel(3, 2, 3, 0, 0);  // star 2 or more
    rel(4, 3, 1, 2, 0);  // two of job class 1
    addSkill(801, 1, 0, {{11, 0, 0, 0, 3, 1000}});
    addSkill(802, 1, 9, {{11, 0, 0, 0, 3, 50}});
    tw::Ref<CCharacterData> f = fighter(1);
    int percent = 0;
    EXPECT_FALSE(f->isOpenRelationShip(0)) << "neither player nor opponent data";

    tw::Ref<TestFormation> player(new TestFormation());
    // Hero 3 is missing, the star is 1 and no fighter is owned, so each of slots 1 to 3 lacks its
    // condition while slot 0 needs none of them.
    player->heroes = {1, 2};
    f->m_playerData = player.Get();
    f->m_star = 1;
    EXPECT_TRUE(f->isOpenRelationShip(0));
    EXPECT_FALSE(f->isOpenRelationShip(1));
    EXPECT_FALSE(f->isOpenRelationShip(2));
    EXPECT_FALSE(f->isOpenRelationShip(3));
    EXPECT_FALSE(f->isOpenRelationShip(4));
    player->heroes = {1, 2, 3};
    f->m_star = 2;
    EXPECT_TRUE(f->isOpenRelationShip(1));
    EXPECT_TRUE(f->isOpenRelationShip(2));
    player->owned = {fighter(1), fighter(2)};
    EXPECT_TRUE(f->isOpenRelationShip(3));
    // Of the two owned heroes only hero 1 is still in the formation, which makes one of the two
    // that slot 3 asks for.
    player->heroes = {1, 3};
    EXPECT_FALSE(f->isOpenRelationShip(3)) << "owned but not both in the formation";
    // Team relationships from the player's record: each owned hero of the formation with an
    // active team relationship (hero 1's partners relationship needs heroes 2 and 3).
    player->heroes = {1, 2, 3};
    player->owned = {fighter(1), fighter(2)};
    // A fighter without formation data has no open relationship, so the owned ones need the record
    // too before their team skills can count.
    for (auto& c : player->owned) c->m_playerData = player.Get();
    player->bonus[ProPhyAttack] = 9;
    percent = 0;
    EXPECT_EQ(50, f->getTeamRelationShipAttByEffectId(11, percent, 0));
    EXPECT_EQ(59, f->getTeamRelationShipAttByEffectId(11, percent, 1));
    EXPECT_EQ(0, f->getTeamRelationShipAttByEffectId(15, percent, 1)) << "no formation bonus beyond type 14";
    player->heroes = {1, 3};
    EXPECT_TRUE(f->isRecommendedShip(3));
    EXPECT_FALSE(f->isRecommendedShip(4));
    // The active kind-0 relationship's skill joins the fighter's own passives.
    percent = 0;
    EXPECT_EQ(1000, f->getPassiveByEffectId(11, percent, 0));

    // Seen from an opponent's data: the star of its formation entry, the job count of its entries.
    tw::Ref<TestFormation> opponent(new TestFormation());
    opponent->heroes = {1, 2, 3};
    // f's own star is still 2 here, so a closed slot 2 proves that the entry's star of 1 is the
    // one compared.
    opponent->stars[1] = 1;
    f->m_playerData = nullptr;
    f->m_opponentData = opponent.Get();
    EXPECT_FALSE(f->isOpenRelationShip(2));
    opponent->stars[1] = 2;
    EXPECT_TRUE(f->isOpenRelationShip(2));
    EXPECT_TRUE(f->isOpenRelationShip(3));
    // Team relationships of the opponent's formation entries: heroes 1 and 2 both hold the
    // partners relationship with its team skill.
    tables.m_heroes[1]->m_relationIds[0] = 2;
    percent = 0;
    // Heroes 2 and 3 are both in the formation, so the relationship is open for hero 1 and for
    // hero 2, and its 50 counts once for each.
    EXPECT_EQ(100, f->getTeamRelationShipAttByEffectId(11, percent, 0));
    opponent->bonus[ProPhyAttack] = 7;
    EXPECT_EQ(107, f->getTeamRelationShipAttByEffectId(11, percent, 1));
}

TEST_F(Attributes, RelationshipSumsAreKeptOnlyWhileABattleRuns) {
    hero->m_relationIds[0] = 1;
    tw::Ref<RelationShip> r(new RelationShip());
    r->m_id = 1;
    r->m_kind = 1;
    r->m_param1 = 2;
    r->m_skillId = 801;
    tables.m_relations.push_back(r);
    addSkill(801, 1, 0, {{11, 0, 0, 0, 3, 1000}, {11, 0, 0, 0, 2, 500}});
    tw::Ref<TestFormation> player(new TestFormation());
    player->heroes = {1, 2};
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_playerData = player.Get();
    // The flat sum is returned and the percentage comes back through this variable. It is zeroed
    // before later reads so that a 500 found afterwards must come from that very call.
    int percent = 0;
    EXPECT_EQ(1000, f->getPassiveByEffectId(11, percent, 0));
    EXPECT_EQ(500, percent);
    player->heroes = {1};
    percent = 0;
    EXPECT_EQ(0, f->getPassiveByEffectId(11, percent, 0)) << "outside a battle every call looks again";
    BattleTables::setBattleRunning(true);
    // Hero 2 has to be back before the first read under the flag, because the result of that read
    // is what the battle keeps.
    player->heroes = {1, 2};
    percent = 0;
    EXPECT_EQ(1000, f->getPassiveByEffectId(11, percent, 0));
    player->heroes = {1};
    percent = 0;
    EXPECT_EQ(1000, f->getPassiveByEffectId(11, percent, 0)) << "kept while the battle runs";
    EXPECT_EQ(500, percent);
    // Ending the battle ends the keeping: the next read looks at the formation again, finds no
    // partner and gives 0.
    BattleTables::setBattleRunning(false);
    percent = 0;
    EXPECT_EQ(0, f->getPassiveByEffectId(11, percent, 0));
}

TEST_F(Attributes, FightPower) {
    levelRow(0)->m_attrs[ProHp] = 1000;
    levelRow(0)->m_attrs[ProPhyAttack] = 100;
    levelRow(0)->m_attrs[ProCri] = 500;
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillLevels[0] = 1;
    f->m_skillLevels[1] = 50;  // slot 1 does not count
    f->m_skillLevels[2] = 2;
    // Star 0: hit points 1000, fist attack 4142, critical chance 23, critical damage 2.
    int sum = 4142 * 100 + 23 * 500 + 2 * 15000;
    // The sum is 414200 + 11500 + 30000 = 455700; with 1000000 for hit points the division gives
    // 145. The 3 is the skill levels of slots 0 and 2, so the total is 175.
    EXPECT_EQ((sum + 1000 * 1000) / 10000 + 3 * 5 + 15, f->getFightPower());
    f->m_bAssist = true;  // only the attack part counts
    // Without the hit points 455700 / 10000 gives 45, while the skill part and the constant stay,
    // for a total of 75.
    EXPECT_EQ(sum / 10000 + 3 * 5 + 15, f->getFightPower());
}

}  // namespace

namespace {

// A fighter without a side (one being set up) counts its team passives with its own ones, before
// a battle and in one alike.
TEST_F(Attributes, AFighterWithoutASideCountsItsTeamPassivesWithItsOwn) {
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    addSkill(100, SkillPassive, TargetActor,
             {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 30},
              {EffectAttrPhyAttack, 0, 0, 0, ValuePassivePercent, 1000}});
    addSkill(101, SkillPassive, TargetAllAllies,
             {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 40},
              {EffectAttrPhyAttack, 0, 0, 0, ValuePassivePercent, 500}});
    tw::Ref<CCharacterData> f = fighter(1, 2);  // grade 2 opens slots 0 and 1
    f->m_skillIds[0] = 100;
    f->m_skillIds[1] = 101;
    // The own 1000 and the team's 500 are added into one factor: 1070 x 11500 / 10000 is 1230.
    // Applying them one after the other would give 1235.
    const int expected = (1000 + 30 + 40) * 11500 / 10000;
    EXPECT_EQ(expected, f->getPhyAttack(CCharacterData::RGN_SELF));
    EXPECT_EQ(expected, f->getPhyAttack(CCharacterData::RGN_BATTLE));
    BattleTables::setBattleRunning(true);
    EXPECT_EQ(expected, f->getPhyAttack(CCharacterData::RGN_BATTLE));
    BattleTables::setBattleRunning(false);
}

// While a battle runs a fighter keeps the fixed part of its attributes: a rewrite of its side, of
// one of its formations or of its enemy row between two reads is seen by the second read,
// whichever field it is.
TEST_F(Attributes, ASideFormationOrEnemyRowRewrittenWhileABattleRunsIsSeenByTheNextRead) {
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    addSkill(101, SkillPassive, TargetAllAllies, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 40}});
    tw::Ref<CCharacterData> f = fighter(1);
    tw::Ref<CCharacterData> helper = fighter(2);
    helper->m_skillIds[0] = 101;
    // The skill id was written directly into the array, so the fighter is told that its keys
    // changed.
    helper->keysChanged();
    CCharacterData::Team alone{f};
    CCharacterData::Team helped{f, helper};
    helper->m_team = &helped;
    tw::Ref<TestFormation> player(new TestFormation());
    player->bonus[ProPhyAttack] = 100;
    tw::Ref<TestFormation> opponent(new TestFormation());
    opponent->bonus[ProPhyAttack] = 7;
    tw::Ref<CCharacterDataBase> enemyRow(new CCharacterDataBase());
    enemyRow->m_attrs[ProPhyAttack] = 5;
    f->m_playerData = nullptr;
    f->m_team = &alone;
    struct Step {
        const char* what;
        std::function<void()> rewrite;
        int expected;
    };
    // The steps build on each other, so their order is fixed. The opponent's 7 stays in force
    // while the side changes, which is why the helper's 40 gives 1047 and not 1040.
    const Step steps[] = {
        {"no formation", [] {}, 1000},
        {"the player's record", [&] { f->m_playerData = player.Get(); }, 1100},
        {"the opponent's data instead", [&] {
             f->m_playerData = nullptr;
             // Assigned from the Ref itself, where the player's record came from a plain pointer,
             // so both forms of assignment have to be noticed.
             f->m_opponentData = opponent;
         }, 1007},
        {"the helper's side, copied from the helper", [&] { f->m_team = helper->m_team; }, 1047},
        {"alone again", [&] { f->m_team = &alone; }, 1007},
        {"no formation again", [&] { f->m_opponentData = nullptr; }, 1000},
        {"an enemy row", [&] { f->m_enemyRow = enemyRow.Get(); }, 1005},
        {"no enemy row", [&] { f->m_enemyRow = nullptr; }, 1000},
    };
    // Raised once for all steps, so whatever one step's reads kept is still there when the next
    // step rewrites a field.
    BattleTables::setBattleRunning(true);
    for (const Step& step : steps) {
        // No keysChanged call follows the rewrite: the write to the field alone must be enough for
        // the next read.
        step.rewrite();
        EXPECT_EQ(step.expected, f->getPhyAttack(CCharacterData::RGN_BATTLE)) << step.what;
        // The second read checks that what the first one kept is right as well. Both checks are
        // EXPECT, so a failing step still reaches the line that lowers the flag.
        EXPECT_EQ(step.expected, f->getPhyAttack(CCharacterData::RGN_BATTLE)) << step.what << ", read again";
    }
    BattleTables::setBattleRunning(false);
}

}  // namespace
