// A live battle on screen against the network handler: the actions it sends, the server's
// answers and notices handed to the handler as they arrive from the wire, the next-turn check
// with its out-of-sync tip, the resynchronisation, the heartbeat, a give-up after the end and the
// end notice.
#include <gtest/gtest.h>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/SceneBattleNetwork.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

namespace battlescenetest {
namespace {

namespace K = tw::Kro;
using E = K::KroNetworkServiceEvent;

// Plays both ends of the exchange. The server's messages are built by hand and go in through
// handler->HandleServiceEvent, and the commands the battle sends are caught by the observer set in
// SetUp. A test therefore decides when the server answers and can look at the battle while it is
// still waiting.
class FightSceneLiveTest : public BattleSceneTest {
  protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // Copies the four slots of line-up row 0 into the other rows, so the battle gets the same
        // fighters whichever row it reads.
        for (int row = 0; row < 4; ++row)
            for (int s = 0; s < 4; ++s) player->m_lineUps[row][s] = player->m_lineUps[0][s];
        // One callback fills all three lists, so the entries of one command share an index until a
        // test clears requests. After such a clear, only commands and waited still match each
        // other.
        handler->setCommandObserver([this](const tw::Ref<K::KroGameServerCommand>& c, bool waiting, float) {
            requests.push_back(c->GetRequestCode());
            commands.push_back(c);
            waited.push_back(waiting);
        });
    }

    // A matched battle whose opening side is `first`, opened as the matching opens it.
    FightScene* openLive(int first) {
        // The order follows the matching: the confirm goes in first, then the start naming the
        // same battle id, and only then are the set-up and the scene made. The handler keeps the
        // confirm, which the resynchronisation test reads back through getLiveConfirm. A startFlag
        // of 0 gives the first turn to the own side, 1 to the opponent.
        K::KroPvpConfirmEvent confirm;
        confirm.info = new K::KroPvpConfirmInfo();
        confirm.info->battleId = 0x1122334455667788ull;
        confirm.info->randSeed = 4242;
        confirm.info->turnTime = 20;
        confirm.info->opponentName = "对手";
        confirm.info->opponentLevel = 9;
        for (uint32_t id : {4u, 6u}) {
            tw::Ref<K::KroPvpDefCharacter> e(new K::KroPvpDefCharacter());
            e->heroId = id;
            e->level = 10;
            e->star = 2;
            confirm.info->team.push_back(e);
        }
        // Thirty cards running through the ids 3001 to 3012: card 11 is 3012 and card 12 is 3001
        // again.
        for (int i = 0; i < 30; ++i) confirm.info->deck.push_back(3001 + i % 12);
        handler->HandleServiceEvent(confirm);
        K::KroPvpStartEvent start;
        start.battleId = confirm.info->battleId;
        start.startFlag = static_cast<uint8_t>(first);
        handler->HandleServiceEvent(start);
        app->initPvp(confirm.info.Get());
        app->gotoFight(FightModePvp);
        // The instance is null until the scene exists, so it is tested before isLoaded is asked.
        // Callers must check the returned pointer, because ADD_FAILURE records the failure without
        // ending the test.
        if (!runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); },
                      300)) {
            ADD_FAILURE() << "the live battle did not load";
            return nullptr;
        }
        return FightScene::getInstance();
    }
    // Steps the battle until it reaches the state or the frames run out. On a timeout it lists the
    // state, the acting side and each fighter's hit points, which shows whether the battle went
    // another way, for example because a side fell. It only returns false, so callers wrap it in
    // ASSERT_TRUE to stop there.
    bool waitFor(FightController* c, int state, int frames = 60 * 30) {
        bool ok = runUntil([c, state] { return c->mainState() == state; }, frames);
        if (!ok) {
            ADD_FAILURE() << "state " << c->mainState() << " side " << c->currentSide();
            for (int side = 0; side < 2; ++side)
                for (CCharacterData* f : c->team(side).m_roles)
                    ADD_FAILURE() << side << ": " << f->m_heroId << " hp " << f->getCurHp() << "/"
                                  << f->m_maxHp;
        }
        return ok;
    }
    // Searches from the newest command back, passing over other kinds such as heartbeats. The
    // index is compared before it is decremented, so an empty list yields null instead of wrapping
    // the unsigned counter. The pointer is borrowed from commands.
    K::KroGameServerPvpActionCommand* lastAction() {
        for (size_t i = commands.size(); i-- > 0;)
            if (auto* a = dynamic_cast<K::KroGameServerPvpActionCommand*>(commands[i].Get())) return a;
        return nullptr;
    }
    // Sends an opponent's notice. The kind is one of the PvpAction values and travels in
    // ownerFlag; the side records and the action number keep their defaults.
    void notice(uint8_t kind, uint8_t steps, uint32_t cardsLeft, std::vector<uint32_t> cards = {}) {
        K::KroPvpActionNotifyEvent n;
        n.info = new K::KroPvpActionInfo();
        n.info->ownerFlag = kind;
        n.info->stripSteps = steps;
        n.info->remainingCards = cardsLeft;
        n.info->appendedCards = cards;
        handler->HandleServiceEvent(n);
    }

    // Holds a reference to each command, so a pointer from lastAction stays valid after later
    // sends, and two different actions cannot share an address.
    std::vector<tw::Ref<K::KroGameServerCommand>> commands;
    // Whether the command at the same index in commands was sent with the waiting layer.
    std::vector<bool> waited;
};

