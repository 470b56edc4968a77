// While a battle runs a fighter trusts its resolved rows, indexes its open skills and keeps the
// fixed part of its attributes. Whatever it keeps must give the results, draws and notices of the
// model that looks everything up on every call (indexing off), and follow setters and buffs.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BattleFixture.h"

namespace {

class BattleIndexing : public BattleFixture {
  protected:
    void TearDown() override {
        CCharacterData::setBattleIndexing(true);
        BattleFixture::TearDown();
    }
};

// Everything one exchange shows: damages, hit points, attributes, draws and notices.
struct Record {
    std::vector<int> values;
    std::vector<std::string> notices;
};

// A world of random passives over every kind the hit reads, and a long exchange in a battle.
class RandomWorld {
  public:
    using AddHero = std::function<CCharacterDataBase*(unsigned heroId, int attackKind)>;

    RandomWorld(const AddHero& addHero, MemoryBattleTables& tables, unsigned seed)
        : m_tables(tables), m_seed(seed) {
        std::mt19937 gen(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
        static const unsigned kTypes[] = {10, 11, 12, 13, 14, 15, 16, 17, 19,  20, 21, 22, 6,  34, 35,
                                          39, 44, 56, 59, 60, 65, 66, 69, 70,  71, 73, 74, 75, 77, 78,
                                          79, 80, 87, 88, 91, 94, 96, 97, 150, 42, 43, 84, 93, 98,
                                          76, 89};
        for (unsigned id = 100; id < 124; ++id) {
            tw::Ref<CSkill> s(new CSkill());
            s->m_id = id;
            const unsigned kinds[] = {SkillActive, SkillPassive, SkillPassive, SkillCardBoost};
            s->m_kind = kinds[pick(0, 3)];
            const unsigned targets[] = {TargetActor, TargetAllAllies, TargetAllEnemies};
            s->m_targetType = targets[pick(0, 2)];
            int effects = pick(1, 5);
            for (int k = 0; k < effects; ++k) {
                tw::Ref<CSkillEffect> e(new CSkillEffect());
                e->m_type = kTypes[pick(0, sizeof(kTypes) / sizeof(kTypes[0]) - 1)];
                e->m_trigger =
                    static_cast<unsigned>(e->m_type == EffectConditionalBonus ? pick(5, 12) : pick(0, 4));
                e->m_chance = pick(0, 10000);
                e->m_rounds = pick(1, 3);
                e->m_valueKind = static_cast<unsigned>(pick(0, 3));
                e->m_value = pick(-2000, 6000);
                e->m_chanceGrowth = pick(-50, 200);
                e->m_valueGrowth = pick(-50, 200);
                s->m_effects.push_back(e);
            }
            for (int k = pick(0, 3); k > 0; --k)
                s->m_links.push_back(pick(0, 1) ? pick(3001, 3003) : pick(24, 26));
            tables.m_skills.push_back(s);
        }
        const EffectRow damage[3] = {{1, 0, 0, 0, 0, 10000}, {2, 0, 0, 0, 0, 12000}, {3, 0, 0, 0, 0, 9000}};
        for (unsigned c = 0; c < 3; ++c) {
            tw::Ref<CSkill> card(new CSkill());
            card->m_id = 3001 + c;
            card->m_kind = SkillActive;
            card->m_targetType = c == 2 ? TargetAllEnemies : TargetOneEnemy;
            card->m_effects.push_back(BattleFixture::effect(damage[c]));
            if (c == 1) card->m_effects.push_back(BattleFixture::effect({28, 0, 0, 0, 0, 0}));
            tables.m_skills.push_back(card);
        }
        tw::Ref<CEquipItemData> god(new CEquipItemData());
        god->m_id = 70;
        god->m_godSkillId = static_cast<unsigned>(pick(100, 123));
        tables.m_equips.push_back(god);
        for (unsigned heroId = 1; heroId <= 6; ++heroId) {
            CCharacterDataBase* h = addHero(heroId, pick(1, 2));
            for (int slot = 0; slot < 4; ++slot) h->m_skillIds[slot] = static_cast<unsigned>(pick(99, 123));
            h->m_style = static_cast<unsigned>(pick(1, 2));
            h->m_jobClass = static_cast<unsigned>(pick(1, 3));
            m_grades.push_back(pick(0, 14));
            m_levels.push_back(pick(0, 5));
        }
        BattleTables::tablesChanged();
    }

    // The same exchange every time it is called with the same world and battle seed.
    Record run(RecordingScene& scene) {
        Record rec;
        CCharacterData::Team sides[2];
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                unsigned heroId = static_cast<unsigned>(side * 3 + i + 1);
                tw::Ref<CCharacterData> f = CCharacterData::createRoleById(static_cast<int>(heroId));
                f->m_level = 0;
                f->m_star = 0;
                f->setGrade(m_grades[heroId - 1]);
                for (int slot = 0; slot < 4; ++slot) f->m_skillLevels[slot] = m_levels[heroId - 1] + slot;
                if (heroId % 3 == 0) f->m_godWeaponId = 70;
                f->m_side = side;
                f->m_seat = i;
                f->m_team = &sides[side];
                sides[side].push_back(f);
            }
        }
        for (auto& side : sides)
            for (auto& f : side) f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        for (auto& side : sides)
            for (auto& f : side) f->setCurHp(f->m_maxHp);
        BattleTables::setBattleRunning(true);
        BattleRandom::shared().setSeed(m_seed, false);
        scene.notices.clear();
        std::mt19937 order(m_seed * 7u + 1u);
        for (int hit = 0; hit < 400; ++hit) {
            CCharacterData* att = sides[hit & 1][order() % 3].Get();
            CCharacterData* def = sides[(hit + 1) & 1][order() % 3].Get();
            const CSkill* card = m_tables.getSkill(static_cast<int>(3001 + order() % 3));
            int round = hit % 40 < 6 ? 0 : 1;
            if (att->isHit(def)) {
                bool blocked = def->isBlock();
                bool critical = att->isCri(def);
                int dmg = att->getAtkHurt(def, card, (critical ? 2 : 1) | (blocked ? 4 : 0), round);
                def->addHp(-dmg);
                att->addNormalAtkBuf(def);
                rec.values.push_back(dmg);
                rec.values.push_back(def->getReboundInjury(dmg));
            }
            // The queries an action and a hit ask besides the damage.
            rec.values.push_back(att->changesCard(*card));
            int chance = 0, value = 0;
            const CSkill* sharer = def->getShareTeamDamageSkill(chance, value);
            rec.values.insert(rec.values.end(), {sharer ? static_cast<int>(sharer->m_id) : 0, chance, value});
            const CSkill* change = att->getChangeTargetSkill(static_cast<int>(card->m_id));
            rec.values.push_back(change ? static_cast<int>(change->m_id) : 0);
            rec.values.push_back(def->getImmuneBuffChance(EffectStun));
            // And those of every action's start and end.
            int healKind = -1;
            rec.values.push_back(att->getActionStarHpRe(healKind));
            rec.values.push_back(healKind);
            const CSkill* chase = att->getNoDamageChaseSkill();
            rec.values.push_back(chase ? static_cast<int>(chase->m_id) : 0);
            if (hit % 9 == 0) def->updateBuff();
            if (hit % 53 == 0)
                def->appendBuff(BattleFixture::effect({EffectBadlyInjury, 0, 10000, 2, 0, 0}).Get());
            if (hit == 200) att->setGrade(14);  // a key changed through its setter: every slot opens
            if (def->isDead()) {
                rec.values.push_back(1000000 + def->m_deathOutcome);
                def->setCurHp(def->m_maxHp);
                def->m_deathOutcome = DeathNone;
                def->clearBuff(BuffAll);
            }
            for (auto& side : sides)
                for (auto& f : side) {
                    rec.values.push_back(f->getCurHp());
                    rec.values.push_back(f->getPhyAttack(CCharacterData::RGN_SELF));
                    rec.values.push_back(f->getMagDef(CCharacterData::RGN_BATTLE));
                    rec.values.push_back(f->getActionRe(CCharacterData::RGN_BATTLE));
                }
        }
        rec.values.push_back(BattleRandom::shared().getRandCount());
        for (const RecordingScene::Notice& n : scene.notices)
            rec.notices.push_back(std::to_string(n.fighter->m_side) + "/" +
                                  std::to_string(n.fighter->m_seat) + " " + std::to_string(n.code) + " " +
                                  std::to_string(n.skillId));
        BattleTables::setBattleRunning(false);
        return rec;
    }

