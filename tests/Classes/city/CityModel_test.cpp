// The city's rules without a screen: nickname checks, the experience bar, the featured-activity
// pictures, the rings' drag, fling and bounds, the building table and the level-up summary.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/app/services/ShieldedService.h"
#include "Classes/city/CityBuildings.h"
#include "Classes/city/CityRingMotion.h"
#include "Classes/city/LevelUpSummary.h"
#include "Classes/city/MainMenuSlots.h"
#include "Classes/city/NicknameRules.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/data/PlayerLevelData.h"
#include "Classes/data/ViewOpenData.h"
#include "framework/io/FileSystem.h"
#include "platform/host/HostPlatform.h"
#include "tests/support/TempDir.h"

namespace {

// Exercises the city's rules by calling them directly with plain values, so no scene or frame loop
// is needed. Several tests walk a table of inputs and expected results and name the failing row in
// the message. The ring tests each build their own CityRingMotion and pass in the touch times,
// which makes drags and flings repeatable without a clock. The nickname and level-up tests change
// static state, the filter's word list and the loaded game tables, and put it back at the end so
// that the order of tests does not matter.
struct NameCase {
    const char* typed;
    NicknameRules::Verdict verdict;
    const char* sent;     // the name after the filter
    const char* message;  // the toast
};

TEST(NicknameRules, FilterFirstThenEmptySpaceLengthAndUnchanged) {
    ShieldedService::setWordList("坏蛋|fool");
    // The filter ignores case and puts one asterisk for a whole matched word, whatever its length:
    // "FOOL坏蛋" is two words and becomes "**". The length limit therefore applies to the shortened
    // name.
    const NameCase kCases[] = {
        {"", NicknameRules::Empty, "", "亲,昵称不能为空！"},
        {" ", NicknameRules::HasSpace, " ", "亲,昵称不能包含空格！"},
        {" 林风", NicknameRules::HasSpace, " 林风", "亲,昵称不能包含空格！"},
        {"林 风", NicknameRules::HasSpace, "林 风", "亲,昵称不能包含空格！"},
        // Multi-byte characters count one each: seven pass, eight do not.
        {"一二三四五六七", NicknameRules::Accepted, "一二三四五六七", ""},
        {"一二三四五六七八", NicknameRules::TooLong, "一二三四五六七八", "昵称不能超过7个字"},
        {"abcdefg", NicknameRules::Accepted, "abcdefg", ""},
        {"abcdefgh", NicknameRules::TooLong, "abcdefgh", "昵称不能超过7个字"},
        // A name of filtered words becomes asterisks and is sent as such.
        {"坏蛋", NicknameRules::Accepted, "*", ""},
        {"FOOL坏蛋", NicknameRules::Accepted, "**", ""},
        {"林风战队", NicknameRules::Unchanged, "林风战队", ""},
    };
    for (const NameCase& c : kCases) {
        const NicknameRules::Result r = NicknameRules::check(c.typed, "林风战队");
        EXPECT_EQ(r.verdict, c.verdict) << c.typed;
        // Refused names are compared too: the result carries the filtered text whatever the
        // verdict, spaces included.
        EXPECT_EQ(r.name, c.sent) << c.typed;
        EXPECT_EQ(r.message, c.message) << c.typed;
    }
    EXPECT_EQ(NicknameRules::paidQuery(), "更换昵称需要100钻石,是否更换昵称？");
    // The loop uses EXPECT rather than ASSERT, so a failing row cannot return early and leave this
    // word list in place for later tests.
    ShieldedService::clear();
}

TEST(MainMenuSlots, TheExperienceBarNeverDividesByZeroNorPassesAHundred) {
    // With a need of 0 the bar is empty for 0 experience and full for anything above it. Past the
    // need it stops at 100: 300 of 200 would otherwise give 150.
    const struct {
        unsigned exp, need;
        float percent;
    } kCases[] = {{0, 0, 0},
                  {5, 0, 100},
                  {1, 1, 100},
                  {0, 1, 0},
                  {50, 200, 25},
                  {300, 200, 100},
                  {1250, 3000, 1250.0f / 30}};
    for (const auto& c : kCases) {
        const float p = MainMenuSlots::expPercent(c.exp, c.need);
        EXPECT_TRUE(std::isfinite(p)) << c.exp << "/" << c.need;
        EXPECT_FLOAT_EQ(p, c.percent) << c.exp << "/" << c.need;
    }
}

TEST(MainMenuSlots, AnActivityTypeOutsideTheTableHasNoPicture) {
    EXPECT_EQ(MainMenuSlots::activityIconPath(1), "map/map-tili.png");
    EXPECT_EQ(MainMenuSlots::activityIconPath(7), "map/map-shouchong.png");
    EXPECT_EQ(MainMenuSlots::activityIconPath(14), "map/map-mainbutton-choujiang.png");
    // Types count from 1, so 0 is as far outside as 15. The last value is what -1 becomes when it
    // is stored as unsigned.
    for (unsigned type : {0u, 15u, 255u, 0xFFFFFFFFu})
        EXPECT_EQ(MainMenuSlots::activityIconPath(type), "") << type;
}

TEST(MainMenuSlots, SlotsPairTypesWithViewsAndPressesRecordWhatTheyOpen) {
    EXPECT_EQ(MainMenuSlots::getViewFlagByBtnType(MainMenuSlots::BtnDaily), 11u);
    EXPECT_EQ(MainMenuSlots::getViewFlagByBtnType(MainMenuSlots::BtnRecharge), 51u);
    EXPECT_EQ(MainMenuSlots::getViewFlagByBtnType(MainMenuSlots::BtnFeatured2), 13u);
    // 0 stands for "no view", the answer for a slot number that pairs with none, negative ones
    // included.
    EXPECT_EQ(MainMenuSlots::getViewFlagByBtnType(13), 0u);
    EXPECT_EQ(MainMenuSlots::getViewFlagByBtnType(-1), 0u);
    // The recharge button opens the VIP view but records the recharge feature.
    const MainMenuSlots::Press* recharge = MainMenuSlots::pressOf("Button_recharge");
    ASSERT_NE(recharge, nullptr);
    EXPECT_EQ(recharge->view, 6u);
    EXPECT_EQ(recharge->recorded, 51u);
    EXPECT_EQ(MainMenuSlots::pressOf("Button_nothing"), nullptr);
}

TEST(CityRingMotion, ADragOfMoreThanTwentyPointsIsAMoveAndTurnsByItsWidth) {
    CityRingMotion m;
    m.begin({100, 100}, 1000);
    EXPECT_FLOAT_EQ(m.move({112, 116}, 1010), 12.0f / 70);  // 20 points exactly: still a tap
    EXPECT_FALSE(m.isMoved());
    // The turn is the width since the last sample, 121 - 112 = 9, while the tap limit looks
    // further back: this point is 21 from where the touch began but only about 18 from the last
    // sample.
    EXPECT_FLOAT_EQ(m.move({121, 100}, 1020), 9.0f / 70);
    EXPECT_TRUE(m.isMoved());
    // A new touch clears it.
    m.begin({0, 0}, 2000);
    EXPECT_FALSE(m.isMoved());
}

TEST(CityRingMotion, AFastSwipeFlingsAndTheFlingDecaysPerFrame) {
    CityRingMotion m;
    m.begin({100, 0}, 1000);
    m.move({150, 0}, 1100);
    m.end({200, 0}, 1200);
    EXPECT_FLOAT_EQ(m.getVelocity(), 50.0f);  // (200 - 100) x 0.5
    float v = 50;
    int frames = 0;
    // The frame cap only keeps a fling that never stops from hanging the test.
    while (m.getVelocity() != 0 && frames < 1000) {
        const float turn = m.step();
        // The step that ends the fling is left out of the comparison, since its turn need not
        // follow the decay.
        if (m.getVelocity() == 0) break;
        v *= 0.875f;
        EXPECT_FLOAT_EQ(turn, v / 70);
        ++frames;
    }
    EXPECT_LT(frames, 40);
    // v is the last speed that still turned the ring, so one more decay must bring it to 1 or
    // less. From 50 it is about 1.04 after 29 steps and 0.91 after 30.
    EXPECT_LE(std::fabs(v), 1.0f / 0.875f);
    // A release 300 ms and more after the last sample gives none.
    m.begin({100, 0}, 5000);
    // With no move in between, the touch's start is the last sample, 301 ms earlier. The 300
    // points covered do not count.
    m.end({400, 0}, 5301);
    EXPECT_EQ(m.getVelocity(), 0.0f);
}

TEST(CityRingMotion, TheBoundsStopTheOuterRingExactly) {
    CityRingMotion m;
    m.setBounds(-15, 15);
    // clamp takes the current rotation and the wanted turn and returns the part of the turn that
    // still fits: from 10, a turn of 8 is cut to 5, and at the bound itself nothing is left.
    EXPECT_FLOAT_EQ(m.clamp(10, 3), 3);
    EXPECT_FLOAT_EQ(m.clamp(10, 8), 5);
    EXPECT_FLOAT_EQ(m.clamp(-10, -8), -5);
    EXPECT_FLOAT_EQ(m.clamp(15, 1), 0);
}

TEST(CityRingMotion, BoundsBringTheUpperCornersOntoTheScreenEdgesAndStayFinite) {
    // A ring centre below the middle of a 640-point screen, the background 800 to each side and
    // 1700 up: the symmetric turn of acos(320 / |B - P|) - atan(1700 / 800).
    const CityRingMotion::Bounds b =
        CityRingMotion::computeBounds({320, -300}, {-480, 1400}, {1120, 1400}, 640);
    // 320 is the distance from the ring's centre to either screen edge. The numbers give about
    // 80.2 - 64.8 = 15.4 degrees.
    const double expected =
        (std::acos(320 / std::hypot(800.0, 1700.0)) - std::atan(1700.0 / 800)) * 180 / M_PI;
    EXPECT_NEAR(b.maxRotation, expected, 1e-3);
    EXPECT_NEAR(b.minRotation, -expected, 1e-3);
    // The centre further from the edge than the corner is from the centre: the ratio passes 1,
    // and the bound is still a number.
    const CityRingMotion::Bounds far = CityRingMotion::computeBounds({5000, 0}, {4990, 10}, {5010, 10}, 640);
    EXPECT_TRUE(std::isfinite(far.maxRotation));
    EXPECT_TRUE(std::isfinite(far.minRotation));
    // Centre and corners coincide here, so the corner distance that the ratio divides by is 0.
    const CityRingMotion::Bounds none = CityRingMotion::computeBounds({0, 0}, {0, 0}, {0, 0}, 0);
    EXPECT_TRUE(std::isfinite(none.maxRotation) && std::isfinite(none.minRotation));
}

TEST(CityRingMotion, TheTurnToTopBringsAPointAboveTheCentre) {
    EXPECT_FLOAT_EQ(CityRingMotion::turnToTop({0, 100}, 1.0f), 0);
    EXPECT_NEAR(CityRingMotion::turnToTop({100, 100}, 1.0f), -45, 1e-4);
    // The second argument is the ring's share of the outer ring's turn. This point needs 45
    // degrees, and a ring moving at a quarter of the speed gets them from an outer turn of 45 /
    // 0.25 = 180.
    EXPECT_NEAR(CityRingMotion::turnToTop({-100, 100}, 0.25f), 180, 1e-3);
    EXPECT_NEAR(CityRingMotion::turnToTop({100, 0}, 1.0f), -90, 1e-4);
    // A point on the centre has no direction, so no turn is asked for.
    EXPECT_EQ(CityRingMotion::turnToTop({0, 0}, 1.0f), 0);
}

TEST(CityBuildings, ViewsFindTheirButtonsAndTheArmatureListReadsItsCounts) {
    EXPECT_EQ(CityBuildings::getViewButtonName(14), "Button_jingjichan");
    EXPECT_EQ(CityBuildings::getViewButtonName(23), "Button_field");
    EXPECT_EQ(CityBuildings::getViewButtonName(3), "");
    EXPECT_EQ(CityBuildings::indexOfButton("Button_heishi"), 12);
    EXPECT_EQ(CityBuildings::indexOfButton("level_1"), CityBuildings::kNone);
    const CityBuildings::MapArmature fire = CityBuildings::parseArmatureEntry("2_ui_map_1_icon_07_huo");
    EXPECT_EQ(fire.count, 2);
    EXPECT_EQ(fire.name, "ui_map_1_icon_07_huo");
    EXPECT_EQ(fire.file, "ui_map_1_icon_07_huo.csb");
    // A count of 0 is a well-formed entry with nothing to place, distinct from the -1 that marks
    // an entry that cannot be parsed.
    EXPECT_EQ(CityBuildings::parseArmatureEntry(CityBuildings::kMapArmatures[23]).count, 0);
    // In order: empty, no leading number, no underscore after the number, no name after the
    // underscore, and a null pointer.
    for (const char* bad : std::vector<const char*>{"", "x_name", "12name", "1_", nullptr})
        EXPECT_EQ(CityBuildings::parseArmatureEntry(bad).count, -1) << (bad ? bad : "null");
    // Accepted and refused types are neighbours at several edges (2 and 1, 21 and 22, 33 and 34,
    // 200 and 199, 205 and 206), so a range that slips by one fails here.
    for (int type : {2, 21, 25, 33, 36, 200, 205}) EXPECT_TRUE(CityBuildings::acceptsGuide(type)) << type;
    for (int type : {1, 22, 34, 199, 206}) EXPECT_FALSE(CityBuildings::acceptsGuide(type)) << type;
}

// The level and feature tables of the sample world.
class LevelUpSummaryTest : public ::testing::Test {
  protected:
    // The platform comes up first because the tables are then loaded by relative path. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        tw::platform::host::HostPlatform::Init(KRO_SAMPLE_WORLD_DIR, "", m_data.Path().c_str(),
                                               m_docs.Path().c_str());
        tw::RegisterDefaultProtocolProviders();
        GameSourceDatas::resetState();
        GameSourceDatas::readVersion();
        ASSERT_TRUE(ViewOpenData::load("dat/function_open.dat"));
        ASSERT_TRUE(PlayerLevelData::load("dat/plevel.dat"));
    }
    void TearDown() override {
        // The tables are static and would otherwise carry over into the next test.
        GameSourceDatas::resetState();
        tw::platform::host::HostPlatform::Finalize();
    }
    // As fixture members, both folders outlive TearDown, so their paths still hold while the
    // platform shuts down.
    tw::test::TempDir m_data;
    tw::test::TempDir m_docs;
};