TEST_F(FightSceneLiveTest, ThePlayedCardGoesToTheServerAndItsAnswerPlaysIt) {
    FightScene* battle = openLive(0);
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(waitFor(c, StatePlayerTurn));
    // Taken before the card is played, because the answer appends the dealt cards to this same
    // deck.
    size_t deck = battle->setup().deck.size();
    ASSERT_TRUE(c->playCard(1));
    engine->step(1);
    // Playing a card in a live battle only sends it. The battle stays in StatePvpWait until the
    // server's answer arrives, and that answer is what starts the card.
    EXPECT_EQ(c->mainState(), StatePvpWait);
    K::KroGameServerPvpActionCommand* sent = lastAction();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->battleId, 0x1122334455667788ull);
    // The value sent is the index handed to playCard, not a card id.
    EXPECT_EQ(sent->value, 1u);
    EXPECT_EQ(sent->actionKind, 0);
    EXPECT_TRUE(waited.back());
    // The answer: the cards left and the cards the server dealt; the card is played.
    K::KroPvpActionEvent answer;
    answer.info = new K::KroPvpActionInfo();
    answer.info->remainingCards = 27;
    answer.info->actionWord = 1;
    answer.info->appendedCards = {3002, 3003};
    handler->HandleServiceEvent(answer);
    EXPECT_NE(c->mainState(), StatePvpWait);
    EXPECT_EQ(textOf("BitmapLabel_127"), "27");
    EXPECT_EQ(battle->setup().deck.size(), deck + 2);
    // The opponent's card, then the next own action echoes the number of the last one.
    ASSERT_TRUE(
        runUntil([c] { return c->mainState() == StateAutoChoice && c->currentSide() == 1; }, 60 * 30));
    notice(PvpAction::Normal, 0, 26);
    ASSERT_TRUE(waitFor(c, StatePlayerTurn, 60 * 60));
    ASSERT_TRUE(c->playCard(0));
    engine->step(1);
    // The first command is still held by commands, so a different address proves that a second
    // action was sent.
    ASSERT_NE(lastAction(), sent);
    // The 1 is the actionWord of the answer above; the opponent's notice in between set no number
    // of its own.
    EXPECT_EQ(lastAction()->lastActionWord, 1u);
}

