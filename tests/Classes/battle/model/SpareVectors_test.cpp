// The list storage handed from one battle's fighters and controller to the next: a list taken
// holds nothing of its last owner, a list in use keeps its elements, the kept lists are bounded
// and each thread keeps its own; a battle's fighters then make their lists without allocating.
#include "Classes/battle/model/SpareVectors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "BattleFixture.h"
#include "Classes/battle/model/TargetSelector.h"

namespace {

// Each test starts with no kept lists of its types.
template <class T>
void drain() {
    while (SpareVectors<T>::kept() > 0) {
        std::vector<T> v;
        SpareVectors<T>::reserve(v, 1);
    }
}

TEST(SpareVectors, ATakenListHoldsNothingOfItsLastOwnerAndAListInUseKeepsItsOwn) {
    drain<int>();
    std::vector<int> old = {1, 2, 3, 4, 5, 6, 7, 8};
    const int* storage = old.data();
    SpareVectors<int>::give(old);
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(1u, SpareVectors<int>::kept());

    std::vector<int> next;
    SpareVectors<int>::reserve(next, 4);
    EXPECT_TRUE(next.empty()) << "the last owner's elements are gone";
    EXPECT_EQ(storage, next.data()) << "its storage came along";
    EXPECT_EQ(0u, SpareVectors<int>::kept());

    // A list too short for what is asked grows; one in use keeps its elements, and a list with
    // storage of its own never takes a kept one.
    std::vector<int> shortList = {9};
    shortList.shrink_to_fit();
    SpareVectors<int>::give(old);  // nothing: it has no storage
    EXPECT_EQ(0u, SpareVectors<int>::kept());
    std::vector<int> spare(16);
    SpareVectors<int>::give(spare);
    SpareVectors<int>::reserve(shortList, 32);
    EXPECT_EQ(std::vector<int>{9}, shortList);
    EXPECT_GE(shortList.capacity(), 32u);
    EXPECT_EQ(1u, SpareVectors<int>::kept());
    std::vector<int> fresh;
    SpareVectors<int>::reserve(fresh, 64);  // the kept one is too short: it is taken and grown
    EXPECT_TRUE(fresh.empty());
    EXPECT_GE(fresh.capacity(), 64u);
    EXPECT_EQ(0u, SpareVectors<int>::kept());

    // Taking without a size: a list with storage keeps its own; one without takes a kept list's
    // or, when none is kept, stays without any.
    std::vector<int> given(8);
    const int* givenStorage = given.data();
    SpareVectors<int>::give(given);
    SpareVectors<int>::take(fresh);
    EXPECT_EQ(1u, SpareVectors<int>::kept());
    std::vector<int> bare, none;
    SpareVectors<int>::take(bare);
    EXPECT_EQ(givenStorage, bare.data());
    EXPECT_TRUE(bare.empty());
    SpareVectors<int>::take(none);
    EXPECT_EQ(0u, none.capacity());
}

TEST(SpareVectors, KeepsABoundedNumberOfListsForEachThreadApart) {
    drain<double>();
    for (size_t i = 0; i < SpareVectors<double>::kKept + 5; ++i) {
        std::vector<double> v(4);
        SpareVectors<double>::give(v);
    }
    EXPECT_EQ(SpareVectors<double>::kKept, SpareVectors<double>::kept());
    size_t seenThere = 99;
    std::thread other([&] {
        seenThere = SpareVectors<double>::kept();
        std::vector<double> v(4);
        SpareVectors<double>::give(v);  // kept there, and freed with that thread
    });
    other.join();
    EXPECT_EQ(0u, seenThere);
    EXPECT_EQ(SpareVectors<double>::kKept, SpareVectors<double>::kept());
    // An owner going after its thread's kept lists (made before them, so freed after them)
    // frees its list as usual: the leak check sees one kept in lists already gone.
    size_t keptAtTheEnd = 99;
    std::thread ending([&] {
        struct Late {
            std::vector<double> list = std::vector<double>(4);
            ~Late() { SpareVectors<double>::give(list); }
        };
        thread_local Late late;
        std::vector<double> v(4);
        SpareVectors<double>::give(v);
        keptAtTheEnd = SpareVectors<double>::kept();
    });
    ending.join();
    EXPECT_EQ(1u, keptAtTheEnd);
    drain<double>();
}

class FighterLists : public BattleFixture {};

// The lists a battle fills (targets, buffs) start empty in the next battle's fighters, which
// take the storage of the last ones.
TEST_F(FighterLists, TheNextFightersTakeTheStorageButNothingElse) {
    addHero(1);
    levelRow(0)->m_attrs[ProHp] = 100;  // alive, to be targets
    drain<CCharacterData*>();
    drain<tw::Ref<CSkillEffect>>();
    for (int battle = 0; battle < 3; ++battle) {
        SCOPED_TRACE(battle);
        CCharacterData::Team sides[2] = {{fighter(1, 0, 0)}, {fighter(1, 0, 1), fighter(1, 0, 1)}};
        __CBattleTeam teams[2];
        for (int s = 0; s < 2; ++s)
            for (const tw::Ref<CCharacterData>& f : sides[s]) teams[s].m_roles.push_back(f.Get());
        CCharacterData* attacker = sides[0][0].Get();
        EXPECT_TRUE(attacker->m_targets.empty());
        EXPECT_TRUE(attacker->getBuffs().empty());
        TargetSelector::Battle where{teams, 0, attacker};
        TargetSelector::getTargets(where, attacker, TargetAllEnemies, attacker->m_targets, &rnd());
        EXPECT_EQ(2u, attacker->m_targets.size());
        attacker->appendBuff(effect({11, 0, 0, 2, 0, 100}).Get());
        EXPECT_EQ(1u, attacker->getBuffs().size());
        for (CCharacterData::Team& side : sides) side.clear();  // the fighters go
        EXPECT_GE(SpareVectors<CCharacterData*>::kept(), 1u);
        EXPECT_GE(SpareVectors<tw::Ref<CSkillEffect>>::kept(), 1u);
    }
}

}  // namespace
