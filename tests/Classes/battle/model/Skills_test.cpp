// Skill slots, card costs, card changes and the passive queries' draws.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "Classes/battle/model/SkillRules.h"

namespace {

// Checks how a fighter's open slots turn table rows into the skills it uses, and what its passives
// do on the way. A test adds rows with addSkill, puts their ids into a fighter's m_skillIds, then
// calls the fighter or SkillRules and looks at the result. Where a copy is changed, the row has to
// stay as it was, because later copies are made from it. The effect lists read type, trigger,
// chance, rounds, value kind and value, optionally followed by the growth of chance and value per
// level. Tests that count random draws clear the trace after their setup.
class Skills : public BattleFixture {
  protected:
    // The four ordinary skills carry effect type 35 with value 10 and the god weapon's skill the
    // same type with 1000, so a sum shows which slots took part: 1010 is one ordinary slot plus
    // the weapon.
    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1);
        for (unsigned slot = 0; slot < 4; ++slot) addSkill(100 + slot, 1, 0, {{35, 0, 0, 0, 0, 10}});
        // The weapon names skill 104 in m_godSkillId, and a fighter reaches it through
        // m_godWeaponId, not through m_skillIds.
        tw::Ref<CEquipItemData> god(new CEquipItemData());
        god->m_id = 50;
        god->m_godSkillId = 104;
        tables.m_equips.push_back(god);
        addSkill(104, 1, 0, {{35, 0, 0, 0, 0, 1000}});
    }
    // Fills the four ordinary slots whatever the grade, so that a slot found closed is closed by
    // the grade and not for want of a skill. The god weapon is left to the test.
    tw::Ref<CCharacterData> withSlots(int grade) {
        tw::Ref<CCharacterData> f = fighter(1, grade);
        for (int slot = 0; slot < 4; ++slot) f->m_skillIds[slot] = 100 + slot;
        return f;
    }
};

TEST_F(Skills, GradeTierOpensSlotsAndInjuryClosesAllButTheGodWeapon) {
    // Grade 1 opens slots 0 and 1, grade 6 opens 0 to 3. Slot 4 stays closed in these cases since
    // the fighters have no god weapon.
    struct Case {
        int grade;
        bool open[5];
    } cases[] = {
        {0, {true, false, false, false, false}},
        {1, {true, true, false, false, false}},
        {6, {true, true, true, true, false}},
        {15, {true, false, false, false, false}},  // above 14 counts as tier 0
    };
    for (const Case& c : cases) {
        tw::Ref<CCharacterData> f = withSlots(c.grade);
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_EQ(c.open[slot], static_cast<bool>(f->getOpenSkill(slot)))
                << "grade " << c.grade << " slot " << slot;
    }
    tw::Ref<CCharacterData> f = withSlots(0);
    f->m_godWeaponId = 50;
    EXPECT_EQ(10 + 1000, f->getHpRecoverSkillPercent());
    // Effect type 26 is the injury. The total falls from 1010 to 1000 as slot 0 drops out, while
    // slot 4 goes on giving the weapon's skill.
    f->appendBuff(effect({26, 0, 0, 2, 0, 0}).Get());
    EXPECT_FALSE(f->getOpenSkill(0));
    ASSERT_TRUE(f->getOpenSkill(4));
    EXPECT_EQ(104u, f->getOpenSkill(4)->m_id);
    EXPECT_EQ(1000, f->getHpRecoverSkillPercent());
    // Slot 4 is the last one; an index past it gives an empty reference.
    EXPECT_FALSE(f->getOpenSkill(5));
}