  private:
    MemoryBattleTables& m_tables;
    unsigned m_seed;
    std::vector<int> m_grades;
    std::vector<int> m_levels;
};

TEST_F(BattleIndexing, RandomExchangesMatchTheModelThatLooksEverythingUp) {
    // Attributes that make hits land, hurt and sometimes kill.
    const int attrs[13] = {9000, 700, 800, 300, 350, 100, 2500, 0, 0, 1500, 3000, 10000, 1000};
    for (int level = 0; level < 3; ++level)
        for (int a = 0; a < 13; ++a) levelRow(level)->m_attrs[a] = attrs[a];
    RecordingScene scene;
    scene.compareAnswer[0] = 1;
    IFightScene::setInstance(&scene);
    size_t notices = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        tables.m_skills.clear();
        tables.m_heroes.clear();
        tables.m_equips.clear();
        RandomWorld world([this](unsigned heroId, int kind) { return addHero(heroId, kind); }, tables, seed);
        CCharacterData::setBattleIndexing(false);
        Record looked = world.run(scene);
        CCharacterData::setBattleIndexing(true);
        Record kept = world.run(scene);
        ASSERT_EQ(looked.values, kept.values) << "seed " << seed;
        ASSERT_EQ(looked.notices, kept.notices) << "seed " << seed;
        notices += looked.notices.size();
    }
    EXPECT_GT(notices, 100u) << "the worlds fire passives";
}

