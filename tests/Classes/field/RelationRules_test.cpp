// What the relationship panel shows of a relationship: kind pictures, star marks, the kind count
// and when the take-out button stands.
#include "Classes/field/RelationRules.h"

#include <gtest/gtest.h>

namespace {

TEST(RelationRulesTest, KindPicturesFoldUnknownKinds) {
    struct Case {
        unsigned kind;
        int relation, hero;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 1, 3}, {5, 1, 3}, {0xFFFFFFFFu, 1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(field::relationKindIcon(c.kind), c.relation) << c.kind;
        EXPECT_EQ(field::heroKindIcon(c.kind), c.hero) << c.kind;
    }
}

TEST(RelationRulesTest, StarMarksFrameTheRequiredStarsAndLightThoseReached) {
    struct Case {
        unsigned required;
        int star;
        const char* frames;  // one char a mark: '.' none, 'o' frame, '*' frame lit
    } cases[] = {
        {3, 1, "**o.."}, {3, -1, "ooo.."}, {0, 4, "....."}, {5, 4, "*****"}, {9, 2, "***oo"}, {2, 7, "**..."},
    };
    for (const Case& c : cases) {
        const field::StarMarks m = field::starMarks(c.required, c.star);
        std::string got;
        for (int s = 0; s < field::kStarMarks; ++s) {
            EXPECT_TRUE(m.frame[s] || !m.lit[s]) << "a lit star has its frame";
            got += m.lit[s] ? '*' : m.frame[s] ? 'o' : '.';
        }
        EXPECT_EQ(got, c.frames) << c.required << " " << c.star;
    }
}

TEST(RelationRulesTest, KindCountAndTakeOut) {
    EXPECT_EQ(field::kindCountText("拳手", 2, 3), "拳手2/3");
    EXPECT_EQ(field::kindCountText("", 0, 0), "0/0");
    EXPECT_TRUE(field::showsTakeOut(false, true));
    EXPECT_FALSE(field::showsTakeOut(false, false));
    EXPECT_FALSE(field::showsTakeOut(true, true));
}

}  // namespace