TEST_F(LevelUpSummaryTest, TwoLevelsAtOnceShowTheOldAndNewRows) {
    // From stored level 4 to 6 with 15 energy: the rows of levels 5 and 4 granted 11 and 10.
    const LevelUpSummary::Numbers n = LevelUpSummary::summarize(6, 2, 15);
    // The summary shows levels one above the stored ones: stored 4 and 6 appear as 5 and 7.
    EXPECT_EQ(n.levelBefore, 5u);
    EXPECT_EQ(n.levelAfter, 7u);
    EXPECT_EQ(n.energyBefore, 0u);  // 15 - 21, never below 0
    EXPECT_EQ(n.energyAfter, 15u);
    EXPECT_EQ(n.energyMaxBefore, 68u);
    EXPECT_EQ(n.energyMaxAfter, 72u);
    EXPECT_EQ(n.capBefore, 15u);
    EXPECT_EQ(n.capAfter, 17u);
    // A single level takes back only the row of level 5: 100 - 11 = 89.
    EXPECT_EQ(LevelUpSummary::summarize(6, 1, 100).energyBefore, 89u);
}

TEST_F(LevelUpSummaryTest, TheFeatureListTakesTheLevelsJustReachedButNeverTheEliteCampaignOrHighIds) {
    // A row covers the open levels above level - levels up to and including level, so gaining 0
    // levels gives an empty list.
    const struct {
        unsigned level, levels;
        std::vector<unsigned> views;
    } kCases[] = {
        {6, 2, {8, 10}},  // open levels 5 and 6
        {9, 1, {}},       // only the elite campaign opens at 9
        {20, 1, {16}},    // the smuggler's 52 opens at 20 too
        {6, 0, {}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(LevelUpSummary::unlockedViews(c.level, c.levels), c.views) << c.level << " +" << c.levels;
}

}  // namespace