TEST_F(FightSceneLiveTest, TheOpponentsNoticesRollTheStripOrChangeWhoPlays) {
    FightScene* battle = openLive(1);
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(
        runUntil([c] { return c->mainState() == StateAutoChoice && c->currentSide() == 1; }, 60 * 30));
    // The opponent plays automatically, then comes back.
    notice(PvpAction::OpponentAuto, 0, 0);
    EXPECT_TRUE(c->isOpponentAuto());
    notice(PvpAction::OpponentBack, 0, 0);
    EXPECT_FALSE(c->isOpponentAuto());
    EXPECT_FALSE(c->isLinkLost());
    // Its card: the strip rolls to it, the count and the dealt card follow; the handler keeps no copy.
    size_t deck = battle->setup().deck.size();
    // Two strip steps put the battle into StateRoll as soon as the notice is handled, with no
    // frame stepped in between. The one card dealt with it makes the deck one longer.
    notice(PvpAction::Normal, 2, 26, {3007});
    EXPECT_EQ(c->mainState(), StateRoll);
    EXPECT_EQ(textOf("BitmapLabel_127"), "26");
    EXPECT_EQ(battle->setup().deck.size(), deck + 1);
    EXPECT_TRUE(handler->getPendingActions().empty());
    // The server resets the exchange: the link counts as lost until it is back.
    notice(PvpAction::Reset, 0, 0);
    EXPECT_TRUE(c->isLinkLost());
    EXPECT_EQ(handler->getLiveBattleFlag(), 0u);
}

TEST_F(FightSceneLiveTest, ANextTurnThatDiffersAsksForTheServersStateAndTheBattleIsRebuiltFromIt) {
    FightScene* battle = openLive(0);
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(waitFor(c, StatePlayerTurn));
    // The own card answered with a record that disagrees on side 0's action power.
    ASSERT_TRUE(c->playCard(0));
    engine->step(1);
    K::KroPvpActionEvent answer;
    answer.info = new K::KroPvpActionInfo();
    answer.info->actionWord = 3;
    answer.info->remainingCards = 28;
    // The answer itself raises no tip. Its record is kept and compared when the next-turn notice
    // arrives, since that notice carries no action power here. The tip's [0-AP] then names side 0
    // and its action power.
    answer.info->sides[0].actionPower = 99000;
    handler->HandleServiceEvent(answer);
    // Raised by hand so that the 0 expected after the button press shows that asking for the state
    // clears it.
    handler->setLiveBattleFlag(1);
    K::KroPvpNextTurnNotifyEvent next;
    next.info = new K::KroPvpNextTurnInfo();
    next.info->turnTime = 18;
    handler->HandleServiceEvent(next);
    engine->step(2);
    EXPECT_EQ(messageText(), "数据不同步[0-AP]，点击确定立即同步！");
    // Emptied so that the count below covers only what the button press sends.
    requests.clear();
    EXPECT_TRUE(press("Button_ok_center"));
    EXPECT_EQ(c->mainState(), StatePvpResync);
    EXPECT_EQ(sent(K::PVP_SYN_INFO_REQ), 1);
    EXPECT_EQ(handler->getLiveBattleFlag(), 0u);
    // The strip takes no touch while the battle waits for the state.
    EXPECT_FALSE(battle->onStripTouchBegan(eng::Vec2(110, 100)));

    // The state: the opponent's header, the cards left, the teams and whose turn it is.
    K::KroPvpSynInfoNotifyEvent sync;
    sync.info = new K::KroPvpSynInfo();
    const K::KroPvpConfirmInfo* confirm = handler->getLiveConfirm().Get();
    ASSERT_NE(confirm, nullptr);
    sync.info->battleId = confirm->battleId;
    sync.info->randSeed = 99;
    sync.info->turnTime = 12;
    sync.info->remainingCards = 21;
    sync.info->opponentName = "重连对手";
    // The level on the wire counts from zero: 14 here is shown as Lv15.
    sync.info->opponentLevel = 14;
    sync.info->team = confirm->team;
    // The first deck mixed twelve ids. With 3012 alone in this one, a card left over from the old
    // strip would stand out in the check below.
    sync.info->deck = std::vector<uint32_t>(30, 3012);
    sync.info->randCount = 5;
    sync.info->currentSide = 0;
    for (int side = 0; side < 2; ++side) {
        sync.info->teams[side].actionPower = 4000;
        // The hero ids are read from the battle's present teams before the state is handed over.
        // Handling it rebuilds the fighters, so the checks afterwards fetch m_roles anew instead
        // of keeping pointers from here.
        const auto& fighters = c->team(side).m_roles;
        for (const CCharacterData* f : fighters) {
            tw::Ref<K::KroPvpSynChar> ch(new K::KroPvpSynChar());
            ch->characterId = f->m_heroId;
            ch->hp = 33;
            sync.info->teams[side].characters.push_back(ch);
        }
    }
    handler->HandleServiceEvent(sync);
    EXPECT_EQ(c->mainState(), StateActionStart);
    EXPECT_EQ(textOf("pvp/right/Label_name"), "重连对手");
    EXPECT_EQ(textOf("pvp/right/BitmapLabel_lv"), "Lv15");
    EXPECT_EQ(textOf("BitmapLabel_127"), "21");
    EXPECT_EQ(c->team(0).m_actionPower, 4000);
    for (int side = 0; side < 2; ++side)
        for (const CCharacterData* f : c->team(side).m_roles) EXPECT_EQ(f->getCurHp(), 33) << f->m_heroId;
    // The strip is dealt again from the server's deck; the fighters on screen are the rebuilt ones.
    ASSERT_FALSE(battle->cards().empty());
    for (CActionCardSprite* card : battle->cards()) {
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->cardId(), 3012);
    }
    EXPECT_EQ(battle->cards().size(), static_cast<size_t>(FightScene::kStripCards + 1));
    // The rebuilt fighters are looked up on screen only after one more frame.
    engine->step(1);
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : c->team(side).m_roles) EXPECT_NE(battle->armatureOf(f), nullptr);
}

