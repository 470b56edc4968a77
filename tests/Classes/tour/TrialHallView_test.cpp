// The trial halls and the difficulty picker through the shell: the buttons drawn from the trial
// record of either hall, a record of the wrong size, the picker's refusals in their order, and the
// record asked again after a trial battle reaching an open picker.
#include "Classes/tour/TrialHallView.h"

#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/tour/TrialModeView.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "tests/Classes/tour/TourScreenTest.h"

namespace tourtest {
namespace {

struct Trial {
    uint8_t open;
    uint16_t attempts;
};

class TrialHallViewTest : public TourScreenTest {
  protected:
    TrialHallView* open(PlayerDatas::ViewFlag view) {
        EXPECT_TRUE(app->jumpView(view, false, false));
        return standing<TrialHallView>();
    }
    // Trials with stages 8007 (level 5), 8008 (11), 8001 (15) and 8002 (20); the fifth is missing.
    void sendTrials(const std::vector<Trial>& trials) {
        tw::Kro::KroGetTrialEvent e;
        e.info = new tw::Kro::KroTrialInfo();
        uint16_t id = 1;
        for (const Trial& t : trials) {
            tw::Ref<tw::Kro::KroTrialSection> s(new tw::Kro::KroTrialSection());
            s->sectionId = id++;
            s->trialFlag = t.open;
            s->countA = t.attempts;
            const uint32_t stages[6] = {8007, 8008, 8001, 8002, 99999, 0};
            for (int i = 0; i < 6; ++i) s->trialValues[i] = stages[i];
            e.info->sections.push_back(s);
        }
        answer(e);
    }
    TrialModeView* pickerOf(TrialHallView* hall, size_t position) {
        if (!tapNode(hall->trialButton(position))) return nullptr;
        return standing<TrialModeView>();
    }
};

TEST_F(TrialHallViewTest, EachHallDrawsItsOwnNumberOfTrials) {
    struct Case {
        PlayerDatas::ViewFlag view;
        uint8_t type;
        std::vector<Trial> record;
        size_t drawn;
        bool toast;  // the hero trial shows a record of the wrong size, the training hall logs it
    };
    const Case cases[] = {
        {PlayerDatas::ViewTrialRoom, 1, {{1, 2}, {0, 0}, {1, 1}}, 2, false},
        {PlayerDatas::ViewTrialHero, 2, {{1, 2}, {0, 0}, {1, 1}}, 3, false},
        {PlayerDatas::ViewTrialHero, 2, {{1, 2}, {0, 0}}, 2, true},
    };
    for (const Case& c : cases) {
        TrialHallView* hall = open(c.view);
        ASSERT_NE(hall, nullptr);
        auto* ask = last<tw::Kro::KroGameServerGetTrialInfoCommand>();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->trialType, c.type);
        EXPECT_FALSE(hall->trialButton(0)->isVisible());
        sendTrials(c.record);
        const size_t buttons = TrialRules::hall(hall->getHall()).buttons;
        for (size_t i = 0; i < buttons; ++i) EXPECT_EQ(hall->trialButton(i)->isVisible(), i < c.drawn) << i;
        EXPECT_TRUE(hall->trialButton(0)->isBright());
        EXPECT_FALSE(hall->trialButton(1)->isBright());
        EXPECT_EQ(toast() == TrialHallView::kSizeError, c.toast) << c.type << " " << c.record.size();
        // A button without an entry does nothing.
        if (c.drawn < buttons) {
            hall->onButtonTouchEvent(hall->trialButton(c.drawn), eng::ui::Widget::TouchEventType::ENDED);
            engine->step(1);
            EXPECT_EQ(popup<TrialModeView>(), nullptr);
        }
        hall->close(true);
        engine->step(60);
    }
}

TEST_F(TrialHallViewTest, ThePickerRefusesInOrderLevelThenAttempts) {
    player->m_level = 18;
    TrialHallView* hall = open(PlayerDatas::ViewTrialRoom);
    ASSERT_NE(hall, nullptr);
    sendTrials({{1, 0}, {1, 3}});
    TrialModeView* picker = pickerOf(hall, 0);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLineUp(), 10);
    EXPECT_TRUE(isShown("Button_lv2/Image_mode", picker));
    EXPECT_TRUE(isShown("Button_lv3/Image_not_open", picker));