TEST_F(BattleIndexing, SettersBuffsAndKeysChangedAreFollowedWhileTheBattleRuns) {
    addHero(1);
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    levelRow(1)->m_attrs[ProPhyAttack] = 2000;
    addSkill(100, SkillPassive, TargetActor, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 10, 0, 5}});
    addSkill(101, SkillPassive, TargetActor, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 100}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[1] = 100;
    BattleTables::setBattleRunning(true);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_SELF)) << "grade 0 keeps slot 1 closed";
    f->setGrade(1);
    EXPECT_EQ(1010, f->getPhyAttack(CCharacterData::RGN_SELF)) << "the setter opened slot 1";
    f->m_skillLevels[1] = 2;
    f->m_skillIds[1] = 101;
    f->m_level = 1;
    f->keysChanged();
    EXPECT_EQ(2100, f->getPhyAttack(CCharacterData::RGN_SELF));
    f->m_skillIds[1] = 100;
    f->keysChanged();
    EXPECT_EQ(2020, f->getPhyAttack(CCharacterData::RGN_SELF)) << "level 2 growth";
    f->appendBuff(effect({EffectBadlyInjury, 0, 10000, 1, 0, 0}).Get());
    EXPECT_EQ(2000, f->getPhyAttack(CCharacterData::RGN_SELF)) << "badly injured: slots 0 to 3 closed";
    EXPECT_TRUE(f->updateBuff());
    EXPECT_EQ(2020, f->getPhyAttack(CCharacterData::RGN_SELF));
    // Two badly-injured buffs: losing the shorter one leaves the fighter injured.
    f->appendBuff(effect({EffectBadlyInjury, 0, 10000, 1, 0, 0}).Get());
    f->appendBuff(effect({EffectBadlyInjury, 0, 10000, 2, 0, 0}).Get());
    EXPECT_EQ(2000, f->getPhyAttack(CCharacterData::RGN_SELF));
    EXPECT_TRUE(f->updateBuff());
    EXPECT_EQ(2000, f->getPhyAttack(CCharacterData::RGN_SELF)) << "still badly injured";
    EXPECT_TRUE(f->updateBuff());
    EXPECT_EQ(2020, f->getPhyAttack(CCharacterData::RGN_SELF));
    BattleTables::setBattleRunning(false);
    f->m_level = 0;
    EXPECT_EQ(1020, f->getPhyAttack(CCharacterData::RGN_SELF)) << "outside a battle direct writes are seen";
}

}  // namespace