TEST_F(FightSceneLiveTest, AFailedResynchronisationLeavesTheBattleAfterItsTip) {
    FightScene* battle = openLive(0);
    ASSERT_NE(battle, nullptr);
    handler->setLiveBattleFlag(0);
    K::KroPvpSynInfoNotifyEvent sync;
    // A result other than 0 with a message and no info stands for the refusal. The server's own
    // text becomes the tip, and the battle is left only once the tip is confirmed.
    sync.result = 3;
    sync.message = "对战已失效";
    handler->HandleServiceEvent(sync);
    engine->step(2);
    EXPECT_EQ(messageText(), "对战已失效");
    EXPECT_TRUE(press("Button_ok_center"));
    EXPECT_TRUE(runUntil([] { return FightScene::getInstance() == nullptr; }, 120));
}

TEST_F(FightSceneLiveTest, TheHeartbeatLeavesEveryTenSecondsWithoutTheWaitingLayer) {
    FightScene* battle = openLive(0);
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    requests.clear();
    ASSERT_TRUE(runUntil([this] { return sent(K::PVP_HEARTBEAT_REQ) == 1; }, 60 * 11));
    EXPECT_FALSE(waited.back());
    EXPECT_TRUE(c->isHeartbeatOutstanding());
    // Answered, the next one leaves ten seconds later.
    E beat;
    beat.type = E::EventTypePvpHeartbeat;
    handler->HandleServiceEvent(beat);
    EXPECT_FALSE(c->isHeartbeatOutstanding());
    // At 60 frames a second, nine seconds after the answer must bring nothing new, and two more
    // pass the ten-second mark, which brackets the interval between nine and eleven seconds.
    engine->step(60 * 9);
    EXPECT_EQ(sent(K::PVP_HEARTBEAT_REQ), 1);
    engine->step(60 * 2);
    EXPECT_EQ(sent(K::PVP_HEARTBEAT_REQ), 2);
    // Coming back from the background sends one at once.
    battle->onAppPause();
    battle->onAppResume();
    // Half a second is far too short for the regular beat, so the third heartbeat can only come
    // from the resume.
    engine->step(30);
    EXPECT_EQ(sent(K::PVP_HEARTBEAT_REQ), 3);
}

