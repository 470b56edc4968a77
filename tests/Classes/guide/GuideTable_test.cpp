// The guide table as load builds it: guides, steps, save steps, priorities, texts and voices, and
// the early guides a player is already past.
#include <algorithm>
#include <sstream>

#include "Classes/protocol/KroFriendReplies.h"
#include "tests/Classes/guide/GuideFixture.h"

namespace guidetest {
namespace {

std::string describeGuide(const NewhandGuide* g) {
    std::ostringstream out;
    out << g->m_type << (g->m_modal ? " modal" : "") << " p" << g->m_priority << " v"
        << NewhandGuideService::getViewFlag(g->m_type) << ":";
    for (const GuideStep* s : g->m_steps) out << " " << s->m_type << (s->m_save ? "*" : "");
    return out.str();
}

TEST_F(GuideTest, TheTableHoldsEveryGuideInOrderWithItsStepsAndGates) {
    loadAs(0, 0);
    std::vector<GuideType> order;
    for (const NewhandGuide* g : service->getMainGuides()) order.push_back(g->m_type);
    EXPECT_EQ(order, (std::vector<GuideType>{33,  2,  4,   3,   6,  200, 10, 8,  201, 5,  202, 7,
                                             203, 9,  204, 205, 25, 23,  13, 11, 12,  14, 15,  29,
                                             30,  16, 34,  36,  21, 17,  19, 35, 18,  20}));
    struct Case {
        GuideType type;
        std::string expected;
    } cases[] = {
        {2, "2 modal p0 v2: 2 3 4 5 9 85 79 85 86*"},
        {5, "5 modal p0 v4: 21 22 23 29 23 29 23 29 23 29 23 29 24 25 26 27 28 86 86 29 35 36* 30 86 86"},
        {202, "202 modal p0 v2: 2 3 4 5 9 85 11"},
        {25, "25 p230 v7: 68 85*"},
        {11, "11 modal p244 v11: 43*"},
        {29, "29 modal p226 v23: 70 71* 73 74 85 75 16"},
        {28, "28 p0 v2: 82"},
    };
    for (const Case& c : cases) {
        NewhandGuide* g = service->getGuide(c.type);
        ASSERT_NE(g, nullptr) << c.type;
        EXPECT_EQ(describeGuide(g), c.expected);
    }
    ASSERT_EQ(service->getAsyncGuides().size(), 1u);
    EXPECT_EQ(service->getAsyncGuides().at(0)->m_type, 28);
    // A type the table lacks has no steps; the chance-card guide has its own text until its row
    // replaces it, brackets and all.
    EXPECT_EQ(NewhandGuideService::createGuide(77)->m_steps.size(), 0u);
    EXPECT_EQ(NewhandGuideService::createGuide(28)->m_steps.at(0)->m_text, "SELECT CHANCE CARD");
    EXPECT_EQ(service->getAsyncGuides().at(0)->m_steps.at(0)->m_text,
              "[guide_28_1]指引28：第1步，点击这里继续。");
    EXPECT_EQ(service->getAsyncGuides().at(0)->m_steps.at(0)->m_voice, "");
}

TEST_F(GuideTest, StepTextsSkipThePassThroughStepsAndSplitOffTheirVoices) {
    loadAs(0, 0);
    auto texts = [this](GuideType type) {
        std::vector<std::string> out;
        for (const GuideStep* s : service->getGuide(type)->m_steps)
            out.push_back((s->m_voice.empty() ? "" : "[" + s->m_voice + "]") + s->m_text);
        return out;
    };
    // 2 3 4 5 9 85 79 85 86: the texts go to the steps that are not 85, in order.
    std::vector<std::string> two = texts(2);
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two[0], "[guide_2_1]指引2：第1步，点击这里继续。");
    EXPECT_EQ(two[4], "指引2：第5步，点击这里继续。");
    EXPECT_EQ(two[5], "");
    EXPECT_EQ(two[6], "指引2：第6步，点击这里继续。");
    EXPECT_EQ(two[8], "指引2：第7步，点击这里继续。");
    // Guide 5 has one step more than its row has texts: the last keeps none.
    std::vector<std::string> five = texts(5);
    EXPECT_EQ(five[23], "指引5：第24步，点击这里继续。");
    EXPECT_EQ(five[24], "");
}

TEST_F(GuideTest, EarlyGuidesAPlayerIsPastAreReportedOverOnLoad) {
    struct Case {
        uint32_t level, exp;
        std::vector<uint8_t> finished;
        std::vector<int> reported;
    } cases[] = {
        {0, 0, {}, {}},                                // a new player
        {0, 900, {}, {}},                              // experience alone is not enough
        {1, 0, {}, {}},                                // level + 1 = 2 with too little experience
        {1, 1, {}, {2}},                               // row 1
        {1, 7, {}, {2, 4}},                            // row 2
        {1, 7, {4}, {2}},                              // row 2's guide done: row 1 is next
        {2, 15, {}, {2, 4, 3, 6, 200, 10, 8, 201}},    // row 5
        {2, 15, {2, 3, 10}, {4, 6, 200, 8, 201}},      // finished ones are not sent again
        {3, 0, {}, {2, 4, 3, 6, 200, 10, 8, 201, 5}},  // level + 1 = 4 above row 6's bound
        {9, 0, {}, {2, 4, 3, 6, 200, 10, 8, 201, 5, 202, 7, 203}},
    };
    for (const Case& c : cases) {
        saved.clear();
        loadAs(c.level, c.exp, c.finished);
        EXPECT_EQ(saved, c.reported) << "level " << c.level << " exp " << c.exp;
        for (int type : c.reported) {
            ASSERT_NE(service->getGuide(type), nullptr);
            EXPECT_TRUE(service->getGuide(type)->m_over) << type;
            EXPECT_TRUE(service->isOverWithType(type)) << type;
        }
        for (uint8_t type : c.finished) EXPECT_TRUE(service->getGuide(type)->m_over) << int(type);
    }
    NewhandGuideService::destroy();
}

TEST_F(GuideTest, ANewPlayerMayStartTheGuidesWithoutPrerequisite) {
    loadAs(0, 0);
    std::vector<GuideType> passing;
    for (const NewhandGuide* g : service->getMainGuides())
        if (service->check(g->m_type)) passing.push_back(g->m_type);
    EXPECT_EQ(passing, (std::vector<GuideType>{33, 30}));
    // Asking guide 205's gate reports it finished (nothing gives the keyed value).
    EXPECT_EQ(saved, std::vector<int>{205});
    player->m_finishedGuides = {33};
    EXPECT_TRUE(service->check(2));
    EXPECT_TRUE(service->check(204));
    player->m_level = 7;
    player->m_finishedGuides = {204};
    EXPECT_FALSE(service->check(34));
    player->m_level = 8;
    EXPECT_TRUE(service->check(34));
}

// Guide 205's gate reports the guide finished when the keyed value is 0; without marking the guide
// over the frame update would report it again every frame.
TEST_F(GuideTest, TheBagGuidesGateReportsItFinishedOnce) {
    // Level 99 opens the bag feature the guide waits for.
    loadAs(99, 0, {2, 4, 3, 6, 200, 10, 8, 201, 5, 202, 7, 203, 9, 204});
    eng::Scene* scene = buttonScene();
    listen(scene, {});
    engine->step(30);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 205), 1);
    EXPECT_TRUE(service->getGuide(205)->m_over);
    EXPECT_TRUE(service->isOverWithType(205));

    // With the value set, the gate waits for the campaign's progress instead.
    NewhandGuideService::destroy();
    service = NewhandGuideService::getInstance();
    player->m_keyedValues[6] = 1;
    saved.clear();
    loadAs(99, 0, {2, 4, 3, 6, 200, 10, 8, 201, 5, 202, 7, 203, 9, 204});
    EXPECT_FALSE(service->check(205));
    player->m_progressSection[0] = 10;
    EXPECT_TRUE(service->check(205));
    EXPECT_TRUE(saved.empty());
    service->removeListener(scene);
}

