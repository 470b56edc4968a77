// Copies of fighter lists share pooled storage: a copy stays what it was while the original
// changes and while other copies come and go, also copies made inside a walk over another.
#include "Classes/battle/model/FighterListCopy.h"

#include <gtest/gtest.h>

#include <vector>

#include "Classes/battle/model/CCharacterData.h"

namespace {

using List = FighterListCopy::List;

List listOf(const FighterListCopy& copy) { return List(copy.begin(), copy.end()); }

TEST(FighterListCopy, ACopyKeepsItsFightersWhileOthersComeAndGo) {
    tw::Ref<CCharacterData> a = CCharacterData::create(), b = CCharacterData::create(),
                            c = CCharacterData::create();
    List targets{a.Get(), b.Get()};
    FighterListCopy outer(targets);
    targets.push_back(c.Get());  // the walk's callee adds a sharer to the original
    targets.erase(targets.begin());
    EXPECT_EQ(listOf(outer), (List{a.Get(), b.Get()}));
    for (int round = 0; round < 3; ++round) {
        // Made, walked and given back inside the outer walk; the pool's storage is reused.
        FighterListCopy inner(targets);
        EXPECT_EQ(listOf(inner), targets);
        FighterListCopy nested(List{c.Get()});
        EXPECT_EQ(listOf(nested), (List{c.Get()}));
        EXPECT_EQ(listOf(outer), (List{a.Get(), b.Get()})) << "round " << round;
    }
    const FighterListCopy empty{List()};
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(outer[1], b.Get());
}

}  // namespace