TEST_F(FightSceneLiveTest, AGiveUpAfterTheEndLeavesWithTheReplayToastAndTheEndNoticeOpensTheResult) {
    FightScene* battle = openLive(0);
    ASSERT_NE(battle, nullptr);
    // The end notice: a draw opens the defeat popup, a win the victory popup.
    K::KroPvpEndNotifyEvent end;
    end.info = new K::KroPvpEndInfo();
    end.info->outcome = 2;
    handler->HandleServiceEvent(end);
    EXPECT_EQ(battle->controller()->mainState(), StateOver);
    // The same event is sent again with another outcome. Although the battle is already in
    // StateOver, the second notice still opens its popup, so the list holds both in order.
    end.info->outcome = 0;
    handler->HandleServiceEvent(end);
    EXPECT_EQ(opened, (std::vector<std::string>{"defeat", "victory"}));

    E giveUp;
    giveUp.type = E::EventTypePvpGiveUp;
    giveUp.result = -24;
    handler->HandleServiceEvent(giveUp);
    // The toast is waited for only after the scene is gone, so it has to outlast the battle that
    // caused it.
    EXPECT_TRUE(runUntil([] { return FightScene::getInstance() == nullptr; }, 120));
    EXPECT_TRUE(runUntil([this] { return lastToast() == "本次对战已结束，请在录像中查看结果！"; }, 60));
}

TEST(SceneBattleNetworkTest, ASnapshotTravelsAsTheServersStateAndComesBackTheSame) {
    PvpSnapshot s;
    s.drawCount = 17;
    s.sideOneActing = true;
    s.sides[0].actionPower = 5500;
    s.sides[0].cursor = 2;
    // The fighters cover the cases that could get lost on the way: one that acted and carries a
    // buff, an assisting one with none, and on side 1 one with 0 hit points, which must keep its
    // place in the list.
    s.sides[0].fighters = {{1, 120, true, false, {{11, 1, 2500, 3}}}, {9, 40, false, true, {}}};
    s.sides[1].actionPower = 0;
    s.sides[1].fighters = {{4, 0, false, false, {{24, 0, 0, 1}, {45, 1, 3000, 2}}}};
    tw::Ref<K::KroPvpSynInfo> state = SceneBattleNetwork::stateOf(s);
    EXPECT_EQ(state->randCount, 17);
    EXPECT_EQ(state->currentSide, 1);
    ASSERT_EQ(state->teams[0].characters.size(), 2u);
    EXPECT_EQ(state->teams[0].characters[1]->listIndex, 1);
    // Seed, turn time and cards left are not set in the snapshot, so they are filled in by hand.
    // They come back beside it as seed 8, 11.0 seconds and 9 cards.
    state->randSeed = 8;
    state->turnTime = 11;
    state->remainingCards = 9;
    FightSetup rebuilt;
    rebuilt.firstSide = 1;
    rebuilt.deck = {3001, 3002};
    PvpResync back;
    // The deck of the result is the two cards of the set-up passed in; the state is given none
    // here.
    SceneBattleNetwork::resyncOf(*state, rebuilt, back);
    EXPECT_EQ(back.state.drawCount, s.drawCount);
    EXPECT_EQ(back.state.sideOneActing, s.sideOneActing);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(back.state.sides[side].actionPower, s.sides[side].actionPower);
        EXPECT_EQ(back.state.sides[side].cursor, s.sides[side].cursor);
        // The sizes are asserted, not just expected, because the loop indexes both lists by the
        // same j.
        ASSERT_EQ(back.state.sides[side].fighters.size(), s.sides[side].fighters.size());
        for (size_t j = 0; j < s.sides[side].fighters.size(); ++j) {
            const PvpSnapshot::Fighter& a = s.sides[side].fighters[j];
            const PvpSnapshot::Fighter& b = back.state.sides[side].fighters[j];
            EXPECT_EQ(b.heroId, a.heroId);
            EXPECT_EQ(b.hp, a.hp);
            EXPECT_EQ(b.acted, a.acted);
            EXPECT_EQ(b.assist, a.assist);
            ASSERT_EQ(b.buffs.size(), a.buffs.size());
            for (size_t k = 0; k < a.buffs.size(); ++k) {
                EXPECT_EQ(b.buffs[k].type, a.buffs[k].type);
                EXPECT_EQ(b.buffs[k].value, a.buffs[k].value);
                EXPECT_EQ(b.buffs[k].rounds, a.buffs[k].rounds);
            }
        }
    }
    EXPECT_EQ(back.seed, 8);
    EXPECT_FLOAT_EQ(back.secondsLeft, 11.0f);
    EXPECT_EQ(back.cardsLeft, 9);
    EXPECT_EQ(back.openSide, 1);
    EXPECT_EQ(back.deck, rebuilt.deck);
}