// The bag guide and the friends' guide start from what the game supplies: the player record's
// keyed value 6 (a new player's bag guide is not reported before it is played) and the friend
// search's answer (a search that lists players lets the friends' guide start; one that finds no
// one stops it again).
TEST_F(GuideTest, TheBagAndFriendGuidesWaitForThePlayerRecordAndTheSearch) {
    player->m_keyedValues[6] = 1;
    loadAs(0, 0);
    eng::Scene* scene = buttonScene();
    listen(scene, {});
    engine->step(30);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 205), 0);
    EXPECT_FALSE(service->getGuide(205)->m_over);
    std::string why;
    EXPECT_FALSE(service->gate(205, &why));
    EXPECT_EQ(why, "needs the campaign past its 10th stage");

    // The friends' guide: level 11 shown, nothing current, and the search's answer.
    player->m_level = 10;
    EXPECT_FALSE(service->check(35));
    tw::Kro::KroSearchFriendsEvent found;
    found.results.push_back(tw::Ref<tw::Kro::KroSearchFriendInfo>(new tw::Kro::KroSearchFriendInfo()));
    handler->HandleServiceEvent(found);
    EXPECT_TRUE(player->m_bFriendSearchListed);
    EXPECT_TRUE(service->check(35));
    tw::Kro::KroSearchFriendsEvent refused;
    refused.result = -1;
    handler->HandleServiceEvent(refused);
    EXPECT_TRUE(service->check(35));
    tw::Kro::KroSearchFriendsEvent none;
    handler->HandleServiceEvent(none);
    EXPECT_FALSE(service->check(35));
    EXPECT_TRUE(service->gate(35, &why) == false && why == "needs a friend search that lists players");
    service->removeListener(scene);
}

}  // namespace
}  // namespace guidetest
