// The mission popup through the shell: completed missions first, rows built one a frame and then
// six, the progress and go buttons, claims and their rewards, and where the go buttons lead.
#include "Classes/shop/MissionListPopBox.h"

#include <gtest/gtest.h>

#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/Helper.h"
#include "tests/Classes/shop/ShopScreenTest.h"

namespace shoptest {
namespace {

using Ev = tw::Kro::KroNetworkServiceEvent;

// One mission as a test spells it, in the order id, done, condition, progress, target: {3, false,
// 2, 1, 6} is mission 3, not done, condition 2, at 1 of 6. The condition travels as the record's
// showMode.
struct M {
    uint32_t id;
    bool done;
    uint16_t condition;
    uint32_t progress, target;
};

class MissionListTest : public ShopScreenTest {
  protected:
    // A refused jump is recorded but does not stop the test, so the result can be null and each
    // caller asserts it before use.
    MissionListPopBox* open(PlayerDatas::ViewFlag view) {
        enterMainCity();  // the missions stand on the main city
        EXPECT_TRUE(app->jumpView(view, false, false));
        MissionListPopBox* box = standing<MissionListPopBox>();
        noAnswer();
        return box;
    }
    // Answers with a list that no request is tied to. The kind goes into both the list and each of
    // its missions, so the two cannot disagree, and each mission carries the same reward of 500
    // gold.
    void sendList(uint8_t kind, std::initializer_list<M> missions) {
        tw::Kro::KroGetMissionList e;
        e.listKind = kind;
        for (const M& m : missions) {
            tw::Ref<tw::Kro::KroMissionDetail> d(new tw::Kro::KroMissionDetail());
            d->id = m.id;
            d->kind = kind;
            d->icon = 1;
            d->showMode = m.condition;
            d->title = tw::String(("mission " + std::to_string(m.id)).c_str());
            d->progress = m.progress;
            d->target = m.target;
            d->done = m.done;
            d->rewards = {{tw::Kro::KroPlayerItemTypeGold, 0, 500}};
            e.missions.push_back(d);
        }
        answer(e);
    }
    // Mission ids in the order the rows stand. A row's tag less kRowTagBase is its index into
    // getMissions(), so this also checks that tags and missions still match. An item without the
    // row widget, or with a tag below the base, gives 0, an id the tests never send.
    std::vector<uint32_t> shownIds(MissionListPopBox* box) {
        std::vector<uint32_t> ids;
        for (eng::ui::Widget* item : box->getList()->getItems()) {
            eng::ui::Widget* row = eng::ui::Helper::seekWidgetByName(item, "Image_renwu");
            const int i = row ? row->getTag() - MissionListPopBox::kRowTagBase : -1;
            ids.push_back(i >= 0 ? box->getMissions()[static_cast<size_t>(i)]->id : 0);
        }
        return ids;
    }
    // The item at this index must already be built. Rows arrive over several frames, so step or
    // advance the engine before asking for a later one.
    eng::ui::Widget* rowOf(MissionListPopBox* box, size_t index) {
        return eng::ui::Helper::seekWidgetByName(box->getList()->getItem(static_cast<ssize_t>(index)),
                                                 "Image_renwu");
    }
};

TEST_F(MissionListTest, DailyMissionsShowTheCompletedFirstOneRowAFrame) {
    MissionListPopBox* box = open(PlayerDatas::ViewMission2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "DayMission");
    EXPECT_EQ(box->getRechargeSystemName(), "日常系统");
    ASSERT_NE(last<tw::Kro::KroGameServerGetMissionListCommand>(), nullptr);
    EXPECT_EQ(last<tw::Kro::KroGameServerGetMissionListCommand>()->listKind, 1);

    // Done and open missions are mixed on purpose: 2, 4 and 5 are done and must move ahead of 1
    // and 3, with each group keeping the order it was sent in.
    sendList(1, {{1, false, 1, 0, 4},
                 {2, true, 2, 3, 3},
                 {3, false, 2, 1, 6},
                 {4, true, 2, 5, 5},
                 {5, true, 0, 2, 2}});
    EXPECT_EQ(box->getList()->getItems().size(), 1u) << "the first build adds one row a frame";
    engine->step(1);
    EXPECT_EQ(box->getList()->getItems().size(), 2u);
    // One row came with the answer and one with the single step, so three more frames complete the
    // five.
    engine->step(3);
    EXPECT_EQ(shownIds(box), (std::vector<uint32_t>{2, 4, 5, 1, 3}));
    EXPECT_TRUE(player->m_bCompleteDayTask);

    // After the sorting, indexes 0 to 2 are the done missions and 3 and 4 the open ones.
    for (size_t i = 0; i < 5; ++i) {
        const bool done = i < 3;
        eng::ui::Widget* row = rowOf(box, i);
        EXPECT_EQ(isShown("Button_go", row), !done) << i;
        EXPECT_EQ(isShown("Image_get", row), done) << i;
        EXPECT_EQ(isShown("BitmapLabel_10", row), !done) << i;
    }
    // Index 3 is mission 1, sent as 0 of 4 with condition 1 and shown one higher on both sides.
    // Index 4 is mission 3, sent as 1 of 6 with condition 2 and shown unchanged.
    EXPECT_EQ(text(rowOf(box, 3), "BitmapLabel_10"), "1/5");
    EXPECT_EQ(text(rowOf(box, 4), "BitmapLabel_10"), "1/6");
    EXPECT_EQ(text(rowOf(box, 0), "Label_title"), "mission 2");

    // The staggered fade-in: the fourth row still waits for its turn.
    EXPECT_LT(rowOf(box, 4)->getOpacity(), 255);
    engine->advance(1.0f);
    EXPECT_TRUE(box->isAllShown());
    EXPECT_EQ(rowOf(box, 4)->getOpacity(), 255);

    // A later rebuild: six rows a frame, without the animation.
    tw::Kro::KroMissionCompleteEvent completed;
    // The event is sent with no list filled in, so the rebuilt rows come from the missions the
    // popup already holds. Five rows fit into one frame of six.
    answer(completed);
    engine->step(1);
    EXPECT_EQ(shownIds(box), (std::vector<uint32_t>{2, 4, 5, 1, 3}));
    EXPECT_EQ(rowOf(box, 4)->getOpacity(), 255);
}

TEST_F(MissionListTest, MainMissionsNeverShowTheGoButtonAndIgnoreTheDailyList) {
    MissionListPopBox* box = open(PlayerDatas::ViewMission);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Mission");
    EXPECT_EQ(last<tw::Kro::KroGameServerGetMissionListCommand>()->listKind, 0);
    // Sent first, while the popup is still empty, so that a single accepted mission would show up
    // in getMissions().
    sendList(1, {{9, false, 2, 0, 1}});
    engine->step(3);
    EXPECT_TRUE(box->getMissions().empty()) << "the daily list is not the main one";
    sendList(0, {{1, false, 2, 0, 4}, {2, false, 101, 0, 4}});
    engine->step(3);
    ASSERT_EQ(box->getList()->getItems().size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(isShown("Button_go", rowOf(box, i))) << i;
    EXPECT_FALSE(player->m_bCompleteTask);
}

TEST_F(MissionListTest, ACompletedRowCollectsAndTheRewardAsksForTheListAgain) {
    MissionListPopBox* box = open(PlayerDatas::ViewMission2);
    ASSERT_NE(box, nullptr);
    sendList(1, {{31, true, 2, 1, 1}, {32, false, 2, 0, 1}});
    engine->advance(1.0f);  // the rows' entry
    ASSERT_TRUE(tapNode(rowOf(box, 1)));
    EXPECT_EQ(count<tw::Kro::KroGameServerMissionReceiveRewardCommand>(), 0);
    const Toast t = toast();
    EXPECT_EQ(t.text, "任务尚未完成");
    EXPECT_EQ(t.duration, 15u);

    ASSERT_TRUE(tapNode(rowOf(box, 0)));
    auto* claim = last<tw::Kro::KroGameServerMissionReceiveRewardCommand>();
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->missionId, 31u);

    // Opening the popup has already asked for the list, so the later checks compare with this
    // count instead of zero.
    const int listsBefore = count<tw::Kro::KroGameServerGetMissionListCommand>();
    tw::Kro::KroMissionReceiveRewardEvent unknown;
    unknown.missionId = 77;
    answer(unknown, claim);
    EXPECT_EQ(popup<AwardItemsMessagePopBox>(), nullptr) << "a mission the popup does not hold shows nothing";

    tw::Kro::KroMissionReceiveRewardEvent reward;
    reward.missionId = 31;
    reward.rewards = {{tw::Kro::KroPlayerItemTypeGold, 0, 500}};
    answer(reward, claim);
    AwardItemsMessagePopBox* award = popup<AwardItemsMessagePopBox>();
    ASSERT_NE(award, nullptr);
    // The new list request is delayed: not yet out 0.1 s after the reward, and out exactly once by
    // 0.3 s.
    engine->advance(0.1f);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetMissionListCommand>(), listsBefore);
    engine->advance(0.2f);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetMissionListCommand>(), listsBefore + 1);
}