TEST(SceneBattleNetworkTest, TheNextTurnComparesTheLastActionsPowerAndTheLinesHitPoints) {
    K::KroPvpNextTurnInfo* next = new K::KroPvpNextTurnInfo();
    // Takes ownership of the raw pointer, so the record lives until the end of the test.
    tw::Ref<K::KroPvpNextTurnInfo> keep(next);
    next->turnTime = 15;
    // Before any exchange there is nothing to compare.
    PvpTurnRecord none = SceneBattleNetwork::turnRecordOf(nullptr, *next);
    EXPECT_EQ(none.actionNumber, 0);
    EXPECT_EQ(none.turnSeconds, 15);
    tw::Ref<K::KroPvpActionInfo> last(new K::KroPvpActionInfo());
    last->actionWord = 6;
    last->sides[0].actionPower = 3000;
    // The slot's id, not its value, decides whether it counts. Side 0 has ids 1 and 3, giving {90,
    // 0}: a fallen fighter stays in as 0. Side 1 names only id 4, so its 77 is dropped and {12}
    // remains.
    last->sides[0].slotIds[0] = 1;
    last->sides[0].slotValues[0] = 90;
    last->sides[0].slotIds[1] = 3;
    last->sides[0].slotValues[1] = 0;
    last->sides[1].slotIds[0] = 4;
    last->sides[1].slotValues[0] = 12;
    last->sides[1].slotValues[1] = 77;  // no fighter in that slot
    PvpTurnRecord r = SceneBattleNetwork::turnRecordOf(last.Get(), *next);
    EXPECT_EQ(r.actionNumber, 6);
    EXPECT_EQ(r.actionPower[0], 3000);
    EXPECT_EQ(r.hp[0], (std::vector<int>{90, 0}));
    EXPECT_EQ(r.hp[1], (std::vector<int>{12}));
    // A notice's kind, card offset, count and dealt cards.
    last->ownerFlag = 255;
    last->stripSteps = 3;
    last->remainingCards = 14;
    last->appendedCards = {3010};
    PvpAction a = SceneBattleNetwork::actionOf(*last);
    EXPECT_EQ(a.kind, PvpAction::OpponentAuto);
    EXPECT_EQ(a.cardOffset, 3);
    EXPECT_EQ(a.cardsLeft, 14);
    EXPECT_EQ(a.cards, std::vector<int>{3010});
}

}  // namespace
}  // namespace battlescenetest
