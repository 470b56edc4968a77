/*
 * Checks how KroNetworkHandler turns a service event into calls on the game interface, codes on
 * the update bus and records kept in the handler. Events are built by hand and passed straight to
 * HandleServiceEvent, so no server takes part. Two logs hold the outcome: the recording app lists
 * interface calls, and a catch-all bus listener lists codes and marks those that carry the event
 * being delivered. Tests compare these logs or the handler's getters after a delivery. Both logs
 * grow until a test clears them, so the clearing has to come before the delivery under check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/services/KroChannelService.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroTour.h"
#include "platform/engine/resources/FileUtils.h"
#include "tests/Classes/app/HandlerPlayer.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/support/TempDir.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using Calls = std::vector<std::string>;

// The handler, the bus and a recorder of every code on it.
class DispatchTest : public ::testing::Test {
  protected:
    // The debug address is static state that an earlier test may have set, so it is reset before
    // the handler is built. The resource root points to a fresh directory with no override file in
    // it.
    void SetUp() override {
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
        handler_.reset(new KroNetworkHandler(&app_));
        bus_.addListener(
            this,
            [this](void*, UpdateListenerEvent& e) {
                std::string line = std::to_string(e.type);
                // The data pointer is compared, not read, so a broadcast that carries some other
                // object is logged as "(other)" without being touched. A code sent without data
                // gets no suffix, which is why the tables expect a bare "10000" beside
                // "12(event)".
                if (e.data) line += static_cast<E*>(e.data) == current_ ? "(event)" : "(other)";
                codes_.push_back(line);
            },
            apptest::EveryBusCode());
    }
    // The handler goes first, while the FileUtils singleton it was built under still exists.
    void TearDown() override {
        handler_.reset();
        eng::FileUtils::destroyInstance();
    }
    // Feeds one event to the handler as the network service would. current_ is set just for the
    // duration of the call, so a broadcast with data that came after the return would be logged as
    // "(other)" and fail the comparison.
    void Deliver(E& event) {
        current_ = &event;
        handler_->HandleServiceEvent(event);
        current_ = nullptr;
    }

    // The handler keeps a pointer to app_, so app_ is declared before it and outlives it.
    tw::test::TempDir root_;
    SystemUpdateDispatcher bus_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<KroNetworkHandler> handler_;
    Calls codes_;
    E* current_ = nullptr;
};

// Runs one handler through a table of results. Some rows show how text is built: SignIn with -2
// appends the code to the server's message, giving "100%s%n%d[-2]", while -18 and -40 show the
// message as it came. Where a success has a code of its own, that code precedes the event's:
// PveSectionStar gives 10026 and then 31. The two lists are compared separately, so a row pins the
// order within each list but not between them.
TEST_F(DispatchTest, EventTable) {
    const struct {
        int32_t type;
        // Zero is plain success, yet a positive value can still carry a meaning: Register with 1
        // shows the failure toast and is broadcast, and Roulette with 3 is broadcast like a
        // success.
        int32_t result;
        const char* message;
        Calls calls;  // interface calls, the waiting layer's among them
        Calls codes;  // bus codes in order
    } rows[] = {
        // Connection failures: idle and not logged in -> the reconnection tip; nothing broadcast.
        {E::EventTypeConnection, -6, "", {"hide:1.0", "reconnect:keep"}, {}},
        {E::EventTypeForgeChar, -5, "", {"hide:1.0", "reconnect:keep"}, {}},
        {E::EventTypeForgeChar, -4, "", {"hide:1.0", "reconnect:keep"}, {}},
        // A failed roulette goes out once and still shows its failure.
        {E::EventTypeRoulette, -11, "", {"hide:1.0", "buyGold"}, {"55(event)"}},
        // Dispatched whatever the result, broadcast before the hide, no failure text.
        {E::EventTypePvpWait, -1, "refused", {"hide:1.0"}, {"89(event)"}},
        {E::EventTypePvpGiveUp, 0, "", {"hide:1.0"}, {"98(event)"}},
        {E::EventTypeTourUseChanceCard, -2, "x", {"hide:1.0"}, {"111(event)"}},
        {E::EventTypeGuildPveInfo, 0, "", {"hide:1.0"}, {"151(event)"}},
        {E::EventTypeFieldFillChar, -9, "", {"hide:1.0"}, {"162(event)"}},
        // Live synchronisation: 10033 until the battle scene owns the live battle.
        {E::EventTypePvpSynInfoNotify, -1, "", {"hide:1.0"}, {"10033(event)"}},
        // Failures by code; never broadcast.
        {E::EventTypeShopOpen,
         -26,
         "",
         {"hide:1.0", "vip:次数已用完！提升VIP等级可以增加次数，是否提升VIP等级？"},
         {}},
        {E::EventTypeShopOpen, -25, "", {}, {}},
        {E::EventTypeShopOpen, -23, "", {"hide:1.0", "vip:VIP等级不够，是否提升VIP等级！"}, {}},
        {E::EventTypeBuyEnergy, -17, "", {"hide:1.0", "buyEnergy"}, {}},
        {E::EventTypeSignIn, -15, "", {"hide:1.0", "hide:1.0", "toast:等级不够！[-1]:30"}, {}},
        {E::EventTypeSignIn, -11, "", {"hide:1.0", "buyGold"}, {}},
        {E::EventTypeSignIn, -10, "", {"hide:1.0", "buyDiamond"}, {}},
        {E::EventTypeSignIn, -9, "", {"hide:1.0", "hide:1.0", "toast:还在冷却中，请稍后！[-9]:30"}, {}},
        {E::EventTypeSignIn, -3, "", {"hide:1.0", "noLogin"}, {}},
        // The server's text is never a format.
        {E::EventTypeSignIn, -2, "100%s%n%d", {"hide:1.0", "toast:100%s%n%d[-2]:30", "hide:1.0"}, {}},
        {E::EventTypeSignIn, -18, "busy %s", {"hide:1.0", "toast:busy %s:30", "hide:1.0"}, {}},
        {E::EventTypeSignIn, -40, "odd", {"hide:1.0", "toast:odd:30", "hide:1.0"}, {}},
        // Successes with work of their own.
        {E::EventTypeRegister, 1, "", {"toast:注册失败，请重新注册！:15", "hide:1.0"}, {"2(event)"}},
        // A bind without saves still tells the player to log in.
        {E::EventTypeBindAccount, 0, "", {"toast:绑定账号成功，请登录！:15", "hide:1.0"}, {"3(event)"}},
        {E::EventTypeLogin, 0, "", {"enterGame", "hide:1.0"}, {"6(event)"}},
        {E::EventTypePlayerInfoNotify, 0, "", {}, {"10000", "12(event)"}},
        {E::EventTypePlayerPartialInfoNotify, 0, "", {}, {"10000", "13(event)"}},
        {E::EventTypeCharacterChanged, 0, "", {}, {"10024", "17(event)"}},
        {E::EventTypePveSectionStar, 0, "", {"loadInstances"}, {"10026", "31(event)"}},
        {E::EventTypeGetChapterBox, 0, "", {"loadInstances", "hide:1.0"}, {"10026", "69(event)"}},
        {E::EventTypeGetStarInChapter, 0, "", {"loadInstances", "hide:1.0"}, {"10026", "68(event)"}},
        // Response handlers with nothing to work on: a chat reply without its command, a private
        // message's reply, a story begin without a current section, a cool-down reset without the
        // ranking info, a store confirmation without its command.
        {E::EventTypeChatRange0, 0, "", {}, {"23(event)"}},
        {E::EventTypeChatRange2, 0, "", {}, {"26(event)"}},
        {E::EventTypePVEQueryStory, 0, "", {"hide:1.0"}, {"27(event)"}},
        {E::EventTypePVEBeginStory, 0, "", {}, {"28(event)"}},
        {E::EventTypePvpRankingResetCD, 0, "", {"hide:1.0"}, {"84(event)"}},
        {E::EventTypeAppstoreRechargeFinish, 0, "", {}, {"135(event)"}},
        {E::EventTypeBuySkillPoint, 0, "", {"hide:1.0"}, {"10024", "125(event)"}},
        {E::EventTypeActivityList, 0, "", {"hide:1.0"}, {"10034", "128(event)"}},
        {E::EventTypeResourceUpdate, 0, "", {"hide:1.0"}, {"10(event)"}},
        // Broadcast only, and hide + broadcast without work; outside 1-173 as well.
        {E::EventTypeItemUpdate, 0, "", {}, {"126(event)"}},
        {E::EventTypeGetRechargeOrderID, 0, "", {}, {"137(event)"}},
        {E::EventTypeShopShowStatus, 0, "", {}, {"167(event)"}},
        {E::EventTypeForgeChar, 0, "", {"hide:1.0"}, {"35(event)"}},
        {E::EventTypeRoulette, 3, "", {"hide:1.0"}, {"55(event)"}},
        {E::EventTypeConnection, 0, "", {"hide:1.0"}, {"0(event)"}},
        {E::EventTypeTipShow, 0, "", {"hide:1.0"}, {"176(event)"}},
    };
    for (const auto& r : rows) {
        app_.calls.clear();
        codes_.clear();
        // Many results end the login request and put this state back to 0, so it is set again to
        // give each row the same start. Everything else in the handler carries over from row to
        // row.
        handler_->setLoginRequestState(2);
        // The synchronisation push always comes as its own class.
        tw::Kro::KroPvpSynInfoNotifyEvent sync;
        E plain(static_cast<E::EventType>(r.type));
        // A reference picks the object, so the handler receives the derived class for the
        // synchronisation push. Copying into a plain E would slice off that part.
        E& event = r.type == E::EventTypePvpSynInfoNotify ? sync : plain;
        event.result = r.result;
        event.message = r.message;
        Deliver(event);
        const std::string name = std::to_string(r.type) + "/" + std::to_string(r.result);
        // EXPECT keeps the loop going after a mismatch, and the label, such as "35/-26" for type
        // and result, tells which row failed.
        EXPECT_EQ(app_.calls, r.calls) << name;
        EXPECT_EQ(codes_, r.codes) << name;
    }
}

TEST_F(DispatchTest, StateChangesOfTheDispatch) {
    // Connection failures and -3 end a login-server request; -25 leaves it.
    const struct {
        // The types are given as numbers: 0 is the connection event, 6 the login and 35 the
        // character forging, as their bus codes in the table above show. Starting from 2, a
        // successful login and a refusal with -2 both end at 0, while -10 leaves the 2 in place
        // just as -25 does.
        int32_t type, result, state;
    } rows[] = {{0, -6, 0}, {0, -5, 0}, {0, -3, 0}, {6, 0, 0}, {35, -25, 2}, {35, -10, 2}, {35, -2, 0}};
    for (const auto& r : rows) {
        handler_->setLoginRequestState(2);
        E event(static_cast<E::EventType>(r.type));
        event.result = r.result;
        Deliver(event);
        EXPECT_EQ(handler_->getLoginRequestState(), r.state) << r.type << "/" << r.result;
    }

    E device(E::EventTypeCheckDeviceReg);
    EXPECT_FALSE(handler_->isDeviceCheckAnswered());
    Deliver(device);
    EXPECT_TRUE(handler_->isDeviceCheckAnswered());

    // Once the battle scene owns the live battle the synchronisation goes out as 10032.
    codes_.clear();
    // The value 0 is what selects 10032. The table test never calls this setter and gets 10033 for
    // the same event.
    handler_->setLiveBattleFlag(0);
    tw::Kro::KroPvpSynInfoNotifyEvent sync;
    Deliver(sync);
    EXPECT_EQ(codes_, (Calls{"10032(event)"}));

    // A resource update away from the login scene returns there and broadcasts nothing.
    app_.calls.clear();
    codes_.clear();
    app_.lastScene = 3;
    // Any value other than 18 would do here. Starting from 31 shows that the event itself sets the
    // version to 18.
    handler_->setDataVersion(31);
    E update(E::EventTypeResourceUpdate);
    Deliver(update);
    EXPECT_EQ(handler_->getDataVersion(), 18u);
    EXPECT_EQ(app_.calls, (Calls{"login"}));
    EXPECT_TRUE(codes_.empty());

    // A refreshed store is asked for its list again; a friend list keeps its value for the next request.
    app_.calls.clear();
    E flush(E::EventTypeFlushShop);
    // The event carries the command it answers, and the handler takes the store from it: flushing
    // store 4 leads to a list request for store 4.
    flush.payload = tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerFlushShopCommand(4));
    std::vector<uint16_t> requests;
    // The observer sees commands as they are issued, which lets the test check a request without a
    // connection. A failed ASSERT inside the lambda leaves just the lambda, not the test.
    handler_->setCommandObserver([&](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
        requests.push_back(c->GetRequestCode());
        auto* shop = dynamic_cast<tw::Kro::KroGameServerGetShopInfoCommand*>(c.Get());
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->storeType, 4u);
    });
    Deliver(flush);
    // Without the command there is no store to ask for, so this delivery adds nothing and the list
    // below still holds one request.
    E flushWithout(E::EventTypeFlushShop);
    Deliver(flushWithout);
    EXPECT_EQ(requests, (std::vector<uint16_t>{0x56}));
    // The observer refers to locals of this test while the handler lives on until TearDown. The
    // reconnection below also makes a request, which is not a store request and would fail the
    // cast check.
    handler_->setCommandObserver(nullptr);
    tw::Kro::KroGetFriendListEvent friends;
    friends.listValue = 77;
    Deliver(friends);
    EXPECT_EQ(handler_->getFriendListValue(), 77u);
    tw::Kro::KroGetFriendListEvent refused;
    // A refused reply must not overwrite the value kept for the next request, so 77 stays and the
    // 5 is ignored.
    refused.result = -2;
    refused.listValue = 5;
    Deliver(refused);
    EXPECT_EQ(handler_->getFriendListValue(), 77u);

    // The defence line-up goes into row 5; waiting friend requests set the player's flag.
    const uint32_t none[4] = {};
    // The event does not name a player, so the handler has to reach this one by itself. The
    // helper's player must be released with destroyPlayer at the end of this section.
    PlayerDatas* player = handlertest::makePlayerWithLineUp(0, none);
    tw::Kro::KroGetLineUpEvent lineUp;
    // The zero in the second place checks that seats are copied by position: the row must read 3,
    // 0, 9, 12 and not close the gap.
    const uint32_t ids[4] = {3, 0, 9, 12};
    std::copy(ids, ids + 4, lineUp.lineUps);
    Deliver(lineUp);
    uint32_t row[4];
    std::copy(player->m_lineUps[5], player->m_lineUps[5] + 4, row);
    EXPECT_EQ(std::vector<uint32_t>(row, row + 4), std::vector<uint32_t>(ids, ids + 4));
    tw::Kro::KroFriendRequestList waiting(1);
    tw::Kro::KroGetFriendRequestsEvent friendRequests;
    // The event holds a plain pointer, so the list has to stay alive until the delivery returns.
    friendRequests.requests = &waiting;
    Deliver(friendRequests);
    EXPECT_TRUE(player->m_bFriendRequest);
    // The flag was just set to true, so this reply without a list shows that it is written on each
    // answer and not merely raised.
    tw::Kro::KroGetFriendRequestsEvent noRequests;
    Deliver(noRequests);
    EXPECT_FALSE(player->m_bFriendRequest);
    handlertest::destroyPlayer(player);

    // A reconnection asks for the chapter boxes without the waiting layer (not logged in here, so
    // the client answers "not logged in" at once).
    app_.calls.clear();
    codes_.clear();
    E reconnected(E::EventTypeReconnected);
    Deliver(reconnected);
    // The first two calls are what a -3 result gives in the table. That answer arrives while the
    // reconnection is still being handled, so the reconnection's own hide comes last. The -3
    // answer adds no code, which leaves 9 alone on the bus.
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0", "noLogin", "hide:1.0"}));
    EXPECT_EQ(codes_, (Calls{"9(event)"}));
}

// Pointers are compared to show that the handler keeps the very object of the reply and not a
// copy. Each event dies at the end of its block, so the handler needs its own reference to the
// record.
TEST_F(DispatchTest, RecordsAreKeptFromTheirReplies) {
    KroNetworkHandler& h = *handler_;
    {
        tw::Kro::KroGetTrialEvent e;
        e.info = tw::Ref<tw::Kro::KroTrialInfo>(new tw::Kro::KroTrialInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getTrialInfo().Get(), e.info.Get()) << "EventTypeGetTrial";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypeGetTrial";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypeGetTrial";
    }
    {
        tw::Kro::KroPvpGetSelfInfoEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpInfo>(new tw::Kro::KroPvpInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getLiveBattleInfo().Get(), e.info.Get()) << "EventTypePvpGetSelfInfo";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypePvpGetSelfInfo";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpGetSelfInfo";
    }
    {
        tw::Kro::KroPvpConfirmEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpConfirmInfo>(new tw::Kro::KroPvpConfirmInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getLiveConfirm().Get(), e.info.Get()) << "EventTypePvpConfirm";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypePvpConfirm";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpConfirm";
    }
    {
        tw::Kro::KroPvpActionEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpActionInfo>(new tw::Kro::KroPvpActionInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getLiveAction().Get(), e.info.Get()) << "EventTypePvpAction";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypePvpAction";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpAction";
    }
    {
        tw::Kro::KroPvpNextTurnNotifyEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpNextTurnInfo>(new tw::Kro::KroPvpNextTurnInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getLiveNextTurn().Get(), e.info.Get()) << "EventTypePvpNextTurnNotify";
        // The next-turn push, like the end push below, leaves the waiting layer alone, whereas the
        // replies in the other blocks hide it.
        EXPECT_EQ(app_.calls, (Calls{})) << "EventTypePvpNextTurnNotify";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpNextTurnNotify";
    }
    {
        tw::Kro::KroPvpEndNotifyEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpEndInfo>(new tw::Kro::KroPvpEndInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getLiveEnd().Get(), e.info.Get()) << "EventTypePvpEnd";
        EXPECT_EQ(app_.calls, (Calls{})) << "EventTypePvpEnd";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpEnd";
    }
    {
        tw::Kro::KroPvpGetReplayEvent e;
        e.data = tw::Ref<tw::Kro::KroPvpReplayData>(new tw::Kro::KroPvpReplayData());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getReplayData().Get(), e.data.Get()) << "EventTypePvpGetReplay";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypePvpGetReplay";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePvpGetReplay";
    }
    {
        tw::Kro::KroGetTourEnemyInfoEvent e;
        e.info = tw::Ref<tw::Kro::KroPvpPlayerInfo>(new tw::Kro::KroPvpPlayerInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getOpponent().Get(), e.info.Get()) << "EventTypeGetTourEnemyInfo";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypeGetTourEnemyInfo";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypeGetTourEnemyInfo";
    }
    {
        tw::Kro::KroPveBeginBattleEvent e;
        e.info = tw::Ref<tw::Kro::KroPveBeginBattleInfo>(new tw::Kro::KroPveBeginBattleInfo());
        app_.calls.clear();
        codes_.clear();
        Deliver(e);
        EXPECT_EQ(h.getCampaignBattleBegin().Get(), e.info.Get()) << "EventTypePveBeginBattle";
        EXPECT_EQ(app_.calls, (Calls{"hide:1.0"})) << "EventTypePveBeginBattle";
        EXPECT_EQ(codes_, (Calls{std::to_string(e.type) + "(event)"})) << "EventTypePveBeginBattle";
    }
    // A reply without its record leaves the member empty.
    tw::Kro::KroPvpConfirmEvent empty;
    // The confirm block above stored a record, so reading null here means that the old one was
    // replaced and not that none had been set.
    Deliver(empty);
    EXPECT_EQ(h.getLiveConfirm().Get(), nullptr);
}

TEST_F(DispatchTest, ChannelHearsOfOrderIdsAndUpdates) {
    // The host is set before the instance is first asked for, and onAppEnter then passes the
    // channel key on to this handler's client.
    KroChannelService::setHost(handler_.get());
    KroChannelService* channel = KroChannelService::getInstance();
    ASSERT_NE(channel, nullptr);
    channel->onAppEnter();
    // The channel key became the client's channel id.
    EXPECT_STREQ(handler_->getKroNetworkService()->GetClientInfo().channelId.c_str(),
                 channel->getChannelKey());

    tw::Kro::KroGetRechargeOrderIDEvent refused;
    // The refusal carries an id on purpose, to show that the result is looked at before the id is
    // taken over.
    refused.result = -2;
    refused.orderId = "refused-id";
    Deliver(refused);
    EXPECT_EQ(channel->getOrderId(), "");
    tw::Kro::KroGetRechargeOrderIDEvent order;
    order.orderId = "ORDER-7";
    Deliver(order);
    EXPECT_EQ(channel->getOrderId(), "ORDER-7");

    app_.calls.clear();
    tw::Kro::KroUpdateAppEvent update;
    // The "%s" has to come out unchanged, so the text is shown as it is and not used as a format.
    // The second text does not appear among the recorded calls.
    update.firstText = "new version %s";
    update.secondText = "http://127.0.0.1/app";
    Deliver(update);
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0", "toast:new version %s:15"}));

    // The bus outlives this test body, so the channel is taken off it before the instance is
    // destroyed. The host is cleared last because the handler itself goes in TearDown.
    bus_.removeListenerByTarget(channel);
    KroChannelService::destroyInstance();
    KroChannelService::setHost(nullptr);
}

TEST_F(DispatchTest, TourAndWaresRecords) {
    tw::Kro::KroGetTourInfoNotifyEvent tour;
    tour.info = tw::Ref<tw::Kro::KroTourInfo>(new tw::Kro::KroTourInfo());
    Deliver(tour);
    EXPECT_EQ(handler_->getTourInfo().Get(), tour.info.Get());
    tw::Kro::KroGetTourChanceCardInfoEvent cards;
    cards.info = tw::Ref<tw::Kro::KroTourChanceCardInfo>(new tw::Kro::KroTourChanceCardInfo());
    Deliver(cards);
    EXPECT_EQ(handler_->getTourChanceCards().Get(), cards.info.Get());
    tw::Kro::KroWaresListNotifyEvent wares;
    wares.wares.push_back(tw::Ref<tw::Kro::KroWareInfo>(new tw::Kro::KroWareInfo()));
    // Two separate objects make the check on index 1 below prove that the order of the reply is
    // kept.
    wares.wares.push_back(tw::Ref<tw::Kro::KroWareInfo>(new tw::Kro::KroWareInfo()));
    Deliver(wares);
    ASSERT_EQ(handler_->getWares().size(), 2u);
    EXPECT_EQ(handler_->getWares()[1].Get(), wares.wares[1].Get());
    // A list without wares must replace the two kept before. Appending or skipping an empty reply
    // would leave them in place.
    tw::Kro::KroWaresListNotifyEvent none;
    Deliver(none);
    EXPECT_TRUE(handler_->getWares().empty());
}

}  // namespace