namespace {

// What a kept attribute depends on besides the fighter's own keys and buffs: the members of its
// side (their team passives) and the tables. A change of either while the battle runs is followed
// on the next read, including right after a read of the same attribute.
TEST_F(BattleIndexing, SideMembersAndTableChangesAreFollowedWhileTheBattleRuns) {
    addHero(1);
    addHero(2);
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    addSkill(100, SkillPassive, TargetAllAllies, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 50}});
    tw::Ref<CCharacterData> f = fighter(1);
    tw::Ref<CCharacterData> helper = fighter(2);
    helper->m_skillIds[0] = 100;
    helper->keysChanged();
    CCharacterData::Team side{f};
    f->m_team = &side;
    helper->m_team = &side;
    BattleTables::setBattleRunning(true);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_SELF));
    side.push_back(helper);
    EXPECT_EQ(1050, f->getPhyAttack(CCharacterData::RGN_SELF)) << "a member joined the side";
    side[1] = fighter(1);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_SELF)) << "the member was replaced in place";
    side[1] = helper;
    EXPECT_EQ(1050, f->getPhyAttack(CCharacterData::RGN_SELF));
    levelRow(0)->m_attrs[ProPhyAttack] = 3000;
    BattleTables::tablesChanged();
    EXPECT_EQ(3050, f->getPhyAttack(CCharacterData::RGN_SELF)) << "the tables changed";
    CCharacterData::Team other{f};
    f->m_team = &other;
    EXPECT_EQ(3000, f->getPhyAttack(CCharacterData::RGN_SELF)) << "another side";
    BattleTables::setBattleRunning(false);
}

}  // namespace

namespace {

// A side's list announces every change of its members: each way of changing it is followed by a
// member's kept attribute on the next read (a change the list kept quiet about would leave the
// team passive of the helper counted or missing).
TEST_F(BattleIndexing, EveryWayOfChangingASidesListIsFollowed) {
    using Team = CCharacterData::Team;
    addHero(1);
    addHero(2);
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    addSkill(100, SkillPassive, TargetAllAllies, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 50}});
    tw::Ref<CCharacterData> f = fighter(1);
    tw::Ref<CCharacterData> helper = fighter(2);
    helper->m_skillIds[0] = 100;
    helper->keysChanged();
    tw::Ref<CCharacterData> plain = fighter(1);
    Team side{f};
    f->m_team = &side;
    struct Change {
        const char* name;
        std::function<void(Team&)> apply;
        int attack;  // with the helper in the list: 1050
    };
    const Change changes[] = {
        {"push_back", [&](Team& s) { s.push_back(helper); }, 1050},
        {"erase", [&](Team& s) { s.erase(s.begin() + 1); }, 1000},
        {"emplace_back", [&](Team& s) { s.emplace_back(helper); }, 1050},
        {"pop_back", [&](Team& s) { s.pop_back(); }, 1000},
        {"move assignment",
         [&](Team& s) {
             s = Team{f, helper};
         },
         1050},
        {"clear", [&](Team& s) { s.clear(); }, 1000},
        {"insert", [&](Team& s) { s.insert(s.begin(), helper); }, 1050},
        {"copy assignment",
         [&](Team& s) {
             const Team other{f};
             s = other;
         },
         1000},
        {"edit", [&](Team& s) { s.edit([&](Team::Items& items) { items.push_back(helper); }); }, 1050},
        {"resize", [&](Team& s) { s.resize(1); }, 1000},
        {"assign",
         [&](Team& s) {
             const tw::Ref<CCharacterData> both[] = {f, helper};
             s.assign(both, both + 2);
         },
         1050},
        {"slot", [&](Team& s) { s[1] = plain; }, 1000},
        {"slot back", [&](Team& s) { s[1] = helper; }, 1050},
    };
    BattleTables::setBattleRunning(true);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_SELF));
    for (const Change& c : changes) {
        c.apply(side);
        EXPECT_EQ(c.attack, f->getPhyAttack(CCharacterData::RGN_SELF)) << c.name;
        EXPECT_EQ(c.attack, f->getPhyAttack(CCharacterData::RGN_SELF)) << c.name << ", kept";
    }
    BattleTables::setBattleRunning(false);
}

}  // namespace