// The row has chance 1000 growing by 100 and value 40 growing by 5. At level 3 the copy holds 1000
// + 3 * 100 = 1300 and 40 + 3 * 5 = 55. Growth written to the row itself would be added again on
// the next call.
TEST_F(Skills, LevelGrowthAppliesToTheCopyOnly) {
    CSkill* row = addSkill(200, 1, 0, {{56, 0, 1000, 0, 0, 40, 100, 5}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[0] = 200;
    f->m_skillLevels[0] = 3;
    tw::Ref<CSkill> s = f->getSkill(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(1300, s->m_effects[0]->m_chance);
    EXPECT_EQ(55, s->m_effects[0]->m_value);
    EXPECT_EQ(1000, row->m_effects[0]->m_chance);
    EXPECT_NE(row, s.Get());
}

TEST_F(Skills, CostActionFloorsAfterEachFlatStep) {
    // Flat 1500 then flat -500 on a cost of 1000: 0 after the first step, 500 after the second
    // (without the floor it would end at 0). A percentage kind lowers the multiplier instead.
    addSkill(300, 1, 0, {{58, 0, 0, 0, 3, 1500}, {58, 0, 0, 0, 0, -500}}, {3010});
    addSkill(301, 1, 0, {{58, 0, 0, 0, 2, 2000}}, {3010});
    CSkill* card = addSkill(3010, 0, 2, {{1, 0, 0, 0, 0, 10000}});
    CSkill* other = addSkill(3011, 0, 2, {{1, 0, 0, 0, 0, 10000}});
    // Grade 1 opens slot 1 as well, which skill 301 needs further down.
    tw::Ref<CCharacterData> f = fighter(1, 1);
    f->m_skillIds[0] = 300;
    EXPECT_EQ(500, f->costAction(card, 1000));
    // The two flat steps alone would turn 0 into 500, so this pins that a free card stays free.
    EXPECT_EQ(0, f->costAction(card, 0));
    // Card 3011 is not among the links of skill 300, so its cost passes through unchanged.
    EXPECT_EQ(3000, f->costAction(other, 3000));
    f->m_skillIds[1] = 301;
    // The percentage acts on what the flat steps leave: 500 less 20 percent is 400. Taken first it
    // would give 800, which the flat steps would bring to 0 and then to 500.
    EXPECT_EQ(400, f->costAction(card, 1000));
}

TEST_F(Skills, ChangeSkillWorksOnTheFightersOwnCopy) {
    RecordingScene scene;
    // The scene has to be in place before changeSkill runs, because the check for 42 reads what it
    // recorded.
    IFightScene::setInstance(&scene);
    addSkill(400, 1, 0, {{42, 0, 0, 0, 0, 2500}});
    CSkill* row = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    CSkill* fourth = addSkill(3004, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[0] = 400;
    // Both copies come from one row, so a bonus written to the row would show as 15000 in the
    // second.
    tw::Ref<CSkill> a = f->changeSkill(row);
    tw::Ref<CSkill> b = f->changeSkill(row);
    EXPECT_EQ(4u, a->m_targetType);
    EXPECT_EQ(12500, a->m_effects[0]->m_value);
    EXPECT_EQ(12500, b->m_effects[0]->m_value) << "no build-up over a game";
    EXPECT_EQ(1u, row->m_targetType);
    EXPECT_EQ(10000, row->m_effects[0]->m_value);
    EXPECT_TRUE(scene.has(42));
    // Row 3004 is set up just like 3001 except for its id, yet the same open passive leaves its
    // target type and value alone.
    tw::Ref<CSkill> c = f->changeSkill(fourth);
    EXPECT_EQ(1u, c->m_targetType);
    EXPECT_EQ(10000, c->m_effects[0]->m_value);
}

// A copy made in a spare's storage is the copy a new skill would be, and a spare or effect that
// someone else still holds is left as it is.
TEST_F(Skills, CopiesReuseASpareOnlyWhenNobodyElseHoldsIt) {
    // All eight fields of the second effect are nonzero, so a field dropped by the copy shows up.
    CSkill* source = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}, {42, 3, 50, 2, 1, 7, 1, 2}});
    source->m_name = "a name longer than the short-string buffer";
    source->m_action = "attack";
    source->m_links = {3002, 3003};
    // A shared spare rules out reuse of the whole skill, whereas a shared effect rules out reuse
    // of that effect only: the last case still gets the spare's storage, with a new object for
    // effect 0.
    struct Case {
        const char* what;
        size_t spareEffects;
        bool spareShared;
        bool effectShared;
        bool reused;
    } cases[] = {
        {"same effect count", 2, false, false, true},
        {"spare with more effects", 4, false, false, true},
        {"spare with fewer effects", 1, false, false, true},
        {"spare held elsewhere", 2, true, false, false},
        {"effect held elsewhere", 2, false, true, true},
    };
    for (const Case& c : cases) {
        tw::Ref<CSkill> spare(new CSkill());
        // The spare starts with values of its own, so that anything left over shows against the
        // fresh clone. Fields this test does not set on the source, such as m_text and m_value16,
        // have to be overwritten too.
        spare->m_id = 9;
        spare->m_text = "old text";
        spare->m_value16 = 5;
        spare->m_linkCount = 3;
        spare->m_targetMarker = 1;
        spare->m_name = "old";
        // With 1, 2 or 4 effects against the source's 2, the copy has to lengthen, refill or
        // shorten the spare's list.
        for (size_t i = 0; i < c.spareEffects; ++i) {
            tw::Ref<CSkillEffect> e(new CSkillEffect());
            e->m_type = 99;
            spare->m_effects.push_back(e);
        }
        // A second reference is what makes the spare, or its effect, count as held by someone
        // else, so it has to exist before cloneReusing runs.
        tw::Ref<CSkill> otherHolder = c.spareShared ? spare : nullptr;
        tw::Ref<CSkillEffect> heldEffect = c.effectShared ? spare->m_effects[0] : nullptr;
        // A plain pointer notes the address without adding a holder, which would itself prevent
        // the reuse. The spare reference is empty after the call and could not be asked any more.
        const CSkill* spareAt = spare.Get();
        tw::Ref<CSkill> copy = SkillRules::cloneReusing(source, spare);
        tw::Ref<CSkill> fresh = SkillRules::clone(source);
        EXPECT_FALSE(spare) << c.what << ": the spare is used up";
        EXPECT_EQ(c.reused, copy.Get() == spareAt) << c.what;
        EXPECT_EQ(fresh->m_id, copy->m_id) << c.what;
        EXPECT_EQ(fresh->m_name, copy->m_name) << c.what;
        EXPECT_EQ(fresh->m_action, copy->m_action) << c.what;
        EXPECT_EQ(fresh->m_links, copy->m_links) << c.what;
        EXPECT_EQ(fresh->m_text, copy->m_text) << c.what;
        EXPECT_EQ(fresh->m_value16, copy->m_value16) << c.what;
        EXPECT_EQ(fresh->m_linkCount, copy->m_linkCount) << c.what;
        EXPECT_EQ(fresh->m_targetMarker, copy->m_targetMarker) << c.what;
        ASSERT_EQ(fresh->m_effects.size(), copy->m_effects.size()) << c.what;
        for (size_t i = 0; i < fresh->m_effects.size(); ++i) {
            const CSkillEffect& f = *fresh->m_effects[i];
            const CSkillEffect& e = *copy->m_effects[i];
            // Effects are copied as well: one shared with the source would let a change to the
            // copy reach the row.
            EXPECT_NE(source->m_effects[i].Get(), &e) << c.what;
            EXPECT_EQ(std::vector<int>({int(f.m_type), int(f.m_trigger), f.m_chance, f.m_rounds,
                                        int(f.m_valueKind), f.m_value, f.m_chanceGrowth, f.m_valueGrowth}),
                      std::vector<int>({int(e.m_type), int(e.m_trigger), e.m_chance, e.m_rounds,
                                        int(e.m_valueKind), e.m_value, e.m_chanceGrowth, e.m_valueGrowth}))
                << c.what << " effect " << i;
        }
        if (otherHolder) {
            EXPECT_EQ(9u, otherHolder->m_id) << c.what << ": the other holder's skill is untouched";
            EXPECT_EQ("old", otherHolder->m_name) << c.what;
        }
        if (heldEffect) {
            EXPECT_EQ(99u, heldEffect->m_type) << c.what << ": the other holder's effect is untouched";
            EXPECT_NE(heldEffect.Get(), copy->m_effects[0].Get()) << c.what;
        }
    }
}

TEST_F(Skills, ChangeSkillReusesTheLastDoingSkillOnlyOnceItIsDone) {
    CSkill* row = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    CSkill* other = addSkill(3002, 0, 2, {{1, 0, 0, 0, 0, 20000}});
    tw::Ref<CCharacterData> f = fighter(1);
    tw::Ref<CSkill> first = f->changeSkill(row);
    f->adoptDoingSkill(first);
    const CSkill* doing = f->getDoingSkill();
    // The test lets go of its own reference, so that whether the storage can be reused depends on
    // the fighter's hold alone.
    first = nullptr;
    tw::Ref<CSkill> second = f->changeSkill(other);
    EXPECT_NE(doing, second.Get()) << "the doing skill is still the fighter's";
    EXPECT_EQ(3001u, f->getDoingSkill()->m_id);
    f->setDoingSkill(nullptr);  // the action ends: the doing skill becomes the spare
    // The second copy is still held, so the storage that comes back is that of the ended skill,
    // now with the values of row 3002 and none of 3001.
    tw::Ref<CSkill> third = f->changeSkill(other);
    EXPECT_EQ(doing, third.Get());
    EXPECT_EQ(3002u, third->m_id);
    EXPECT_EQ(2u, third->m_targetType);
    EXPECT_EQ(20000, third->m_effects[0]->m_value);
}

// What a copy of a skill holds, texts and effect fields included.
std::vector<std::string> contents(const CSkill& s) {
    // Strings let one comparison cover a whole skill and print what differs. Links and effects
    // follow in list order, so an extra link or two effects swapped count as a difference.
    std::vector<std::string> out = {std::to_string(s.m_id),
                                    std::to_string(s.m_kind),
                                    std::to_string(s.m_targetType),
                                    std::to_string(s.m_hurtChance),
                                    s.m_name,
                                    s.m_image,
                                    s.m_action,
                                    s.m_hitReaction,
                                    s.m_hitEffect,
                                    s.m_cardName,
                                    s.m_descTemplate};
    for (int link : s.m_links) out.push_back("link " + std::to_string(link));
    for (const tw::Ref<CSkillEffect>& e : s.m_effects)
        out.push_back("effect " + std::to_string(e->m_type) + " " + std::to_string(e->m_chance) + " " +
                      std::to_string(e->m_value) + " " + std::to_string(e->m_rounds));
    return out;
}

// A kept copy is handed out again only once nobody holds it, and then with its row's values
// whatever the last user changed.
TEST_F(Skills, KeptCopiesAreRefilledFromTheirRowOnlyWhenFree) {
    CSkill* row = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}, {42, 3, 50, 2, 1, 7}});
    row->m_name = "a name longer than the short-string buffer";
    row->m_action = "attack";
    row->m_links = {3002, 3003};
    CSkill* other = addSkill(3002, 0, 2, {{1, 0, 0, 0, 0, 20000}});
    other->m_action = "kick";
    // The expected contents come from an ordinary clone and are plain strings, so later changes to
    // the kept copies cannot reach them.
    const std::vector<std::string> expected = contents(*SkillRules::clone(row));

    tw::Ref<CSkill> a = SkillRules::keptCopy(row);
    EXPECT_NE(row, a.Get());
    EXPECT_EQ(expected, contents(*a));
    // The changes touch a plain field, a value inside an effect and the length of a list, so the
    // refill has to restore all three kinds.
    a->m_targetType = 7;
    a->m_effects[0]->m_value = 1;
    a->m_links.push_back(5);
    tw::Ref<CSkill> b = SkillRules::keptCopy(row);
    EXPECT_NE(a.Get(), b.Get()) << "a held copy is not handed out again";
    EXPECT_EQ(7u, a->m_targetType);
    EXPECT_EQ(expected, contents(*b));

    // Only the address is noted, as a reference would go on holding the copy. Since b is still
    // held, the storage of a is what the next call for this row can use.
    const CSkill* freed = a.Get();
    a = nullptr;
    tw::Ref<CSkill> c = SkillRules::keptCopy(row);
    EXPECT_EQ(freed, c.Get());
    EXPECT_EQ(expected, contents(*c)) << "the last user's changes are gone";
    tw::Ref<CSkill> d = SkillRules::keptCopy(other);
    EXPECT_EQ(contents(*SkillRules::clone(other)), contents(*d));

    // A row replaced at the same id is a new row: its copy has the new texts.
    c = nullptr;
    // With b and c let go, the old copies for id 3001 are free again. A store that matched on the
    // id alone would hand one out with the action "attack" instead of "new".
    b = nullptr;
    tables.m_skills.clear();
    CSkill* replaced = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    replaced->m_action = "new";
    EXPECT_EQ("new", SkillRules::keptCopy(replaced)->m_action);
    EXPECT_EQ(nullptr, SkillRules::keptCopy(nullptr));
}

