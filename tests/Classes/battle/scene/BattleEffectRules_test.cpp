// The effect visuals' rules without a screen: what a buff or an effect kind shows, where icons and
// banners stack, the hit effect's names, the target arrows, the final blow, the shake's offsets
// and the fighter status tip's lines.
#include "Classes/battle/scene/BattleEffectRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Classes/data/CSkill.h"

namespace {

TEST(BattleEffectRulesTest, EachBuffKindShowsItsIconOrArmature) {
    // An icon of -1 means no icon, a null armature no armature. For types 11, 12, 67, 13, 14, 16
    // and 19 the sign of the value picks the icon: above zero gives one, zero or below the other,
    // so 14 with 5 shows icon 4 and with 0 icon 10. Types 10 and 0 show nothing.
    struct Case {
        int type, value;
        int icon;
        const char* armature;
    } cases[] = {
        {11, 2500, 1, nullptr}, {12, 1, 1, nullptr},    {67, 0, 8, nullptr},    {11, -300, 8, nullptr},
        {13, 100, 3, nullptr},  {13, -100, 9, nullptr}, {14, 5, 4, nullptr},    {14, 0, 10, nullptr},
        {16, 1505, 5, nullptr}, {16, -1, 12, nullptr},  {19, 10, 2, nullptr},   {19, 0, 11, nullptr},
        {29, 0, 7, nullptr},    {30, 9, 7, nullptr},    {85, 100, 7, nullptr},  {45, 3000, 6, nullptr},
        {9, 0, -1, "b2017"},    {24, 0, -1, "b2105"},   {25, 0, -1, "b2111"},   {26, 0, -1, "b2107"},
        {27, 0, -1, "b2108"},   {82, 0, -1, "b2024"},   {10, 500, -1, nullptr}, {0, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        BattleEffectRules::BuffShow s = BattleEffectRules::buffShow(c.type, c.value);
        EXPECT_EQ(s.icon, c.icon) << "type " << c.type << " value " << c.value;
        if (c.armature) {
            ASSERT_NE(s.armature, nullptr) << "type " << c.type;
            EXPECT_STREQ(s.armature, c.armature);
        } else {
            EXPECT_EQ(s.armature, nullptr) << "type " << c.type;
        }
        EXPECT_EQ(s.shows(), c.icon >= 0 || c.armature);
    }
}

// An unknown kind gives an empty string, not null as in buffShow. Kind 72, right below the bone
// kind 73, checks that neighbouring codes are not caught with it.
TEST(BattleEffectRulesTest, EffectKindsNameTheirArmatureAndTheBoneKindsHangOnTheFighter) {
    struct Case {
        int code;
        const char* name;
        bool bone;
    } cases[] = {{6, "b2011", false},
                 {88, "ui_zhongji", false},
                 {94, "ui_zhongji", false},
                 {61443, "b2035", false},
                 {73, "b2123", true},
                 {75, "b2121", true},
                 {0, "", false},
                 {7, "", false},
                 {72, "", false}};
    for (const Case& c : cases) {
        EXPECT_STREQ(BattleEffectRules::effectArmature(c.code), c.name) << c.code;
        EXPECT_EQ(BattleEffectRules::isBoneEffect(c.code), c.bone) << c.code;
    }
}

TEST(BattleEffectRulesTest, IconsStackDownUnderTheBarAndBannersStackUpOverTheSlot) {
    // Bar at y 500, 14 high; icons 32 high: the first 27 below the bar's centre, each next 36 lower.
    EXPECT_FLOAT_EQ(BattleEffectRules::buffIconY(500, 14, 32, 0), 473);
    // The offset of 27 equals half the bar (7) plus half the icon (16) plus 4, and the step of 36
    // is the icon's height plus 4. Index 2 therefore lands at 401.
    EXPECT_FLOAT_EQ(BattleEffectRules::buffIconY(500, 14, 32, 2), 473 - 2 * 36);
    EXPECT_FLOAT_EQ(BattleEffectRules::bannerY(400, 120, 0), 560);
    // The second banner sits 124 higher than the first: its height of 120 plus 4.
    EXPECT_FLOAT_EQ(BattleEffectRules::bannerY(400, 120, 1), 684);
}

TEST(BattleEffectRulesTest, HitEffectsNeedNamesOfTwoCharactersAndTheirKind) {
    // Kind 0 shows both parts, 1 only the reaction, 2 only the effect; 3 and -1 show neither. A
    // name shorter than two characters suppresses both, even for kind 0.
    struct Case {
        int kind;
        const char* name;
        bool reaction, effect;
    } cases[] = {{0, "hit_2", true, true},   {1, "hit_2", true, false}, {2, "hit_2", false, true},
                 {3, "hit_2", false, false}, {0, "h", false, false},    {0, "", false, false},
                 {-1, "hit_2", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(BattleEffectRules::hitShowsReaction(c.kind, c.name), c.reaction) << c.kind << " " << c.name;
        EXPECT_EQ(BattleEffectRules::hitShowsEffect(c.kind, c.name), c.effect) << c.kind << " " << c.name;
    }
}

TEST(BattleEffectRulesTest, TargetArrowsKnockOutAndTheCutInPortrait) {
    // The arrow follows the distance between the slots, whichever way it points: 0 to 1 and 2 to 1
    // both give 1, 0 to 2 and 2 to 0 both give 2. The same slot, or a distance of 3, gives 0, for
    // which markerImage has no picture.
    struct Arrow {
        int actor, target, arrow;
    } arrows[] = {{0, 0, 0}, {0, 1, 1}, {2, 1, 1}, {0, 2, 2}, {2, 0, 2}, {0, 3, 0}, {1, 1, 0}};
    for (const Arrow& a : arrows)
        EXPECT_EQ(BattleEffectRules::arrowIndex(a.actor, a.target), a.arrow) << a.actor << "->" << a.target;
    EXPECT_STREQ(BattleEffectRules::markerImage(1), "FightScene/greenarrow.png");
    EXPECT_STREQ(BattleEffectRules::markerImage(2), "FightScene/purplearrow.png");
    EXPECT_EQ(BattleEffectRules::markerImage(0), nullptr);
    EXPECT_EQ(BattleEffectRules::markerImage(3), nullptr);

    // Waves count from 0, so the last of three is wave 2. A win by side 0 shows the knock-out only
    // on the last wave, a win by side 1 already on the first; with winner -1 it stays away even on
    // the last wave.
    struct Blow {
        int winner, wave, waves;
        bool ko;
    } blows[] = {{0, 0, 3, false}, {0, 1, 3, false}, {0, 2, 3, true},
                 {0, 0, 1, true},  {1, 0, 3, true},  {-1, 2, 3, false}};
    for (const Blow& b : blows)
        EXPECT_EQ(BattleEffectRules::showsKnockOut(b.winner, b.wave, b.waves), b.ko)
            << b.winner << " wave " << b.wave << "/" << b.waves;

    // Small ids are used as they are, while those from 500 on drop 500: 512 becomes portrait 12.
    EXPECT_EQ(BattleEffectRules::superSkillPortrait(7), 7);
    EXPECT_EQ(BattleEffectRules::superSkillPortrait(500), 0);
    EXPECT_EQ(BattleEffectRules::superSkillPortrait(512), 12);
    EXPECT_STREQ(BattleEffectRules::chanceCardFace(2), "icon/jihuika/jihui10.png");
    EXPECT_STREQ(BattleEffectRules::chanceCardFighterEffect(3), "b2029");
    // Numbers without a card give null, so callers must check before using the name.
    EXPECT_EQ(BattleEffectRules::chanceCardFace(0), nullptr);
    EXPECT_EQ(BattleEffectRules::chanceCardFighterEffect(4), nullptr);
}

TEST(BattleEffectRulesTest, AShakeMovesByADrawBelowTwiceItsStrength) {
    // The range is twice the strength with the fraction cut off, and the offset is the draw minus
    // the strength. For 2.5 the range is 5, the highest draw 4 and the offset 1.5. A strength of
    // 0.4 gives range 0, which leaves nothing to draw from, so the draw is 0 and the offset -0.4.
    struct Case {
        float strength;
        int range;
        int draw;
        float offset;
    } cases[] = {
        {0.4f, 0, 0, -0.4f}, {3.0f, 6, 0, -3.0f}, {3.0f, 6, 5, 2.0f}, {2.5f, 5, 4, 1.5f}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BattleEffectRules::shakeRange(c.strength), c.range) << c.strength;
        EXPECT_FLOAT_EQ(BattleEffectRules::shakeOffset(c.strength, c.draw), c.offset) << c.strength;
    }
}

// Builds an effect with only the two fields these tests set. The returned reference owns it, so it
// must outlive any raw pointer taken from it.
tw::Ref<CSkillEffect> buff(unsigned type, int value) {
    tw::Ref<CSkillEffect> b(new CSkillEffect());
    b->m_type = type;
    b->m_value = value;
    return b;
}

TEST(FighterStatusLinesTest, EachBuffWithALineShowsItsValueAndIcon) {
    // Values are hundredths of a percent: 2500 reads +25%, and types 16 and 19 keep two decimals,
    // so 1505 reads +15.05%. Zero carries no plus sign and takes the icon of the lowered state.
    // Type 45 turns a positive value into a reduction, 3000 into -30%. Types 24 to 27 have fixed
    // texts that ignore the value, as 27 with 9 shows.
    struct Case {
        unsigned type;
        int value;
        const char* text;
        const char* icon;
    } cases[] = {
        {11, 2500, "拳术攻击+25%", "i2008"},    {11, -1500, "拳术攻击-15%", "i2114"},
        {12, 0, "腿法攻击0%", "i2114"},         {67, 100, "攻击伤害+1%", "i2008"},
        {13, 300, "拳术防御+3%", "i2021"},      {14, -300, "腿法防御-3%", "i2115"},
        {16, 1505, "暴击几率+15.05%", "i2019"}, {19, 1000, "格挡几率+10.00%", "i2018"},
        {19, 0, "格挡几率0.00%", "i2112"},      {45, 3000, "下次受到的伤害-30%", "i2007"},
        {85, 500, "下回合回血+5%", "i2016"},    {24, 0, "眩晕-无法行动", "i2118"},
        {25, 0, "麻痹-无法选择手牌", "i2117"},  {26, 0, "沉默-所有技能失效", "i2119"},
        {27, 9, "流血-持续掉血", "i2116"},
    };
    for (const Case& c : cases) {
        FighterStatusLines::Line l;
        // The return value tells whether the type has a line at all; the line is read only after
        // it was true.
        ASSERT_TRUE(FighterStatusLines::lineOf(*buff(c.type, c.value), l)) << c.type;
        EXPECT_EQ(l.text, c.text) << c.type << " " << c.value;
        EXPECT_EQ(l.icon, c.icon) << c.type << " " << c.value;
    }
    // A buff without a line adds nothing; the others keep their order.
    tw::Ref<CSkillEffect> stun = buff(24, 0), none = buff(9, 100), attack = buff(11, 2500);
    // The list holds raw pointers, so the three named references above must stay alive during the
    // call. Type 9 is the one dropped: it has an armature in buffShow but no line here.
    std::vector<FighterStatusLines::Line> lines =
        FighterStatusLines::lines({stun.Get(), none.Get(), attack.Get()});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].icon, "i2118");
    EXPECT_EQ(lines[1].icon, "i2008");
}

// Each role from 1 to 4 has its own name and its own order of three icons.
TEST(FighterStatusLinesTest, JobsNameAndIcons) {
    struct Case {
        int role;
        const char* name;
        int icons[3];
    } cases[] = {
        {1, "拳霸", {3, 1, 4}}, {2, "腿皇", {4, 2, 3}}, {3, "隐侠", {2, 3, 1}}, {4, "浪客", {1, 4, 2}}};
    for (const Case& c : cases) {
        EXPECT_STREQ(FighterStatusLines::jobName(c.role), c.name);
        int icons[3];
        // The array starts uninitialised, so jobIcons has to write all three entries for the byte
        // comparison below to hold.
        FighterStatusLines::jobIcons(c.role, icons);
        EXPECT_EQ(std::memcmp(icons, c.icons, sizeof icons), 0) << c.role;
    }
    // An unknown role gives an empty string rather than null, so the name can be shown without a
    // check.
    EXPECT_STREQ(FighterStatusLines::jobName(0), "");
}

}  // namespace
