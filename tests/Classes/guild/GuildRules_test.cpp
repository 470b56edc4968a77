/*
 * Checks the guild rules as plain functions, with no screen, server or engine behind them. Most
 * tests walk a table of inputs and expected results and print the row's inputs when one fails.
 * countDown works on variables the caller keeps between calls, while the other rules are judged by
 * what they return. Rules that depend on outside knowledge, such as the word check or the hero
 * lookup, get it as a function, which the tests replace with small lambdas.
 */
#include "Classes/guild/GuildRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace GuildRules;

// Posts without a rule of their own, here 0 and 3, are treated like a plain member: no requests,
// no settings, but free to leave. The president is the one post that can't leave.
TEST(GuildRulesTest, HeadquartersButtonsFollowThePost) {
    const struct {
        int post;
        bool requests, settings, leave;
    } cases[] = {
        {PostPresident, true, true, false},
        {PostVicePresident, true, true, true},
        {PostMember, false, false, true},
        {0, false, false, true},
        {3, false, false, true},
    };
    for (const auto& c : cases) {
        const HeadquartersButtons b = headquartersButtons(c.post);
        EXPECT_EQ(b.requests, c.requests) << "post " << c.post;
        EXPECT_EQ(b.settings, c.settings) << "post " << c.post;
        EXPECT_EQ(b.leave, c.leave) << "post " << c.post;
    }
}

