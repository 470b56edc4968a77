// Copies of fighter lists: a copy stays what it was while the original changes and while other
// copies come and go, also copies made inside a walk over another, short or long.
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
        // Made, walked and gone inside the outer walk.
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

TEST(FighterListCopy, ALongListIsCopiedWholeAndKeptAsItWas) {
    std::vector<tw::Ref<CCharacterData>> fighters;
    List line;
    for (int i = 0; i < 20; ++i) {
        fighters.push_back(CCharacterData::create());
        line.push_back(fighters.back().Get());
    }
    // Every length the copy holds in itself (each is copied its own way), the first beyond, longer.
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{6}, size_t{7}, size_t{8},
                     size_t{9}, size_t{20}}) {
        SCOPED_TRACE(n);
        List original(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(n));
        const List before = original;
        FighterListCopy copy(original);
        original.assign(3, fighters[0].Get());  // the walk's callee reorders the original
        EXPECT_EQ(listOf(copy), before);
        EXPECT_EQ(copy.size(), n);
        EXPECT_EQ(copy[n - 1], before.back());
    }
}

}  // namespace