TEST_F(MissionListTest, GoButtonsLeadToTheirScreens) {
    MissionListPopBox* box = open(PlayerDatas::ViewMission2);
    ASSERT_NE(box, nullptr);
    // Conditions 102 and 105 lead to the arena popup and the hero list, while 999 leads nowhere.
    // The hero list is tapped last because it closes the popup, after which box and its rows must
    // not be used.
    sendList(1, {{41, false, 102, 0, 1}, {42, false, 105, 0, 1}, {43, false, 999, 0, 1}});
    engine->advance(1.0f);
    ASSERT_TRUE(tapNode(find("Button_go", rowOf(box, 0))));
    std::vector<shelltest::ProbeBox*> shown = shownProbes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_kind, GameApp::PopupArena);
    EXPECT_TRUE(shown[0]->m_animated);
    EXPECT_EQ(popup<MissionListPopBox>(), box) << "the popup stays under the opened view";
    // The fixture keeps closed probes alive and shownProbes() lists only those still on the scene,
    // so this one has to leave before the empty check below can mean anything.
    shown[0]->close(true);
    engine->step(2);

    ASSERT_TRUE(tapNode(find("Button_go", rowOf(box, 2))));
    EXPECT_TRUE(shownProbes().empty()) << "an unknown condition does nothing";

    ASSERT_TRUE(tapNode(find("Button_go", rowOf(box, 1))));
    engine->step(2);
    EXPECT_EQ(popup<MissionListPopBox>(), nullptr) << "the hero list closes the popup at once";
    EXPECT_EQ(scenesMade[SCENE_HERO_LIST], 1);
}

}  // namespace
}  // namespace shoptest
