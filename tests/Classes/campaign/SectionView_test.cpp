// The stage popup on the sample world: sweeping, going into battle, the tries of elite stages,
// and what the sweep reply and the tries purchase change.
#include "Classes/campaign/SectionView.h"

#include "Classes/data/CDestinyCardGroup.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/ImageView.h"
#include "tests/Classes/campaign/CampaignFixture.h"

namespace campaigntest {
namespace {

// Stage 1 of the first chapter: 6 energy, reward group 1 (250 gold first, then item 202).
constexpr unsigned kStage = 1;
constexpr uint32_t kTicket = 205;  // the sample world's first item of sub type 1

// Puts the stage popup on an otherwise empty scene, without the map. The tests set the player's
// record first and then call open, so that the popup is built from that state.
class SectionViewTest : public CampaignTest {
  protected:
    // Returns null after a recorded failure when the stage or its view is missing, so callers
    // assert on the result before using it. The two steps let the popup settle before a test taps
    // it.
    SectionView* open(unsigned sectionId, bool mainStage = true) {
        ChapterSectionItem* item = GameInstanceChapters::getInstance()->getInstanceSection(sectionId);
        EXPECT_NE(item, nullptr) << sectionId;
        if (!item) return nullptr;
        SectionView* view = SectionView::create(item, mainStage);
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        app->showPopBox(view, false);
        engine->step(2);
        return view;
    }
    // Stage 1 cleared with three stars and `tries` left.
    void cleared(uint32_t tries) {
        // The indices are kind, chapter and stage, all from 0: stage 1 of the normal campaign is
        // [0][0][0], and the first elite stage is [1][0][0].
        record->sectionStars[0][0][0] = 3;
        record->sectionTries[0][0][0] = static_cast<uint8_t>(tries);
        reach(0, 1);
    }
};

TEST_F(SectionViewTest, TenSweepsWithThreeTriesSendOneRequestOfThree) {
    // An empty scene is enough, since the popup gets its stage from the item passed to it.
    eng::Scene* scene = eng::Scene::create();
    showScreen(scene);
    cleared(3);
    holdItem(kTicket, 3);
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(isShown("SectionView/frame_saodang"));
    EXPECT_EQ(textOf("SectionView/BitmapLabel_num_sd"), "3");
    EXPECT_TRUE(tap("SectionView/Button_plsd"));
    auto sweeps = sent<tw::Kro::KroGameServerPveMopUpCommand>();
    ASSERT_EQ(sweeps.size(), 1u);
    // The batch button wants ten, and the three tries cut that to 3; three tickets just cover it.
    EXPECT_EQ(sweeps[0]->count, 3);
    // The command counts chapter and section from 0, so the stage with id 1 goes out as 0 and 0.
    EXPECT_EQ(sweeps[0]->chapter, 0u);
    EXPECT_EQ(sweeps[0]->section, 0u);
    closeTips();

    // Once: one sweep.
    EXPECT_TRUE(tap("SectionView/Button_saodang"));
    sweeps = sent<tw::Kro::KroGameServerPveMopUpCommand>();
    // The sent commands were not cleared after the first tap, so the list holds both requests and
    // the new one is at index 1.
    ASSERT_EQ(sweeps.size(), 2u);
    EXPECT_EQ(sweeps[1]->count, 1);
}

TEST_F(SectionViewTest, WhatStandsInTheWayOfASweepIsShownAndNothingIsSent) {
    eng::Scene* scene = eng::Scene::create();
    showScreen(scene);
    // Each row fills either toast or query. The second row needs 3 tickets for its three possible
    // sweeps and holds 2. The third has a ticket and energy for a fight but no tries, so the
    // refill query comes up instead of the energy purchase.
    struct Case {
        uint32_t tries, tickets, energy;
        const char* button;
        std::string toast;  // or the query's text
        std::string query;
    } cases[] = {
        // Without any ticket the toast names the item table's last ticket.
        {3, 0, 60, "Button_saodang", "没有足够的陨铁", ""},
        {3, 2, 60, "Button_plsd", "没有足够的强化石", ""},
        {0, 1, 60, "Button_saodang", "", "您将花费7钻石补满挑战次数，确认购买吗？"},
    };
    // The state is written before the popup opens, and each row opens a popup of its own.
    for (const Case& c : cases) {
        cleared(c.tries);
        record->sectionCounts[0][0][0] = 7;
        holdItem(kTicket, c.tickets);
        player->m_energy = c.energy;
        SectionView* view = open(kStage);
        ASSERT_NE(view, nullptr);
        // Cleared after opening, so the checks below see just what this row's taps send.
        commands.clear();
        EXPECT_TRUE(tap(std::string("SectionView/") + c.button));
        engine->step(2);
        // Each toast stands for its time before the next shows.
        if (!c.toast.empty()) engine->advance(2.0f);
        EXPECT_TRUE(sent<tw::Kro::KroGameServerPveMopUpCommand>().empty()) << c.button << " " << c.tries;
        if (!c.toast.empty()) {
            EXPECT_EQ(lastToast(), c.toast);
        }
        if (!c.query.empty()) {
            MessageTipBox* box = messageBox();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(textOf("Label_msg", box), c.query);
            // Confirming buys the tries of this stage.
            EXPECT_TRUE(tapNode(find("Button_ok", box)));
            auto buys = sent<tw::Kro::KroGameServerBuyBattileCount>();
            ASSERT_EQ(buys.size(), 1u);
            EXPECT_EQ(buys[0]->value1, 0);
            EXPECT_EQ(buys[0]->value2, 0);
            EXPECT_EQ(buys[0]->value3, 0);
            engine->step(20);
            closeTips();
        }
        // Closed before the next row, whose lookups by the name SectionView must find the new
        // popup and not this one.
        view->close(true);
        engine->step(2);
    }
}

// The action cards and, in the guild form, the stage's damage ranking are other screens' popups,
// reached through their hooks with the stage's cards and its chapter, position and title.
TEST_F(SectionViewTest, TheCardAndRankingButtonsHandTheStageToTheirHooks) {
    // Starts with a card id that is not expected, so a hook that is never called can be told from
    // one called with an empty list.
    std::vector<unsigned> shownCards{999};
    std::vector<std::string> rankings;
    GameAppHooks::get().views.showActionCards = [&](const std::vector<unsigned>& ids) { shownCards = ids; };
    GameAppHooks::get().views.showStageDamageRanking = [&](int chapter, int section,
                                                           const std::string& title) {
        rankings.push_back(std::to_string(chapter) + "/" + std::to_string(section) + " " + title);
    };
    showScreen(eng::Scene::create());
    reach(0, 1);
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    // The reference is read again after this popup is closed, so it relies on the section
    // outliving the view.
    const CChapterSection& section = *view->getItem()->m_section;
    std::vector<unsigned> expected;
    // A stage whose card group is not found leaves expected empty, and the hook must then still be
    // called, with an empty list.
    if (const CDestinyCardGroup* group =
            CDestinyCardGroup::getGroupCardByGroupId(static_cast<int>(section.m_cardGroupId)))
        for (const CSingleDestinyCard& card : group->m_cards) expected.push_back(card.m_cardId);
    ASSERT_TRUE(tap("SectionView/Button_show_card"));
    EXPECT_EQ(shownCards, expected);

    view->close(true);
    engine->step(2);
    // The guild form: a stage popup of the guild's chapters (not a main stage).
    view = open(kStage, false);
    ASSERT_NE(view, nullptr);
    view->showGuildPve(3, 20, true);
    engine->step(1);
    ASSERT_TRUE(tap("SectionView/Button_62"));
    ASSERT_EQ(rankings.size(), 1u);
    // The hook gets the chapter and position as stored, while the title adds one to both: chapter
    // 0 and index 0 give "0/0 1-1 " followed by the stage's name.
    EXPECT_EQ(rankings[0], std::to_string(section.m_chapterId) + "/" + std::to_string(section.m_index) + " " +
                               std::to_string(section.m_chapterId + 1) + "-" +
                               std::to_string(section.m_index + 1) + " " + section.m_name);
    // The hooks live longer than this test and their lambdas refer to its local vectors, so both
    // are emptied before those vectors go away.
    GameAppHooks::get().views.showActionCards = nullptr;
    GameAppHooks::get().views.showStageDamageRanking = nullptr;
}

TEST_F(SectionViewTest, AStageWithoutStarsHidesItsSweepPanel) {
    showScreen(eng::Scene::create());
    reach(0, 1);
    // With tickets in hand, the missing stars are what keeps the sweep panel hidden.
    holdItem(kTicket, 3);
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(isShown("SectionView/frame_saodang"));
    auto* button = find<eng::ui::Button*>("SectionView/Button_saodang");
    ASSERT_NE(button, nullptr);
    // Checked apart from the panel, because a hidden frame alone does not prove that the button
    // refuses touches.
    EXPECT_FALSE(button->isTouchEnabled());
    // The drops: the gold entry is shown as an amount and takes no slot.
    EXPECT_EQ(textOf("SectionView/BitmapLabel_num_cion"), "250");
    EXPECT_NE(find("SectionView/frame_prize/img_equip01"), nullptr);
    EXPECT_EQ(textOf("SectionView/Label_info"), "初出茅庐·山门：击败守关的对手。");
    EXPECT_EQ(textOf("SectionView/BitmapLabel_num_tlxh"), "6");
}

TEST_F(SectionViewTest, TheEnemiesShowTheirJobsPicture) {
    showScreen(eng::Scene::create());
    reach(0, 1);
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    // Stage 1's enemies are heroes 4 (job 4, kind 1) and 5 (job 1, kind 4).
    const struct {
        const char* slot;
        const char* picture;
    } cases[] = {{"SectionView/Image_job1/Image_job", "touxiang/job-s4.png"},
                 {"SectionView/Image_job2/Image_job", "touxiang/job-s1.png"}};
    // The two heroes have job and kind swapped, so choosing the picture by kind would give s1 and
    // s4 in the wrong slots and fail both checks.
    for (const auto& c : cases) {
        auto* badge = find<eng::ui::ImageView*>(c.slot);
        ASSERT_NE(badge, nullptr) << c.slot;
        EXPECT_EQ(badge->getTextureFile(), c.picture) << c.slot;
    }
    EXPECT_FALSE(isShown("SectionView/Image_job3")) << "no third enemy";
}

TEST_F(SectionViewTest, GoingOpensTeamSelectionForTheStage) {
    showScreen(eng::Scene::create());
    reach(0, 1);
    // One below the stage's cost of 6; the second half of the test sets exactly 6, which must be
    // enough.
    player->m_energy = 5;
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(tap("SectionView/button_go"));
    engine->step(2);
    EXPECT_TRUE(teamSelections().empty()) << "5 energy for a stage of 6";
    // The energy purchase instead.
    std::vector<shelltest::ProbeBox*> shown = shownProbes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_kind, GameApp::PopupPurchaseEnergy);
    // The purchase popup is closed first, so that the next tap can reach the stage popup again.
    shown[0]->close(true);
    engine->step(2);
    // The stage popup is not reopened after this change, so going must read the player's energy at
    // the tap and not keep the value from when it opened.
    player->m_energy = 6;
    EXPECT_TRUE(tap("SectionView/button_go"));
    engine->step(2);
    ASSERT_EQ(teamSelections().size(), 1u);
    EXPECT_EQ(teamSelections()[0]->m_arg, 0);
    // Going also leaves the chosen stage in the handler, where it can be read without the popup.
    ASSERT_NE(handler->getCurrentSection(), nullptr);
    EXPECT_EQ(handler->getCurrentSection()->m_id, kStage);
}

TEST_F(SectionViewTest, AnEliteStageWithoutTriesOffersToBuyThemUntilTheyAreBought) {
    showScreen(eng::Scene::create());
    record->progressChapter[1] = 0;
    reach(0, 5);
    // The third argument picks the elite campaign, whose progress is kept apart from the normal
    // one set just above.
    reach(0, 0, 1);
    handler->setCurrentInstanceKind(1);
    // No tries are left, which the popup shows as 0 of 3 together with its buy button.
    record->sectionTries[1][0][0] = 0;
    SectionView* view = open(1001);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(isShown("SectionView/Button_42"));
    EXPECT_EQ(textOf("SectionView/BitmapLabel_num_sycs"), "0/3");
    // Going without tries asks to buy them.
    EXPECT_TRUE(tap("SectionView/button_go"));
    engine->step(2);
    EXPECT_NE(messageBox(), nullptr);
    EXPECT_TRUE(teamSelections().empty());
    // Closed without confirming, so the tries are still missing when the purchase event is played
    // below.
    messageBox()->close(true);
    engine->step(2);

    // The record and the event both carry 3, and the popup that is already open must change from
    // "0/3" to "3/3" and drop its buy button.
    record->sectionTries[1][0][0] = 3;
    tw::Kro::KroBuyPveCountEvent bought;
    bought.instanceType = 1;
    bought.tries = 3;
    broadcast(bought);
    EXPECT_FALSE(isShown("SectionView/Button_42"));
    EXPECT_EQ(textOf("SectionView/BitmapLabel_num_sycs"), "3/3");
}

TEST_F(SectionViewTest, TheSweepReplyBecomesTheResultsRowsAndABattleEndClosesThePopup) {
    showScreen(eng::Scene::create());
    cleared(3);
    SectionView* view = open(kStage);
    ASSERT_NE(view, nullptr);
    int shown = 0;
    // Takes the place of the results popup: it notes how many rows it was given and returns null,
    // so there is no popup to show. A count still at 0 would mean it was never called.
    SaoDangData::resultsPopup() = [&shown](const eng::Vector<SaoDangData*>& rows) -> PopBox* {
        shown = static_cast<int>(rows.size());
        return nullptr;
    };
    tw::Kro::KroPVEMopUpEvent reply;
    // The second round keeps its default values and must still become a row, as each round gives
    // one row whatever it holds.
    reply.rounds.resize(2);
    reply.rounds[0].exp = 12;
    reply.rounds[0].gold = 250;
    tw::Kro::KroMailAttachment item;
    item.kind = tw::Kro::KroPlayerItemTypeItem;
    item.id = 202;
    item.count = 2;
    tw::Kro::KroMailAttachment unknown = item;
    unknown.id = 99999;  // no definition: no row entry
    reply.rounds[0].rewards = {item, unknown};
    broadcast(reply);
    // The function is kept outside this test and refers to the local counter, so it is reset as
    // soon as the reply has been handled.
    SaoDangData::resultsPopup() = nullptr;
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(view->getSweepResults().size(), 2u);
    EXPECT_EQ(view->getSweepResults().at(0)->m_exp, 12u);
    EXPECT_EQ(view->getSweepResults().at(0)->m_gold, 250u);
    // Two rewards went in and one is left: the unknown id is dropped without losing the row or the
    // item beside it.
    ASSERT_EQ(view->getSweepResults().at(0)->m_rewards.size(), 1u);
    EXPECT_EQ(view->getSweepResults().at(0)->m_rewards[0]->getItemId(), 202u);

    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBattleLeftSection);
    engine->step(2);
    // Looked up by name, since the old pointer may no longer be valid once the popup has closed.
    EXPECT_EQ(find("SectionView"), nullptr);
}

}  // namespace
}  // namespace campaigntest