// The kept-copy paths make the copy changeSkill makes, and a fighter gives its kept doing skill
// back as the action ends.
TEST_F(Skills, ChangeSkillFromATableRowMatchesChangeSkill) {
    addSkill(400, 1, 0, {{42, 0, 0, 0, 0, 2500}});
    addSkill(200, 1, 0, {{56, 0, 1000, 0, 0, 40, 100, 5}});
    CSkill* normal = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    CSkill* fourth = addSkill(3004, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    // Grade 1 opens slots 0 and 1 but not 2. Slot 2 holds the same skill as slot 0, so its empty
    // answer comes from the grade and not from the skill.
    tw::Ref<CCharacterData> f = fighter(1, 1);
    f->m_skillIds[0] = 200;
    f->m_skillLevels[0] = 3;
    f->m_skillIds[1] = 400;
    f->m_skillIds[2] = 200;
    // The passive in slot 1 changes card 3001 and leaves 3004 alone, so both outcomes are
    // compared.
    for (const CSkill* card : {normal, fourth}) {
        tw::Ref<CSkill> own = f->changeSkillRow(card);
        EXPECT_EQ(contents(*f->changeSkill(card)), contents(*own)) << card->m_id;
    }
    tw::Ref<CSkill> open = f->changeOpenSkill(0);
    ASSERT_TRUE(open);
    // The short way has to include the level growth just as getOpenSkill does: at level 3 the
    // chance is 1000 + 3 * 100 = 1300.
    EXPECT_EQ(contents(*f->changeSkill(f->getOpenSkill(0).Get())), contents(*open));
    EXPECT_EQ(1300, open->m_effects[0]->m_chance);
    EXPECT_FALSE(f->changeOpenSkill(2)) << "closed by the grade";

    f->adoptDoingSkill(f->changeSkillRow(normal));
    const CSkill* doing = f->getDoingSkill();
    f->setDoingSkill(nullptr);
    EXPECT_EQ(doing, f->changeSkillRow(normal).Get()) << "free again once the action is over";
    f->appendBuff(effect({26, 0, 0, 2, 0, 0}).Get());
    EXPECT_FALSE(f->changeOpenSkill(0)) << "badly injured";
}

// A card is played as its row only when no passive would change it: the answer matches what
// changing and strengthening a copy actually do.
TEST_F(Skills, ChangesCardExactlyWhenAPassiveChangesTheCopy) {
    CSkill* normal = addSkill(3001, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    CSkill* other = addSkill(3010, 0, 1, {{1, 0, 0, 0, 0, 10000}});
    addSkill(700, 1, 0, {{EffectCardTwoTargets, 0, 0, 0, 0, 500}});
    addSkill(701, 1, 0, {{EffectCardAllTargets, 0, 0, 0, 0, 0}});
    addSkill(702, 1, 0, {{EffectCardWeakestTarget, 0, 0, 0, 0, 0}});
    addSkill(703, SkillCardBoost, 0, {{34, 0, 100, 0, 0, 300}}, {3010});
    addSkill(704, SkillCardBoost, 0, {{34, 0, 100, 0, 0, 300}}, {3001});
    addSkill(705, 1, 0, {{56, 0, 1000, 0, 0, 40}});
    // One passive can answer differently for two cards: 703 is linked to 3010 and changes that
    // card but not 3001, while 704 is linked to 3001. Passive 705 is open but leaves the card as
    // it is, and passive 0 stands for an empty slot.
    struct Case {
        unsigned passive;
        const CSkill* card;
        bool changes;
    } cases[] = {
        {700, normal, true}, {700, other, false},  {701, normal, true}, {702, normal, true},
        {703, other, true},  {703, normal, false}, {704, normal, true}, {705, normal, false},
        {0, normal, false},
    };
    // Outside a battle the open skills are walked; in one the passive index answers.
    for (bool running : {false, true}) {
        BattleTables::setBattleRunning(running);
        for (const Case& c : cases) {
            // A new fighter for each case starts without the injury that the previous case
            // appended at its end.
            tw::Ref<CCharacterData> f = fighter(1);
            f->m_skillIds[0] = c.passive;
            f->keysChanged();  // a battle trusts the keys it was told of
            SCOPED_TRACE(std::to_string(c.passive) + " on " + std::to_string(c.card->m_id) +
                         (running ? " in a battle" : ""));
            EXPECT_EQ(c.changes, f->changesCard(*c.card));
            // The answer is held against a real copy that goes through both steps and is then
            // compared with an untouched clone. A wrong "no" would play the row without its bonus.
            tw::Ref<CSkill> copy = f->changeSkill(c.card);
            f->strengthenOwnSkill(*copy);
            EXPECT_EQ(c.changes, contents(*copy) != contents(*SkillRules::clone(c.card)));
            f->appendBuff(effect({26, 0, 0, 2, 0, 0}).Get());
            EXPECT_FALSE(f->changesCard(*c.card)) << "badly injured: slot 0 is closed";
        }
    }
    // The last round leaves the flag on, so it is turned off before the test ends.
    BattleTables::setBattleRunning(false);
}

TEST_F(Skills, StrengthenPassiveSkillAddsToTheCopy) {
    // Both effects add to the linked skill: the value becomes 10000 + 300 + 200 = 10500 and the
    // chance 1000 + 100 + 50 = 1150.
    CSkill* booster = addSkill(401, 3, 0, {{34, 0, 100, 0, 0, 300}, {66, 0, 50, 0, 0, 200}}, {3005});
    CSkill* row = addSkill(3005, 0, 2, {{1, 0, 1000, 0, 0, 10000}});
    CSkill* unlinked = addSkill(3006, 0, 2, {{1, 0, 1000, 0, 0, 10000}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[0] = 401;
    // The booster's links decide: 3005 is among them, while 3006 has the same effect but is not
    // linked.
    EXPECT_TRUE(f->isStrengthenPassiveSkill(3005));
    EXPECT_FALSE(f->isStrengthenPassiveSkill(3006));
    // This call makes a copy of its own and leaves the row alone, whereas strengthenOwnSkill
    // writes to the skill it is given and so must get a clone.
    tw::Ref<CSkill> own = f->strengthenPassiveSkill(row);
    EXPECT_EQ(10500, own->m_effects[0]->m_value);
    EXPECT_EQ(1150, own->m_effects[0]->m_chance);
    EXPECT_EQ(10000, row->m_effects[0]->m_value);
    // Strengthening a copy in place names the passive that the banner shows.
    tw::Ref<CSkill> copy = SkillRules::clone(row);
    EXPECT_EQ(booster, f->strengthenOwnSkill(*copy));
    EXPECT_EQ(10500, copy->m_effects[0]->m_value);
    copy = SkillRules::clone(unlinked);
    EXPECT_EQ(nullptr, f->strengthenOwnSkill(*copy));
    EXPECT_EQ(10000, copy->m_effects[0]->m_value);
}

TEST_F(Skills, QueriesDrawOncePerEffectUntilTheFirstSuccess) {
    // A chance of 10000 succeeds and 0 fails whatever is drawn, so the results do not hang on the
    // random numbers. A chance of 0 still uses up a draw, which the second and third cases count.
    struct Case {
        const char* name;
        int first, second;
        bool result;
        int draws;
    } cases[] = {
        {"first succeeds, second never drawn", 10000, 10000, true, 1},
        {"first fails, second drawn", 0, 10000, true, 2},
        {"both fail", 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids 500 and 501 are added anew in each round, so the rows of the last round have to go
        // first.
        tables.m_skills.clear();
        // The two effects in two slots: slot order is draw order.
        addSkill(500, 1, 0, {{56, 0, c.first, 0, 0, 0}});
        addSkill(501, 1, 0, {{56, 0, c.second, 0, 0, 0}});
        tw::Ref<CCharacterData> f = fighter(1, 1);
        f->m_skillIds[0] = 500;
        f->m_skillIds[1] = 501;
        trace.clear();
        EXPECT_EQ(c.result, f->isNoDie());
        EXPECT_EQ(c.draws, draws());
    }
}

TEST_F(Skills, RebirthAfterRebirthMakesNoDraw) {
    // Both effects have full chance, so the value 5000 and the single draw show that the first
    // success ends the search before 9999 is reached.
    addSkill(502, 1, 0, {{44, 3, 10000, 0, 0, 5000}, {44, 0, 10000, 0, 0, 9999}});
    tw::Ref<CCharacterData> f = fighter(1);
    f->m_skillIds[0] = 502;
    int value = 0;
    trace.clear();
    EXPECT_TRUE(f->isReborn(value));
    EXPECT_EQ(5000, value);
    EXPECT_EQ(1, draws());
    // The trace is not cleared from here on, so a count still at 1 means the refusal comes before
    // any draw.
    f->m_bRebirthAllowed = false;
    EXPECT_FALSE(f->isReborn(value));
    EXPECT_EQ(1, draws());
}

TEST_F(Skills, QueriesWithoutDraws) {
    RecordingScene scene;
    IFightScene::setInstance(&scene);
    addSkill(600, 1, 11, {{76, 0, 0, 0, 0, 300}, {41, 0, 0, 0, 0, 700}, {90, 0, 0, 0, 0, 250}});
    addSkill(601, 1, 0, {{93, 0, 4000, 0, 0, 600}, {98, 0, 0, 0, 0, 0}, {95, 0, 0, 3, 2, 1200}}, {3020});
    tw::Ref<CCharacterData> f = fighter(1, 1);
    f->m_skillIds[0] = 600;
    f->m_skillIds[1] = 601;
    trace.clear();
    int targetType = -1;
    // The amount is the effect's value, while targetType receives the target type of the skill
    // that carries it, 11 for skill 600.
    EXPECT_EQ(300, f->getActionStarHpRe(targetType));
    EXPECT_EQ(11, targetType);
    EXPECT_TRUE(scene.has(61443));
    EXPECT_EQ(700, f->getDeathHpRe());
    EXPECT_TRUE(scene.has(41));
    int v = 0;
    EXPECT_EQ(600u, f->getApRoundReduce(v)->m_id);
    EXPECT_EQ(250, v);
    int chance = 0;
    // The chance of 4000 is handed to the caller and not rolled here, which keeps the draw count
    // at 0.
    EXPECT_EQ(601u, f->getShareTeamDamageSkill(chance, v)->m_id);
    EXPECT_EQ(4000, chance);
    EXPECT_EQ(600, v);
    EXPECT_TRUE(f->getChangeTargetSkill(3020));
    EXPECT_FALSE(f->getChangeTargetSkill(3021));
    // The caller supplies the effect to be filled; its type, rounds, value and value kind come
    // from the effect of type 95 in skill 601, which is linked to 3020.
    tw::Ref<CSkillEffect> out(new CSkillEffect());
    EXPECT_TRUE(f->getUseSpecialSkillBuff(3020, out.Get()));
    EXPECT_EQ(95u, out->m_type);
    EXPECT_EQ(3, out->m_rounds);
    EXPECT_EQ(1200, out->m_value);
    EXPECT_EQ(2u, out->m_valueKind);
    EXPECT_FALSE(f->isFirstSkill());
    EXPECT_EQ(0, draws());
}

TEST_F(Skills, BuffsFromPassives) {
    // Death buffs: trigger 2, types 10 to 22, each through its own application attempt.
    addSkill(700, 1, 0, {{11, 2, 10000, 2, 0, 150}, {24, 2, 10000, 2, 0, 0}, {13, 2, 0, 2, 0, 50}});
    // On-hit control: 74 always rolls with chance 10000, then the target's own attempt.
    addSkill(701, 1, 0, {{74, 0, 10000, 1, 0, 0}});
    tw::Ref<CCharacterData> f = fighter(1, 1);
    f->m_skillIds[0] = 700;
    f->m_skillIds[1] = 701;
    trace.clear();
    f->addDeathBuff();
    // Types 11 and 13 draw once each, while 24 lies outside the range and draws nothing. Type 13
    // has chance 0 and fails, which leaves 11 as the one buff.
    EXPECT_EQ(2, draws());
    ASSERT_EQ(1u, f->getBuffs().size());
    EXPECT_EQ(11u, f->getBuffs()[0]->m_type);
    tw::Ref<CCharacterData> target = fighter(1);
    trace.clear();
    f->addNormalAtkBuf(target.Get());
    EXPECT_EQ(2, draws());
    EXPECT_FALSE(target->isUseActionPower());
    // Hurt buff: one draw against the skill's chance, a type-3 buff replaces the old one.
    CSkill* card = addSkill(3030, 0, 1, {{3, 0, 10000, 2, 0, 40}});
    card->m_hurtChance = 10000;
    // The control buff is already at index 0, so this older type-3 buff of value 10 lands at index
    // 1. Were it kept beside the new one, the list would hold three buffs.
    target->appendBuff(effect({3, 0, 0, 1, 0, 10}).Get());
    trace.clear();
    target->addHurtBuff(card);
    EXPECT_EQ(1, draws());
    ASSERT_EQ(2u, target->getBuffs().size());
    EXPECT_EQ(40, target->getBuffs()[1]->m_value);
}

}  // namespace
