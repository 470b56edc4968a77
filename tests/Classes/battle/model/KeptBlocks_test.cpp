// The storage kept for fighters: only blocks of its own size, at most as many as it keeps, and
// the last one freed comes back first (it is the one still in the cache). The skill copies kept
// from freed fighters: only copies no one else holds, and a new fighter's first copy of a card
// is the card's, whatever the kept copy held before.
#include "Classes/battle/model/KeptBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BattleFixture.h"
#include "Classes/battle/model/SkillRules.h"

namespace {

using Kept = KeptBlocks<64, 2>;

TEST(KeptBlocks, KeepsOnlyBlocksOfItsSizeUpToItsCount) {
    static Kept kept;
    void* a = kept.take(64);
    void* b = kept.take(64);
    void* c = kept.take(64);
    void* other = kept.take(32);
    std::memset(a, 1, 64);  // whole blocks, for the sanitizers to check
    std::memset(other, 2, 32);
    kept.give(a, 64);
    kept.give(b, 64);
    kept.give(c, 64);  // past the count: back to the allocator
    kept.give(other, 32);
    kept.give(nullptr, 64);

    std::vector<void*> again;
    again.push_back(kept.take(32));  // never a kept block of another size
    for (int i = 0; i < 3; ++i) again.push_back(kept.take(64));
    if (Kept::pooled()) {
        EXPECT_NE(a, again[0]);
        EXPECT_NE(b, again[0]);
        EXPECT_EQ(b, again[1]);
        EXPECT_EQ(a, again[2]);
    }
    for (size_t i = 0; i < again.size(); ++i) {
        std::memset(again[i], 3, i == 0 ? 32 : 64);
        kept.give(again[i], i == 0 ? 32 : 64);
    }
}

TEST(KeptObjects, KeepsOnlyObjectsHeldAloneUpToItsCount) {
    static KeptObjects<CSkill, 2> kept;
    tw::Ref<CSkill> a(new CSkill()), b(new CSkill()), c(new CSkill()), shared(new CSkill());
    const CSkill* at[2] = {a.Get(), b.Get()};
    tw::Ref<CSkill> other = shared;
    kept.give(shared);  // someone else holds it: released, not kept
    EXPECT_FALSE(shared);
    EXPECT_EQ(1, other->GetRefCount());
    kept.give(a);
    kept.give(b);
    kept.give(c);  // past the count: released
    EXPECT_FALSE(a || b || c);
    EXPECT_EQ(2u, kept.size());
    tw::Ref<CSkill> first = kept.take();
    tw::Ref<CSkill> second = kept.take();
    EXPECT_EQ(at[1], first.Get());
    EXPECT_EQ(at[0], second.Get());
    EXPECT_EQ(1, first->GetRefCount()) << "the taker holds it alone";
    EXPECT_FALSE(kept.take());
}

class KeptSkillCopies : public BattleFixture {};

TEST_F(KeptSkillCopies, ANewFightersFirstCopyIsTheCardsAndACopyHeldElsewhereIsLeftAlone) {
    addHero(1);
    CSkill* strong = addSkill(3001, 0, 1, {{1, 0, 500, 2, 0, 10000}, {28, 0, 0, 0, 0, 0}});
    strong->m_name = "a long name that does not fit in a short string";
    strong->m_links = {24, 25};
    CSkill* plain = addSkill(3002, 0, 2, {{1, 0, 0, 0, 0, 20000}});
    tw::Ref<CSkill> held;
    for (int round = 0; round < 4; ++round) {
        // A fighter acts with a card, its copy changed as the hit path changes it, and is freed;
        // on odd rounds someone still holds its copy.
        tw::Ref<CCharacterData> f = fighter(1);
        tw::Ref<CSkill> own = f->changeSkill(strong);
        own->m_targetType = TargetAllEnemies;
        own->m_effects[0]->m_value = 1;
        f->adoptDoingSkill(own);
        if (round % 2) held = own;
        own = nullptr;
        f = nullptr;

        tw::Ref<CCharacterData> g = fighter(1);
        tw::Ref<CSkill> copy = g->changeSkill(plain);
        tw::Ref<CSkill> fresh = SkillRules::clone(plain);
        EXPECT_NE(held.Get(), copy.Get()) << round;
        EXPECT_EQ(fresh->m_id, copy->m_id) << round;
        EXPECT_EQ(fresh->m_name, copy->m_name) << round;
        EXPECT_EQ(fresh->m_targetType, copy->m_targetType) << round;
        EXPECT_EQ(fresh->m_links, copy->m_links) << round;
        ASSERT_EQ(1u, copy->m_effects.size()) << round;
        EXPECT_EQ(20000, copy->m_effects[0]->m_value) << round;
        EXPECT_EQ(0, copy->m_effects[0]->m_chance) << round;
        if (held) {
            EXPECT_EQ(3001u, held->m_id) << round << ": the held copy is untouched";
            EXPECT_EQ(2u, held->m_effects.size()) << round;
            EXPECT_EQ(1, held->m_effects[0]->m_value) << round;
        }
        held = nullptr;
    }
}

}  // namespace