namespace {

// The buffs come on top of the kept part of an attribute, and every change of them is seen by the
// next read of the attributes of their type: a new buff, a higher figure merged into a held one,
// a lower one that leaves it, a buff spent with its rounds, a buff of both attacks, a buff of
// another type, every buff cleared.
TEST_F(BattleIndexing, EveryChangeOfTheBuffsIsSeenByTheNextRead) {
    addHero(1);
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    levelRow(0)->m_attrs[ProMagAttack] = 2000;
    tw::Ref<CCharacterData> f = fighter(1);
    auto add = [&](unsigned type, int rounds, unsigned kind, int value) {
        return [=, &f] { f->addBuff(effect({type, 0, 10000, rounds, kind, value}).Get()); };
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
        int attack;
        int magicAttack;
    };
    const Step steps[] = {
        {"a flat buff", add(EffectAttrPhyAttack, 2, ValueFlat, 100), 1100, 2000},
        {"a higher figure merged", add(EffectAttrPhyAttack, 2, ValueFlat, 300), 1300, 2000},
        {"a lower figure merged", add(EffectAttrPhyAttack, 1, ValueFlat, 200), 1300, 2000},
        {"a percent buff beside it",
         [&] {
             f->appendBuff(effect({EffectAttrPhyAttack, 0, 10000, 1, ValuePercent, 5000}).Get());
         },
         1950, 2000},
        {"a round: the percent buff is spent", [&] { f->updateBuff(); }, 1300, 2000},
        {"another round: the flat one too", [&] { f->updateBuff(); }, 1000, 2000},
        {"both attacks", add(EffectFistAndLegAttack, 1, ValueFlat, 70), 1070, 2070},
        {"a buff of another type", add(EffectStun, 3, ValueFlat, 0), 1070, 2070},
        {"a round: both attack buffs are spent", [&] { f->updateBuff(); }, 1000, 2000},
        {"a buff again", add(EffectAttrMagAttack, 3, ValueFlat, 40), 1000, 2040},
        {"every buff cleared", [&] { f->clearBuff(BuffAll); }, 1000, 2000},
    };
    BattleTables::setBattleRunning(true);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_BATTLE));
    EXPECT_EQ(2000, f->getMagAttack(CCharacterData::RGN_BATTLE));
    for (const Step& s : steps) {
        s.apply();
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(s.attack, f->getPhyAttack(CCharacterData::RGN_BATTLE)) << s.name;
            EXPECT_EQ(s.magicAttack, f->getMagAttack(CCharacterData::RGN_BATTLE)) << s.name;
        }
    }
    BattleTables::setBattleRunning(false);
}

}  // namespace

namespace {

// The fighters of one side sum the same team passives: whatever they share, fighters of other
// sides read in between (in the same epoch) still get their own side's.
TEST_F(BattleIndexing, FightersOfSidesReadInTurnsGetTheirOwnSidesTeamPassives) {
    using Team = CCharacterData::Team;
    addHero(1);
    addHero(2);
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    addSkill(100, SkillPassive, TargetAllAllies, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 50}});
    addSkill(101, SkillPassive, TargetAllAllies, {{EffectAttrPhyAttack, 0, 0, 0, ValuePassiveFlat, 7}});
    struct Side {
        unsigned helperSkill;  // the helper's team passive (0: none)
        int attack;            // what its other members read
    };
    const Side kSides[] = {{100, 1050}, {0, 1000}, {101, 1007}};
    const size_t kCount = sizeof(kSides) / sizeof(kSides[0]);
    std::vector<tw::Ref<CCharacterData>> members[kCount];
    Team teams[kCount];
    for (size_t s = 0; s < kCount; ++s) {
        tw::Ref<CCharacterData> helper = fighter(2);
        helper->m_skillIds[0] = kSides[s].helperSkill;
        helper->keysChanged();
        members[s] = {fighter(1), fighter(1), helper};
        for (const tw::Ref<CCharacterData>& m : members[s]) {
            teams[s].push_back(m);
            m->m_team = &teams[s];
        }
    }
    BattleTables::setBattleRunning(true);
    for (size_t m = 0; m < 2; ++m)
        for (size_t s = 0; s < kCount; ++s)
            EXPECT_EQ(kSides[s].attack, members[s][m]->getPhyAttack(CCharacterData::RGN_SELF))
                << "side " << s << ", member " << m;
    BattleTables::setBattleRunning(false);
}

}  // namespace