// Rows: (own post, member's post, own row) -> the manage button and what its option popup offers.
TEST(GuildRulesTest, ManageButtonsByOwnPostAndMembersPost) {
    // Appointing goes with a plain member and demoting with a vice president, so no row offers
    // both. A member with post 3 can just be kicked. A vice president may manage another vice
    // president but neither the president nor the own row, and without the manage button the other
    // three stay off as well.
    const struct {
        int own, member;
        bool self;
        bool manage, appoint, demote, kick;
    } cases[] = {
        {PostPresident, PostPresident, true, false, false, false, false},
        {PostPresident, PostVicePresident, false, true, false, true, true},
        {PostPresident, PostMember, false, true, true, false, true},
        {PostPresident, 3, false, true, false, false, true},
        {PostVicePresident, PostPresident, false, false, false, false, false},
        {PostVicePresident, PostVicePresident, false, true, false, true, true},
        {PostVicePresident, PostVicePresident, true, false, false, false, false},
        {PostVicePresident, PostMember, false, true, true, false, true},
        {PostMember, PostMember, false, false, false, false, false},
        {PostMember, PostVicePresident, false, false, false, false, false},
        {PostMember, PostPresident, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const MemberButtons b = memberButtons(c.own, c.member, c.self);
        const std::string row =
            std::to_string(c.own) + "/" + std::to_string(c.member) + (c.self ? " self" : "");
        EXPECT_EQ(b.manage, c.manage) << row;
        EXPECT_EQ(b.appoint, c.appoint) << row;
        EXPECT_EQ(b.demote, c.demote) << row;
        EXPECT_EQ(b.kick, c.kick) << row;
    }
}

TEST(GuildRulesTest, ListedGuildMarks) {
    // The join state is looked at before the room left: state 2 gives Joined even at 30 of 30.
    // States 0 and 7 fall through to the count, where 29 of 30 still offers the button and 30 of
    // 30 doesn't.
    EXPECT_EQ(rowMark(2, 30, 30), RowMark::Joined);
    EXPECT_EQ(rowMark(1, 3, 30), RowMark::Applied);
    EXPECT_EQ(rowMark(0, 3, 30), RowMark::JoinButton);
    EXPECT_EQ(rowMark(0, 30, 30), RowMark::None) << "a full guild offers nothing";
    EXPECT_EQ(rowMark(7, 29, 30), RowMark::JoinButton);
}

TEST(GuildRulesTest, AJoinAnswerFindsItsGuildByIdInANewerList) {
    std::vector<tw::Ref<tw::Kro::KroGuildInfo>> list;
    for (uint32_t id : {5u, 9u, 7u}) {
        tw::Ref<tw::Kro::KroGuildInfo> g(new tw::Kro::KroGuildInfo());
        g->guildId = id;
        list.push_back(g);
    }
    EXPECT_EQ(indexOfGuild(list, 7), 2);
    EXPECT_EQ(indexOfGuild(list, 8), -1);
    // Searching for id 0 with a null entry in the list shows that empty slots are passed over.
    // Reading a missing guild as id 0 would give index 3 here.
    list.push_back(tw::Ref<tw::Kro::KroGuildInfo>());
    EXPECT_EQ(indexOfGuild(list, 0), -1) << "an empty slot is no guild";
}

TEST(GuildRulesTest, FoundingNameChecksStopAtTheFirstFailure) {
    std::vector<std::string> asked;
    // Keeps every name it is asked about, so the test can tell that the word check comes last. The
    // name with both a space and the bad word must end as HasSpace without reaching this function.
    auto sensitive = [&asked](const std::string& s) {
        asked.push_back(s);
        return s.find("坏") != std::string::npos;
    };
    EXPECT_EQ(checkGuildName("", sensitive), NameCheck::Empty);
    EXPECT_EQ(checkGuildName("   ", sensitive), NameCheck::HasSpace);
    EXPECT_EQ(checkGuildName("坏 人", sensitive), NameCheck::HasSpace);
    EXPECT_TRUE(asked.empty()) << "no word check once a check failed";
    EXPECT_EQ(checkGuildName("坏人", sensitive), NameCheck::Sensitive);
    EXPECT_EQ(checkGuildName("夜巡者", sensitive), NameCheck::Ok);
}

TEST(GuildRulesTest, CountdownEndsOnceAndExactlyAtZero) {
    // Each call takes the time since the last one off what is left and moves the base forward:
    // 5400 - 5000 is 400, so 1000 becomes 600. Once ended, the call returns false and leaves the
    // base at 6000, so the end is reported a single time.
    int64_t left = 1000, last = 5000;
    EXPECT_FALSE(countDown(left, last, 5400));
    EXPECT_EQ(left, 600);
    EXPECT_EQ(last, 5400);
    EXPECT_TRUE(countDown(left, last, 6000)) << "landing exactly on 0 ends it";
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(countDown(left, last, 9000)) << "an ended countdown stays put";
    EXPECT_EQ(left, 0);
    EXPECT_EQ(last, 6000);
    // A late call isn't cut off at zero: 100 - 5000 leaves -4900, and the end is still reported.
    // Code that shows the rest has to expect a negative value.
    int64_t past = 100, base = 0;
    EXPECT_TRUE(countDown(past, base, 5000));
    EXPECT_EQ(past, -4900);
}

TEST(GuildRulesTest, JoinLevelStepsWrap) {
    // Stepping down from 1 or below wraps to the top, stepping up from the top or above wraps to
    // 1. A level out of range isn't clamped before the step, so 75 of 60 goes down to 74. With a
    // top of 0 all three functions still give level 1, never 0.
    const struct {
        int level, top, down, up, clamped;
    } cases[] = {
        {1, 60, 60, 2, 1}, {60, 60, 59, 1, 60}, {0, 60, 60, 1, 1}, {75, 60, 74, 1, 60}, {1, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinLevelDown(c.level, c.top), c.down) << c.level << " of " << c.top;
        EXPECT_EQ(joinLevelUp(c.level, c.top), c.up) << c.level << " of " << c.top;
        EXPECT_EQ(clampJoinLevel(c.level, c.top), c.clamped) << c.level << " of " << c.top;
    }
}

TEST(GuildRulesTest, TributeCounts) {
    // The arguments are the tributes used and the total, but the text shows what is left: 1 used
    // of 3 reads (2/3).
    EXPECT_EQ(tributeCountText(3, 3), "(0/3)");
    EXPECT_EQ(tributeCountText(1, 3), "(2/3)");
    EXPECT_FALSE(tributeLeft(3, 3));
    EXPECT_TRUE(tributeLeft(2, 3));
}

tw::Kro::KroGuildTask task(uint32_t minutes, uint8_t minHeroes, uint8_t maxHeroes, uint32_t chance,
                           uint32_t cut, uint32_t bonus) {
    tw::Kro::KroGuildTask t;
    // One 64-bit field carries two numbers: the low half is the base duration in minutes, the high
    // half the unlock figure, fixed at 13 here. The cast has to come before the shift, since
    // shifting a 32-bit int by 32 is undefined.
    t.duration = (static_cast<uint64_t>(13) << 32) | minutes;
    t.heroCountA = minHeroes;
    t.heroCountB = maxHeroes;
    t.baseChance = chance;
    t.timeCutPerHero = cut;
    t.chancePerHero = bonus;
    return t;
}

TEST(GuildRulesTest, TaskRecordSplitsUnlockFigureAndDuration) {
    const tw::Kro::KroGuildTask t = task(60, 1, 5, 0, 0, 0);
    EXPECT_EQ(taskBaseMinutes(t), 60u);
    EXPECT_EQ(taskUnlockFigure(t), 13u);
    EXPECT_EQ(taskLevelPicture(0), "community/level-d.png");
    EXPECT_EQ(taskLevelPicture(4), "community/level-s.png");
    EXPECT_EQ(taskLevelPicture(5), "");
    // Progress is the part of the total already passed, (200 - 50) / 200, in percent. A total of 0
    // has to give 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(taskProgress(200, 50), 75.0f);
    EXPECT_FLOAT_EQ(taskProgress(0, 0), 0.0f);
}

TEST(GuildRulesTest, TaskPreviewDurationAndChance) {
    // The minutes without matches fit maximum * base * (10 + empty places) / (10 * team), rounded
    // down. The team counts as at least the task's minimum and at least 1. Four of five: 5 * 60 *
    // 11 / 40 is 82.5, so 82. One chosen with a minimum of 3 counts as three: 5 * 60 * 12 / 30 is
    // 120. With none chosen and no minimum, five places are empty but the divisor stays 10, which
    // gives 450.
    const struct {
        const char* what;
        tw::Kro::KroGuildTask t;
        std::vector<uint32_t> chosen, recommended;
        int minutes;
        std::string chance;
    } cases[] = {
        {"four of five", task(60, 1, 5, 5550, 0, 0), {1, 2, 3, 4}, {}, 82, "55%"},
        {"one of five", task(60, 1, 5, 5550, 0, 0), {1}, {}, 420, "55%"},
        {"none chosen, no minimum", task(60, 0, 5, 5550, 0, 0), {}, {}, 5 * 60 * 15 / 10, "55%"},
        {"the full team", task(60, 1, 5, 10000, 0, 0), {1, 2, 3, 4, 5}, {}, 60, "100%"},
        {"minimum 3 with one chosen", task(60, 3, 5, 0, 0, 0), {1}, {}, 5 * 60 * 12 / 30, "0%"},
        {"two matches", task(60, 1, 2, 5000, 10, 1500), {7, 8}, {8, 7, 9}, 40, "80%"},
        {"more matches than minutes", task(60, 1, 2, 9000, 45, 1000), {7, 8}, {7, 8}, 0, "100%"},
    };
    for (const auto& c : cases) {
        // Chances are in hundredths of a percent and cut, not rounded: 5550 shows 55%. Each chosen
        // hero who is also recommended takes off minutes and adds chance. Two matches turn 60 into
        // 60 - 2 * 10 = 40 and 5000 into 5000 + 2 * 1500 = 80%; the recommended hero 9 wasn't
        // chosen and adds nothing. Past the limits, 60 - 90 stops at 0 and 110% at 100%.
        const TaskPreview p = taskPreview(c.t, c.chosen, c.recommended);
        EXPECT_EQ(p.minutes, c.minutes) << c.what;
        EXPECT_EQ(p.chanceText, c.chance) << c.what;
    }
}

TEST(GuildRulesTest, PickerPutsRecommendedHeroesFirstAndSortsTheOthers) {
    std::map<uint32_t, PickerHero> roster = {{1, {true, 2, 3, 10, 1}},
                                             {2, {true, 1, 1, 20, 2}},
                                             {3, {true, 2, 2, 30, 1}},
                                             {4, {true, 3, 5, 40, 2}}};
    // Hero 9 is in the list but not in the roster, so it gets an empty record. The count check
    // keeps operator[] from adding an entry for it.
    auto lookup = [&roster](uint32_t id) { return roster.count(id) ? roster[id] : PickerHero{}; };
    // The roster order: higher id first.
    auto compare = [](uint32_t a, uint32_t b) { return a > b ? 1 : 0; };
    const std::vector<uint32_t> heroes = {1, 2, 3, 4, 9};
    // The kind chooses what the values are compared with. Kind 1 compares hero ids, so it finds 9
    // even without a roster entry. Kinds 2, 4 and 5 want the first, third and fourth number of the
    // record to equal a value. Kind 3 takes the second number from the value upwards: with 3 it
    // accepts hero 1 (3) and hero 4 (5). Recommended heroes keep the list's order, the comparison
    // sorts just the rest.
    const struct {
        uint8_t kind;
        std::vector<uint32_t> values, recommended, order;
    } cases[] = {
        {1, {9, 2}, {2, 9}, {2, 9, 4, 3, 1}}, {2, {2}, {1, 3}, {1, 3, 9, 4, 2}},
        {3, {3}, {1, 4}, {1, 4, 9, 3, 2}},    {4, {20}, {2}, {2, 9, 4, 3, 1}},
        {5, {2}, {2, 4}, {2, 4, 9, 3, 1}},    {0, {1}, {}, {4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        tw::Kro::KroGuildTask t;
        t.param2 = c.kind;
        t.bonusHeroIds = c.values;
        const PickerOrder o = pickerOrder(t, heroes, lookup, compare);
        EXPECT_EQ(o.recommended, c.recommended) << "kind " << int(c.kind);
        EXPECT_EQ(o.order, c.order) << "kind " << int(c.kind);
    }
    // Equal heroes keep the list's order.
    tw::Kro::KroGuildTask none;
    const PickerOrder same = pickerOrder(none, {3, 1, 2}, lookup, [](uint32_t, uint32_t) { return 0; });
    EXPECT_EQ(same.order, (std::vector<uint32_t>{3, 1, 2}));
}

// Rows: (edited price, current price, balance) -> price after a step down and after a step up.
TEST(GuildRulesTest, AuctionPriceSteps) {
    // The step is 10 and is refused whole rather than shortened: 40 with a balance of 45 stays 40,
    // and 9 over 0 stays 9. The last row guards the 32-bit edge, where 4294967290 + 10 would wrap
    // to 4 and pass as affordable.
    const struct {
        uint32_t edited, current, balance, down, up;
    } cases[] = {
        {30, 30, 45, 30, 40}, {40, 30, 45, 30, 40},
        {45, 30, 45, 35, 45}, {5, 5, 100, 5, 15},
        {0, 0, 5, 0, 0},      {9, 0, 100, 9, 19},
        {10, 0, 100, 0, 20},  {4294967290u, 0, 4294967295u, 4294967280u, 4294967290u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bidDown(c.edited, c.current), c.down) << c.edited << " over " << c.current;
        EXPECT_EQ(bidUp(c.edited, c.balance), c.up) << c.edited << " under " << c.balance;
    }
}

TEST(GuildRulesTest, AdventurePagesAfterANotification) {
    // Older pages are built downwards from the one below buildNow, and -1 means none is left. No
    // chapters at all gives the same plan as a single one, so a buildNow of 0 doesn't prove that a
    // chapter exists.
    const struct {
        int chapters, known, selected;
        int select, buildNow, nextToBuild;
    } cases[] = {
        {3, 0, 0, 2, 2, 1},   // the newest at once, the older ones by the tick
        {3, 3, 1, 1, 1, -1},  // the same chapters: only the selected page again
        {4, 3, 1, 3, 3, 2},   // a new chapter is selected
        {1, 0, 0, 0, 0, -1}, {0, 0, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        const ChapterPlan p = chapterPlan(c.chapters, c.known, c.selected);
        EXPECT_EQ(p.select, c.select) << c.chapters << "/" << c.known;
        EXPECT_EQ(p.buildNow, c.buildNow) << c.chapters << "/" << c.known;
        EXPECT_EQ(p.nextToBuild, c.nextToBuild) << c.chapters << "/" << c.known;
    }
    // Hours run on past 24 and may take three digits, and a negative time reads as zero.
    EXPECT_EQ(adventureTimeText(3600000 + 62000), "01:01:02");
    EXPECT_EQ(adventureTimeText(-5), "00:00:00");
    EXPECT_EQ(adventureTimeText(100LL * 3600000), "100:00:00");
}

TEST(GuildRulesTest, ARefreshedAuctionFindsTheSelectedItemByItsKey) {
    auto parcel = [](std::vector<uint32_t> keys) {
        tw::Ref<tw::Kro::KroAuctionInfo> p(new tw::Kro::KroAuctionInfo());
        for (uint32_t k : keys) {
            tw::Kro::KroAuctionItem item;
            item.lotId = k;
            p->items.push_back(item);
        }
        return p;
    };
    // The null and the empty parcel are passed over but still count as places, which is why key
    // 504 is found in parcel 3 and not in parcel 1.
    const std::vector<tw::Ref<tw::Kro::KroAuctionInfo>> parcels = {
        parcel({501, 502}), tw::Ref<tw::Kro::KroAuctionInfo>(), parcel({}), parcel({503, 504})};
    const struct {
        uint32_t key;
        int parcel, entry;
    } cases[] = {{501, 0, 0}, {502, 0, 1}, {504, 3, 1}, {505, -1, -1}, {0, -1, -1}};
    for (const auto& c : cases) {
        const AuctionPlace at = findAuctionItem(parcels, c.key);
        EXPECT_EQ(at.parcel, c.parcel) << c.key;
        EXPECT_EQ(at.entry, c.entry) << c.key;
    }
}

TEST(GuildRulesTest, OnlyTheFirstChaptersHaveMarkers) {
    // Chapters count from 0, so kChapterMarkers itself is the first index without a marker.
    EXPECT_TRUE(chapterHasMarker(0));
    EXPECT_TRUE(chapterHasMarker(kChapterMarkers - 1));
    EXPECT_FALSE(chapterHasMarker(kChapterMarkers));
    EXPECT_FALSE(chapterHasMarker(40));
    EXPECT_FALSE(chapterHasMarker(-1));
}

}  // namespace