    // No attempts left: a level too low still gets the level message first.
    ASSERT_TRUE(tap("Button_lv3"));
    EXPECT_EQ(toast(), "战队等级达到21级可进入");
    ASSERT_TRUE(tap("Button_lv0"));
    MessageTipBox* query = standing<MessageTipBox>();
    ASSERT_NE(query, nullptr);
    query->close(true);
    engine->step(30);
    player->m_vipLevel = 15;
    engine->step(120);  // the level message's time is over
    ASSERT_TRUE(tap("Button_lv0"));
    EXPECT_EQ(toast(), "今日购买次数已达上限！");
    // A difficulty without a stage of the table does nothing.
    ASSERT_TRUE(tap("Button_lv4"));
    EXPECT_EQ(popup<SectionView>(), nullptr);
    EXPECT_TRUE(commands.size() == 1u);
}

TEST_F(TrialHallViewTest, AfterATrialBattleTheHallAsksAgainAndThePickerFollows) {
    TrialHallView* hall = open(PlayerDatas::ViewTrialRoom);
    ASSERT_NE(hall, nullptr);
    sendTrials({{1, 3}, {1, 3}});
    TrialModeView* picker = pickerOf(hall, 1);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLineUp(), 11);
    EXPECT_EQ(text(picker, "BitmapLabel_44"), "3");
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBattleLeftTrial);
    EXPECT_EQ(count<tw::Kro::KroGameServerGetTrialInfoCommand>(), 2);
    sendTrials({{1, 3}, {1, 2}});
    EXPECT_EQ(text(picker, "BitmapLabel_44"), "2");
    // An open difficulty within the attempts leads to the stage popup of its copy of the stage.
    ASSERT_TRUE(tap("Button_lv0"));
    SectionView* stage = standing<SectionView>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getItem()->m_trialKind, 11u);
    EXPECT_EQ(stage->getItem()->m_section->m_chapterId, 2u);
    EXPECT_EQ(stage->getItem()->m_section->m_index, 0u);
    EXPECT_EQ(handler->getCurrentInstanceKind(), 254);
}

// The stages come from the trial table as it stands: after the tables were read anew (a resource
// update), the picker shows and enters the new stage, whichever trial it was entered from before.
TEST_F(TrialHallViewTest, ThePickerReadsTheStagesFromTheTableAsItStands) {
    player->m_level = 18;
    TrialHallView* hall = open(PlayerDatas::ViewTrialRoom);
    ASSERT_NE(hall, nullptr);
    sendTrials({{1, 3}, {1, 3}});
    TrialModeView* picker = pickerOf(hall, 0);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(isShown("Button_lv2/Image_mode", picker));
    picker->close(false);
    engine->step(30);

    CChapterSection* row = ChapterData::getTrialSection(8001);
    ASSERT_NE(row, nullptr);
    const unsigned level = row->m_needLevel;
    row->m_needLevel = 30;  // as a new trial.dat would have it
    picker = pickerOf(hall, 1);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(isShown("Button_lv2/Image_not_open", picker));
    ASSERT_TRUE(tap("Button_lv2"));
    EXPECT_EQ(toast(), "战队等级达到31级可进入");
    row->m_needLevel = level;
    picker->reLoad();
    EXPECT_TRUE(isShown("Button_lv2/Image_mode", picker));
    ASSERT_TRUE(tap("Button_lv2"));
    SectionView* stage = standing<SectionView>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getItem()->m_section, row) << "the table's row";
    EXPECT_EQ(stage->getItem()->m_section->m_chapterId, 2u) << "entered from the second trial";
    EXPECT_EQ(stage->getItem()->m_section->m_index, 2u);
}

}  // namespace
}  // namespace tourtest