namespace {

// A fighter's first read of an attribute makes the kept values of all of them, scaled for the
// buffs as they are then. A buff given before the first read of another attribute, of either
// selector, is seen by that read; so is the chance buff.
TEST_F(BattleIndexing, TheFirstReadOfAnotherAttributeSeesTheBuffsGivenSinceTheFirstRead) {
    addHero(1);
    levelRow(0)->m_attrs[ProHp] = 5000;
    levelRow(0)->m_attrs[ProPhyAttack] = 1000;
    levelRow(0)->m_attrs[ProPhyDef] = 400;
    levelRow(0)->m_attrs[ProCriDam] = 100;
    levelRow(0)->m_attrs[ProActionRe] = 30;
    struct Case {
        const char* name;
        int firstRead;  // read before the buff
        int selector;
        EffectRow buff;
        int read;  // then read for the first time
        int expected;
    };
    const int kBattle = CCharacterData::RGN_BATTLE;
    const Case cases[] = {
        {"attack after hit points", ProHp, kBattle, {EffectAttrPhyAttack, 0, 10000, 2, ValueFlat, 100},
         ProPhyAttack, 1100},
        {"a percent on defence", ProPhyAttack, kBattle, {EffectAttrPhyDef, 0, 10000, 2, ValuePercent, 5000},
         ProPhyDef, 600},
        {"critical damage (a fixed part on top)", ProHp, kBattle,
         {EffectAttrCriDam, 0, 10000, 2, ValueFlat, 20}, ProCriDam, 15120},
        {"regeneration, the other selector", ProHp, CCharacterData::RGN_SELF,
         {EffectAttrActionRe, 0, 10000, 2, ValueFlat, 5}, ProActionRe, 35},
        {"the attribute read first, then another", ProPhyAttack, kBattle,
         {EffectAttrPhyAttack, 0, 10000, 2, ValueFlat, 7}, ProHp, 5000},
    };
    auto read = [](CCharacterData& f, int attr, int selector) {
        return attr == ProHp          ? f.getHp(selector)
               : attr == ProPhyAttack ? f.getPhyAttack(selector)
               : attr == ProPhyDef    ? f.getPhyDef(selector)
               : attr == ProCriDam    ? f.getCriDam(selector)
                                      : f.getActionRe(selector);
    };
    BattleTables::setBattleRunning(true);
    for (const Case& c : cases) {
        // On a side: its team sums are kept with the values.
        tw::Ref<CCharacterData> f = fighter(1);
        CCharacterData::Team side;
        side.push_back(f);
        f->m_team = &side;
        read(*f, c.firstRead, c.selector);
        f->addBuff(effect(c.buff).Get());
        EXPECT_EQ(c.expected, read(*f, c.read, c.selector)) << c.name;
        EXPECT_EQ(c.expected, read(*f, c.read, c.selector)) << c.name << ", read again";
    }
    // The chance buff comes on top of a kept value made by the read of another attribute.
    tw::Ref<CCharacterData> f = fighter(1);
    f->getHp(CCharacterData::RGN_BATTLE);
    tw::Ref<ChanceCardBuff> chance(new ChanceCardBuff(ChanceAttack, 2000));
    f->setChanceBuff(chance.Get());
    EXPECT_EQ(1200, f->getPhyAttack(CCharacterData::RGN_BATTLE));
    f->setChanceBuff(nullptr);
    EXPECT_EQ(1000, f->getPhyAttack(CCharacterData::RGN_BATTLE));
    BattleTables::setBattleRunning(false);
}

}  // namespace
