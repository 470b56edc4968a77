// What the handler keeps and changes for particular replies and pushes: the main missions, chat,
// replays, the live-battle records, the arena ranking, mails, friend fights and store orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/ChatMessages.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/AppstoreRechargeOrders.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroLoginEvents.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/protocol/KroOtherPlayer.h"
#include "Classes/protocol/KroPvpRanking.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/resources/FileUtils.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/app/RecordingGameApp.h"
#include "tests/Classes/data/DataFixture.h"
#include "tests/support/PythonStruct.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;
using Calls = std::vector<std::string>;
namespace K = tw::Kro;

// Copies by length, not up to the first zero byte, so text with a zero inside would be compared
// whole.
std::string str(const tw::String& s) { return std::string(s.c_str(), s.Length()); }

// The handler over a data folder, the bus with a recorder of every code on it (10008 with its
// message's text), the player model and the chat store.
class Responses : public datatest::DataTest {
  protected:
    // Order matters here: the static debug state is reset and the resource root points at an empty
    // temporary folder before the handler is built, because its constructor looks there for an
    // override file. The player id 42 reaches the store orders as the "42" of "42_order.dat". The
    // recorder joins the bus after the handler exists, so codes sent during construction would not
    // be in codes_.
    void SetUp() override {
        DataTest::SetUp();
        KroNetworkHandler::resetDebugUrl();
        eng::FileUtils::getInstance()->setDefaultResourceRootPath(root_.Path() + "/");
        shell_.info.playerId = 42;
        handler_.reset(new KroNetworkHandler(&app_));
        bus_.addListener(
            this,
            [this](void*, UpdateListenerEvent& e) {
                // A line is the code alone when no data came, as "10024", and gets "(event)" when
                // the data pointer is the very event being delivered, as "52(event)". Comparing
                // pointers instead of contents shows that the handler passes its event on and does
                // not send a copy.
                std::string line = std::to_string(e.type);
                // The type code is what makes this downcast valid, so it is tested first. A chat
                // message is written with its text, as "10008:hi", and its data pointer is not
                // looked at.
                if (e.type == kUpdateRecvChatMessage)
                    line += ":" + str(static_cast<UpdateTypeRecvChatMessageValue&>(e).message->m_text);
                else if (e.data)
                    line += static_cast<E*>(e.data) == current_ ? "(event)" : "(other)";
                codes_.push_back(line);
            },
            apptest::EveryBusCode());
        player_ = new PlayerDatas();
        // The chat store is a singleton that outlives a test. Dropping it here makes the list
        // sizes and marks checked below start from nothing even if an earlier test filled it.
        ChatMessages::destroy();
    }
    // Takes things down in the reverse direction: the handler goes first, while the player model,
    // the chat store and the file utilities it may use still exist.
    void TearDown() override {
        handler_.reset();
        delete player_;
        ChatMessages::destroy();
        eng::FileUtils::destroyInstance();
        DataTest::TearDown();
    }
    // Hands one event to the handler and marks it as the current one just for that call. The tests
    // read codes_ right afterwards, so they rely on the bus calling its listeners before
    // HandleServiceEvent returns. Clearing the pointer keeps a later event at the same stack
    // address from being taken for this one.
    void Deliver(E& event) {
        current_ = &event;
        handler_->HandleServiceEvent(event);
        current_ = nullptr;
    }
    // Forgets only what was recorded. The handler, the player and the chat store keep their state,
    // so the later steps of a test build on the earlier ones.
    void Clear() {
        app_.calls.clear();
        codes_.clear();
    }

    apptest::RecordingShell shell_;
    tw::test::TempDir root_;
    SystemUpdateDispatcher bus_;
    apptest::RecordingGameApp app_;
    std::unique_ptr<KroNetworkHandler> handler_;
    PlayerDatas* player_ = nullptr;
    Calls codes_;
    E* current_ = nullptr;
};

// Builds a list entry with just the two fields that the main list is made from: the id it is
// sorted by and the mode it is filtered by. The tests use mode 5 for an entry that is kept and 4
// for one that is not.
tw::Ref<K::KroMissionDetail> Mission(uint32_t id, uint16_t showMode) {
    tw::Ref<K::KroMissionDetail> m(new K::KroMissionDetail());
    m->id = id;
    m->showMode = showMode;
    return m;
}

std::vector<uint32_t> IdsOf(const std::vector<tw::Ref<K::KroMissionDetail>>& list) {
    std::vector<uint32_t> ids;
    for (const auto& m : list) ids.push_back(m->id);
    return ids;
}

// The steps share one handler: the list left by the second reply, {3, 12, 12, 0x80000000}, is what
// the completion push then marks by id.
TEST_F(Responses, MainMissionsAreRebuiltSortedAndMarkedComplete) {
    K::KroGetMissionList list;
    // The ids arrive out of order and 9 has the other mode, so 30, 7, 12, 9 must come out as 7,
    // 12, 30.
    for (auto m : {Mission(30, 5), Mission(7, 5), Mission(12, 5), Mission(9, 4)}) list.missions.push_back(m);
    Deliver(list);
    EXPECT_EQ(IdsOf(handler_->getMainMissions()), (std::vector<uint32_t>{7, 12, 30}));
    // A list reply answers a request, so it also takes the waiting layer down; the completion push
    // further on does not.
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0"}));
    EXPECT_EQ(codes_, (Calls{"50(event)"}));

    // Ids compare unsigned; a daily list leaves the main missions alone but still goes out.
    K::KroGetMissionList big;
    // As a signed number 0x80000000 would be negative and sort before 3; here it has to be last.
    // Mission 12 comes twice and both entries stay, so the list is not made unique. The ids 7 and
    // 30 of the first reply are gone because each main list replaces the one before.
    for (auto m : {Mission(0x80000000u, 5), Mission(12, 5), Mission(3, 5), Mission(12, 5)})
        big.missions.push_back(m);
    Deliver(big);
    EXPECT_EQ(IdsOf(handler_->getMainMissions()), (std::vector<uint32_t>{3, 12, 12, 0x80000000u}));
    Clear();
    K::KroGetMissionList daily;
    // The entry itself has mode 5 and would pass the filter, so it is the list's kind that keeps
    // it out of the main missions.
    daily.listKind = 1;
    daily.missions.push_back(Mission(1, 5));
    Deliver(daily);
    EXPECT_EQ(handler_->getMainMissions().size(), 4u);
    EXPECT_EQ(codes_, (Calls{"50(event)"}));

    // Two entries for mission 12 mark both copies and set the task mark twice; a daily entry sets
    // the daily mark. The push leaves the waiting layer alone.
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so it has to be removed before that vector goes
    // out of scope; this is done right after the delivery.
    eng::setLogSink([&](const std::string& line) { log.push_back(line); });
    Clear();
    K::KroMissionCompleteEvent done;
    // Gives the entries 12, 12 and 3 with the kinds 0, 0 and 2. The daily entry deliberately uses
    // an id that also stands in the main list.
    for (uint32_t kind : {0u, 0u, 2u}) {
        tw::Ref<K::KroMissionInfo> entry(new K::KroMissionInfo());
        entry->missionId = kind == 0 ? 12 : 3;
        entry->missionKind = kind;
        done.missions.push_back(entry);
    }
    Deliver(done);
    eng::setLogSink(nullptr);
    // The indexes follow the sorted list from above: 0 is mission 3, 1 and 2 are the two copies of
    // 12, and 3 is 0x80000000.
    const auto& main = handler_->getMainMissions();
    EXPECT_FALSE(main[0]->done);  // 3 is a main mission, but the entry naming it was a daily one
    EXPECT_TRUE(main[1]->done);
    EXPECT_TRUE(main[2]->done);
    EXPECT_FALSE(main[3]->done);
    EXPECT_TRUE(player_->m_bCompleteTask);
    EXPECT_TRUE(player_->m_bCompleteDayTask);
    EXPECT_EQ(app_.calls, Calls{});
    // One 10024 goes out for each of the three entries, the repeated one included, and the event
    // itself follows last, when the marks are already set.
    EXPECT_EQ(codes_, (Calls{"10024", "10024", "10024", "52(event)"}));
    EXPECT_EQ(log,
              (std::vector<std::string>{"KroNetworkServiceEvent::EventTypeMissionComplete count=========3"}));

    // An empty main list empties the main missions.
    K::KroGetMissionList empty;
    // An empty reply counts as a full answer: the four missions are dropped, not kept as the last
    // known list.
    Deliver(empty);
    EXPECT_TRUE(handler_->getMainMissions().empty());
}

TEST_F(Responses, ChatPushesAndReplies) {
    ChatMessages* chat = ChatMessages::getInstance();
    // The contact channel raises its mark and the red dots, and stores nothing.
    K::KroRecvChatNotify contact;
    contact.channel = 3;
    contact.message = "客服回复";
    Deliver(contact);
    // The mark is raised although no list got the message, so a mark does not imply that there is
    // something stored to show.
    EXPECT_TRUE(chat->getNewMsg(3));
    EXPECT_TRUE(chat->m_world.empty() && chat->m_guild.empty() && chat->m_private.empty());
    EXPECT_EQ(codes_, (Calls{"10024", "14(event)"}));
    EXPECT_EQ(app_.calls, Calls{});

    Clear();
    K::KroRecvChatNotify push;
    push.channel = 1;
    // The text holds printf conversions on purpose. It must arrive unchanged; if it were ever used
    // as a format string, %s and %n would reach for arguments that do not exist.
    push.message = "集合 %s%n";
    push.senderName = "阿凯";
    // Needs more than 32 bits, as does the refId below, so a narrowing copy on the way into the
    // stored message would be noticed.
    push.time = 1700000000123ull;
    push.senderId = 81;
    push.subType = 2;
    push.refId = 0x1122334455ull;
    push.senderHeadId = 6;
    push.senderLevel = 33;
    Deliver(push);
    EXPECT_TRUE(chat->getNewMsg(1));
    ASSERT_EQ(chat->m_guild.size(), 1u);
    const ChatMessageData& m = *chat->m_guild[0];
    EXPECT_EQ(str(m.m_text), "集合 %s%n");
    EXPECT_EQ(str(m.m_senderName), "阿凯");
    EXPECT_EQ(m.m_time, 1700000000123ull);
    EXPECT_EQ(m.m_senderId, 81u);
    EXPECT_EQ(m.m_subType, 2u);
    EXPECT_EQ(m.m_linkId, 0x1122334455ull);
    EXPECT_EQ(m.m_headId, 6u);
    EXPECT_EQ(m.m_level, 33u);
    EXPECT_EQ(m.m_channel, 1u);
    // The order is fixed: the red dots first, then the stored message, then the raw event. A
    // listener that gets the event can already find the message in the guild list.
    EXPECT_EQ(codes_, (Calls{"10024", "10008:集合 %s%n", "14(event)"}));

    // Our own message as sent, with the player's own name; sharing a red bonus says so.
    player_->m_name = "我自己";
    player_->m_playerId = 42;
    player_->m_headId = 9;
    player_->m_level = 17;
    // The first two rows share a red bonus, with subtype 2 in the world channel and 1 in the
    // guild, and expect the toast. Subtype 0 is plain talk and expects none.
    const struct {
        int32_t type;
        K::KroGameServerChatCommand::ChatRange channel;
        int subType;
        Calls calls;
    } rows[] = {
        {E::EventTypeChatRange0, K::KroGameServerChatCommand::ChatWorld, 2, {"toast:分享成功！:15"}},
        {E::EventTypeChatRange1, K::KroGameServerChatCommand::ChatGuild, 1, {"toast:分享成功！:15"}},
        {E::EventTypeChatRange0, K::KroGameServerChatCommand::ChatWorld, 0, {}},
    };
    // Taken before the loop because our own message is stamped while the reply is handled. The
    // check is "not earlier", since both readings may fall into the same tick of the clock.
    int64_t before = Tools::getCurrentTime();
    for (const auto& r : rows) {
        Clear();
        // The reply event has no text of its own. What was said, its subtype and its link are read
        // back from the command being answered, which travels in payload; the sender's name, id,
        // head and level come from the player model.
        auto* command = new K::KroGameServerChatCommand(r.channel, 0, "看 %d", r.subType, 0, 555);
        // The count of free messages is also carried by the command and lands in the chat store,
        // where it is checked after the delivery.
        command->freeCount = 4;
        E reply(static_cast<E::EventType>(r.type));
        reply.payload = command;
        Deliver(reply);
        // The newest message is at the back. By the third row the world list already holds the
        // first row's message, so looking at the front would check the wrong one.
        const auto* list = chat->getMessages(r.channel);
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->empty());
        const ChatMessageData& own = *list->back();
        EXPECT_EQ(str(own.m_senderName), "我自己");
        EXPECT_EQ(own.m_senderId, 42u);
        EXPECT_EQ(own.m_headId, 9u);
        EXPECT_EQ(own.m_level, 17u);
        EXPECT_EQ(own.m_linkId, 555u);
        EXPECT_EQ(own.m_subType, static_cast<uint32_t>(r.subType));
        EXPECT_GE(own.m_time, static_cast<uint64_t>(before));
        EXPECT_EQ(chat->m_freeCount, 4);
        EXPECT_EQ(app_.calls, r.calls) << r.subType;
        // No 10024 here, unlike the pushes above: our own message does not raise the red dots.
        EXPECT_EQ(codes_, (Calls{"10008:看 %d", std::to_string(r.type) + "(event)"})) << r.subType;
    }
    // The first and third rows went to the world channel; the second went to the guild list, next
    // to the earlier push.
    EXPECT_EQ(chat->m_world.size(), 2u);

    // Without its command a reply adds nothing; a private message's reply neither.
    for (int32_t type : {E::EventTypeChatRange0, E::EventTypeChatRange2}) {
        Clear();
        E reply(static_cast<E::EventType>(type));
        // The world reply is left without a command, while the private one gets a complete command
        // and still must not be stored.
        if (type == E::EventTypeChatRange2)
            reply.payload =
                new K::KroGameServerChatCommand(K::KroGameServerChatCommand::ChatPrivate, 0, "hi", 0, 7, 0);
        Deliver(reply);
        EXPECT_EQ(codes_, (Calls{std::to_string(type) + "(event)"}));
        EXPECT_TRUE(chat->m_private.empty());
    }
    EXPECT_EQ(chat->m_world.size(), 2u);
}

// Builds a record with only its id set, which is enough to follow it through the paging below.
tw::Ref<K::KroPvpReplayListInfo> Replay(uint64_t id) {
    tw::Ref<K::KroPvpReplayListInfo> r(new K::KroPvpReplayListInfo());
    r->replayId = id;
    return r;
}

TEST_F(Responses, ReplayPagesAndTheKeptReplayInformation) {
    // Delivers one page and returns the ids the handler holds afterwards. The event is gone when
    // the lambda returns, so each further call also relies on the handler keeping the records of
    // earlier pages alive itself.
    auto page = [&](K::KroGameServerCommand* command, std::vector<uint64_t> ids) {
        K::KroPvpListReplaysEvent e;
        e.payload = command;
        for (uint64_t id : ids) e.replays.push_back(Replay(id));
        Deliver(e);
        std::vector<uint64_t> kept;
        for (const auto& r : handler_->getReplayList()) kept.push_back(r->replayId);
        return kept;
    };
    using Ids = std::vector<uint64_t>;
    // The start of the answered command decides between replacing and appending. Start 0 begins a
    // new list, so {1, 2} stands alone; start 2 then appends 3.
    EXPECT_EQ(page(new K::KroGameServerPvpListReplaysCommand(0, 2), {1, 2}), (Ids{1, 2}));
    EXPECT_EQ(page(new K::KroGameServerPvpListReplaysCommand(2, 2), {3}), (Ids{1, 2, 3}));
    // Without a command the start is unknown, and the page is appended instead of wiping what is
    // held.
    EXPECT_EQ(page(nullptr, {4}), (Ids{1, 2, 3, 4}));
    // Start 0 again throws away all four ids, whatever the size of the new page.
    EXPECT_EQ(page(new K::KroGameServerPvpListReplaysCommand(0, 2), {5}), (Ids{5}));
    // The arena's replay list asks with its start first.
    EXPECT_EQ(page(new K::KroGameServerPvpRankingListReplaysCommand(0, 0, 30), {6, 7}), (Ids{6, 7}));
    // The start is 30 and the second argument 0. Were the second one taken for the start, this
    // empty page would clear the list; appended, it leaves {6, 7}.
    EXPECT_EQ(page(new K::KroGameServerPvpRankingListReplaysCommand(30, 0, 30), {}), (Ids{6, 7}));

    // The replay's information is copied into the handler's own record, which outlives the event's.
    K::KroPvpReplayInfoEvent info;
    // The id has eight different bytes and the small fields below have different values, so a
    // narrowed id or two fields swapped in the copy would show.
    info.info = Replay(0x0102030405060708ull);
    info.info->time = 99;
    info.info->rankChange = 3;
    info.info->opponentValue = 4;
    info.info->liveValue = 5;
    info.info->opponentName = "对手";
    info.info->opponentHead = 6;
    info.info->opponentLevel = 7;
    info.info->outcome = 1;
    info.info->infoFlag = 2;
    tw::Ref<K::KroPvpReplayInfo> side(new K::KroPvpReplayInfo());
    info.info->players.push_back(side);
    Deliver(info);
    // A plain pointer into the handler's record. It stays good for the checks further down because
    // later replies are written into the same object and do not replace it.
    const K::KroPvpReplayListInfo* kept = handler_->getReplayListInfo().Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, info.info.Get());
    info.info = nullptr;  // the event's record is gone
    EXPECT_EQ(kept->replayId, 0x0102030405060708ull);
    EXPECT_EQ(kept->time, 99u);
    EXPECT_EQ(kept->rankChange, 3u);
    EXPECT_EQ(kept->opponentValue, 4u);
    EXPECT_EQ(kept->liveValue, 5u);
    EXPECT_EQ(std::string(kept->opponentName.c_str()), "对手");
    EXPECT_EQ(kept->opponentHead, 6u);
    EXPECT_EQ(kept->opponentLevel, 7u);
    EXPECT_EQ(kept->outcome, 1u);
    EXPECT_EQ(kept->infoFlag, 2u);
    ASSERT_EQ(kept->players.size(), 1u);
    // The players are shared, not copied: the kept record refers to the same object the event
    // brought.
    EXPECT_EQ(kept->players[0].Get(), side.Get());

    // A second one goes into the same record; an event without one changes nothing.
    K::KroPvpReplayInfoEvent second;
    second.info = Replay(11);
    Deliver(second);
    EXPECT_EQ(handler_->getReplayListInfo().Get(), kept);
    EXPECT_EQ(kept->replayId, 11u);
    // The list of players is overwritten too. Were the new one appended, the side from the first
    // reply would still be here.
    EXPECT_TRUE(kept->players.empty());
    K::KroPvpReplayInfoEvent none;
    Deliver(none);
    EXPECT_EQ(handler_->getReplayListInfo().Get(), kept);
    EXPECT_EQ(kept->replayId, 11u);
}

TEST_F(Responses, LiveBattleRecords) {
    // A start before any confirm takes only the notice's own fields.
    K::KroPvpStartEvent early;
    // Nothing confirmed yet, so the turn time has no source and stays 0, but an action record is
    // made all the same.
    early.battleId = 4;
    early.startFlag = 1;
    Deliver(early);
    ASSERT_NE(handler_->getLiveAction().Get(), nullptr);
    EXPECT_EQ(handler_->getLiveAction()->battleId, 4u);
    EXPECT_EQ(handler_->getLiveAction()->actionValue, 0u);

    K::KroPvpConfirmEvent confirm;
    confirm.info = new K::KroPvpConfirmInfo();
    // Differs from the 78 of the start notice below, which shows where each field comes from: the
    // battle id from the start, the turn time and the receive time from the confirm.
    confirm.info->battleId = 77;
    confirm.info->turnTime = 30;
    confirm.info->receivedAtMs = 123456;
    Deliver(confirm);
    Clear();
    K::KroPvpStartEvent start;
    start.battleId = 78;
    start.startFlag = 1;
    Deliver(start);
    const auto& action = handler_->getLiveAction();
    ASSERT_NE(action.Get(), nullptr);
    EXPECT_EQ(action->battleId, 78u);
    EXPECT_EQ(action->actionKind, 1u);  // the side that begins
    EXPECT_EQ(action->actionValue, 30u);
    EXPECT_EQ(action->receivedAtMs, 123456u);
    EXPECT_EQ(action->actionWord, 0u);
    EXPECT_EQ(action->ownerFlag, 0u);
    // The name is bound to the handler's own reference without adding to the count, so 1 means
    // that neither the event nor a listener still holds the record.
    EXPECT_EQ(action->GetRefCount(), 1);
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0"}));
    EXPECT_EQ(codes_, (Calls{"93(event)"}));

    // Notices: 0 waits for the battle scene, 252 ends the actions, others are only the last one.
    Clear();
    // The code travels in ownerFlag. Of 0, 252, 254, 0 the two zeros queue up, giving two pending
    // actions, 252 raises the end flag without being queued, and 254 does neither. Each of the
    // four becomes the last notice in turn.
    for (uint8_t code : {0, 252, 254, 0}) {
        K::KroPvpActionNotifyEvent notice;
        notice.info = new K::KroPvpActionInfo();
        notice.info->ownerFlag = code;
        Deliver(notice);
        EXPECT_EQ(handler_->getLastActionNotice().Get(), notice.info.Get());
    }
    EXPECT_EQ(handler_->getPendingActions().size(), 2u);
    EXPECT_EQ(handler_->m_actionEndFlag, 1u);
    // Notices are pushed by the server and answer no request, so the waiting layer is not touched.
    EXPECT_EQ(app_.calls, Calls{});
    K::KroPvpActionNotifyEvent empty;
    Deliver(empty);
    EXPECT_EQ(handler_->getLastActionNotice().Get(), nullptr);
    // A notice without information clears the last one but leaves the queue alone, so actions
    // still waiting to be played are not lost.
    EXPECT_EQ(handler_->getPendingActions().size(), 2u);

    // A synchronisation replaces the confirm and rebuilds the action, whatever its result.
    Clear();
    K::KroPvpSynInfoNotifyEvent sync;
    sync.result = -1;
    tw::Ref<K::KroPvpSynInfo> info(new K::KroPvpSynInfo());
    info->battleId = 90;
    info->turnTime = 12;
    info->receivedAtMs = 777;
    // The deck and the randCount below are filled so that the check for stripSteps being 0 is made
    // on a synchronisation that carries more than the bare fields.
    info->deck = {1, 2, 3};
    info->randCount = 5;
    info->currentSide = 1;
    info->roundValue = 0xABCDEF01u;
    sync.info = info;
    Deliver(sync);
    // The synchronisation record itself becomes the held confirm, by reference and not by copying
    // its fields.
    EXPECT_EQ(handler_->getLiveConfirm().Get(), info.Get());
    const auto& resumed = handler_->getLiveAction();
    ASSERT_NE(resumed.Get(), nullptr);
    EXPECT_EQ(resumed->battleId, 90u);
    EXPECT_EQ(resumed->actionValue, 12u);
    EXPECT_EQ(resumed->receivedAtMs, 777u);
    EXPECT_EQ(resumed->actionKind, 1u);
    // After a plain start this word is 0; after a synchronisation it takes the round value, with
    // the top bit set here to show that it survives as an unsigned number.
    EXPECT_EQ(resumed->actionWord, 0xABCDEF01u);
    EXPECT_EQ(resumed->stripSteps, 0u);
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0"}));
    EXPECT_EQ(codes_, (Calls{"10033(event)"}));
    // Without information both live records are dropped, not left from the last synchronisation.
    // The local names bound to the handler's action must not be followed after this.
    K::KroPvpSynInfoNotifyEvent bare;
    Deliver(bare);
    EXPECT_EQ(handler_->getLiveConfirm().Get(), nullptr);
    EXPECT_EQ(handler_->getLiveAction().Get(), nullptr);
}

TEST_F(Responses, ArenaRankingInPlaceOnlyWhenHeld) {
    // Without the ranking info the in-place replies change nothing and still go out.
    K::KroPvpRankingBuyChanceEvent bought;
    // The three events of this part are delivered again further down with the ranking held, so the
    // only thing that differs between the two rounds is the handler's state.
    bought.chances = 3;
    Deliver(bought);
    K::KroPvpRankingResetCDEvent reset;
    Deliver(reset);
    K::KroPvpRankingRefreshEvent refresh;
    refresh.players.push_back(new K::KroPvpPlayerInfo());
    Deliver(refresh);
    // Buying, resetting and refreshing do not create the information they would change.
    EXPECT_EQ(handler_->getArenaRankingInfo().Get(), nullptr);
    EXPECT_EQ(codes_, (Calls{"82(event)", "84(event)", "83(event)"}));
    EXPECT_EQ(app_.calls, (Calls{"hide:1.0", "hide:1.0", "hide:1.0"}));

    K::KroPvpRankingGetInfoEvent got;
    got.info = new K::KroPvpRankingInfo();
    // Not zero to begin with, so that the reset to 0 below can be seen.
    got.info->coolDown = 42.5f;
    got.info->chances = 1;
    got.info->chancesMax = 5;
    got.info->opponents.push_back(new K::KroPvpPlayerInfo());
    got.info->opponents.push_back(new K::KroPvpPlayerInfo());
    Deliver(got);
    const auto& held = handler_->getArenaRankingInfo();
    // The handler keeps the event's own object, so the changes made in place below show through
    // both references.
    ASSERT_EQ(held.Get(), got.info.Get());
    Deliver(bought);
    EXPECT_EQ(held->chances, 3u);
    // Buying sets the chances to the 3 of the reply, not 1 + 3, and leaves the maximum alone.
    EXPECT_EQ(held->chancesMax, 5u);
    Deliver(reset);
    EXPECT_EQ(held->coolDown, 0.0f);
    Deliver(refresh);
    // One refreshed player replaces the two held ones. The size is asserted first because the next
    // line indexes the list.
    ASSERT_EQ(held->opponents.size(), 1u);
    EXPECT_EQ(held->opponents[0].Get(), refresh.players[0].Get());
    K::KroPvpRankingRefreshEvent none;
    // An empty refresh is taken literally and leaves no opponents.
    Deliver(none);
    EXPECT_TRUE(held->opponents.empty());

    // The rank list is replaced by each reply; the opponent is the enemy-info record.
    K::KroGetPvpRankingGetRankListEvent ranks;
    for (uint32_t id : {5u, 6u}) {
        tw::Ref<K::KroPvpPlayerInfo> p(new K::KroPvpPlayerInfo());
        p->playerId = id;
        ranks.players.push_back(p);
    }
    Deliver(ranks);
    // The same reply twice must still give two players; if the handler appended, there would be
    // four.
    Deliver(ranks);
    ASSERT_EQ(handler_->getArenaRankList().size(), 2u);
    EXPECT_EQ(handler_->getArenaRankList()[1]->playerId, 6u);
    K::KroPvpRankingGetEnemyInfoEvent enemy;
    enemy.info = ranks.players[0];
    Deliver(enemy);
    EXPECT_EQ(handler_->getOpponent().Get(), ranks.players[0].Get());
}

TEST_F(Responses, FriendFightTakesTheSelectedFriendsLevel) {
    K::KroFightWithFriendEvent fight;
    fight.info = new K::KroPvpPlayerInfo();
    // With no friend selected the level 3 of the reply stands. The same value is used again below,
    // so that the 58 there can only come from the friend.
    fight.info->level = 3;
    Deliver(fight);
    EXPECT_EQ(handler_->getOpponent()->level, 3u);

    tw::Ref<K::KroFriendBaseInfo> chosen(new K::KroFriendBaseInfo());
    chosen->level = 58;
    // The handler is given a plain pointer, so the selection is cleared at the end of the test,
    // before the friend's record goes out of scope.
    handler_->setSelectedFriend(chosen.Get());
    K::KroFightWithFriendEvent again;
    again.info = new K::KroPvpPlayerInfo();
    again.info->level = 3;
    Deliver(again);
    EXPECT_EQ(handler_->getOpponent().Get(), again.info.Get());
    // The level is written into the reply's own record, which is also the held opponent, so the
    // event passed on carries 58 as well.
    EXPECT_EQ(handler_->getOpponent()->level, 58u);
    K::KroFightWithFriendEvent none;
    // The friend is still selected here: a reply without a player clears the opponent and the
    // level is not written anywhere.
    Deliver(none);
    EXPECT_EQ(handler_->getOpponent().Get(), nullptr);
    handler_->setSelectedFriend(nullptr);
}

TEST_F(Responses, MailStoryAndPopups) {
    // Without a selected mail only the detail is kept.
    K::KroReadMailEvent read;
    read.mail = new K::KroMailDetail();
    Deliver(read);
    EXPECT_EQ(handler_->getMailDetail().Get(), read.mail.Get());

    tw::Ref<K::KroMailInfo> selected(new K::KroMailInfo());
    // The sender is known from the list entry and not set in the detail, so the handler has to
    // fill it in from the selected mail.
    selected->sender = "系统";
    handler_->setSelectedMail(selected);
    K::KroReadMailEvent second;
    second.mail = new K::KroMailDetail();
    Deliver(second);
    EXPECT_EQ(handler_->getMailDetail().Get(), second.mail.Get());
    EXPECT_EQ(str(second.mail->sender), "系统");
    // The link runs the other way too: the selected mail now refers to the detail.
    EXPECT_EQ(selected->detail.Get(), second.mail.Get());
    K::KroReadMailEvent empty;
    // An empty reply also clears the link of the selected mail, so an old text is not left behind
    // it.
    Deliver(empty);
    EXPECT_EQ(selected->detail.Get(), nullptr);
    handler_->setSelectedMail(nullptr);

    // A story's end result is kept; its begin reports the current section's campaign item.
    K::KroPVEEndStoryEvent end;
    end.detail = new K::KroPveEndStoryDetail();
    Deliver(end);
    EXPECT_EQ(handler_->getStoryEndDetail().Get(), end.detail.Get());
    Clear();
    K::KroPVEBeginStoryEvent begin;
    // No section is set yet, so nothing is reported, but the event still goes out; that is the
    // first of the two codes 28 below.
    Deliver(begin);
    EXPECT_EQ(app_.calls, Calls{});
    CChapterSection section;
    section.m_id = 1203;
    // The handler keeps the address of a local object, so it is set back to null as soon as the
    // delivery is done.
    handler_->setCurrentSection(&section);
    Deliver(begin);
    handler_->setCurrentSection(nullptr);
    EXPECT_EQ(app_.calls, (Calls{"section:1203"}));
    EXPECT_EQ(codes_, (Calls{"28(event)", "28(event)"}));

    // Another player's popups only for a record that came.
    Clear();
    K::KroGetOtherPlayerInfoEvent other;
    other.player = new K::KroPvpPlayerInfo();
    other.player->playerId = 501;
    Deliver(other);
    K::KroGetOtherPlayerMagneticInfoEvent field;
    field.magnetic = new K::KroOtherPlayerMagneticData();
    field.magnetic->playerId = 502;
    Deliver(field);
    K::KroGetOtherPlayerInfoEvent noPlayer;
    Deliver(noPlayer);
    K::KroGetOtherPlayerMagneticInfoEvent noField;
    Deliver(noField);
    // The popup is asked for before the waiting layer goes down. The two replies without a record
    // leave only their "hide", so the layer does not stay up after an empty answer.
    EXPECT_EQ(app_.calls,
              (Calls{"arenaPlayer:501", "hide:1.0", "magnetic:502", "hide:1.0", "hide:1.0", "hide:1.0"}));
    EXPECT_EQ(codes_, (Calls{"77(event)", "78(event)", "77(event)", "78(event)"}));

    // The world boss's notice and information are kept from their events.
    K::KroWorldBossInfoNotify notice;
    notice.info = new K::KroWorldBossNofifyInfo();
    Deliver(notice);
    K::KroWorldBossInfoRes boss;
    boss.info = new K::KroWorldBossInfo();
    Deliver(boss);
    // Both are the events' own objects, held by reference.
    EXPECT_EQ(handler_->getWorldBossNotice().Get(), notice.info.Get());
    EXPECT_EQ(handler_->getWorldBossInfo().Get(), boss.info.Get());
}

TEST_F(Responses, FirstRegistrationIsReportedOnceAfterTheDeviceCheck) {
    K::KroRegisterEvent early;
    early.accountName = "a1";
    Deliver(early);
    // The flag depends on the order: "a1" comes before the device check and leaves it false, while
    // "a2" comes after and turns it true.
    EXPECT_FALSE(handler_->isRegistrationReported());
    E device(E::EventTypeCheckDeviceReg);
    Deliver(device);
    K::KroRegisterEvent registered;
    registered.accountName = "a2";
    Deliver(registered);
    EXPECT_TRUE(handler_->isRegistrationReported());
}

TEST_F(Responses, ConfirmedStoreOrderLeavesThePendingFile) {
    AppstoreRechargeOrders& orders = handler_->getStoreOrders();
    // The receipt comes first and the order's key second; the pending orders are looked up by that
    // key, as "b" below.
    ASSERT_TRUE(orders.onReqAppstoreRechargeFinish("receipt-a", "a"));
    ASSERT_TRUE(orders.onReqAppstoreRechargeFinish("receipt-b", "b"));
    // Reads the file anew on every call, in binary mode so that no byte is translated on the way.
    auto fileBytes = [&] {
        std::ifstream in(m_data / "42_order.dat", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Keeps the whole content as the standard for the next step, which must leave the file byte
    // for byte the same.
    const std::string both = fileBytes();

    // A confirmation without its command keeps both orders.
    K::KroWaresBuySuccessNotifyEvent bare;
    // This event class serves two cases, told apart by the type: set to this value it is a store
    // confirmation and goes out as 135, left as constructed it is a bought ware and goes out as
    // 138.
    bare.type = E::EventTypeAppstoreRechargeFinish;
    Deliver(bare);
    EXPECT_EQ(orders.getPendingOrders().size(), 2u);
    EXPECT_EQ(fileBytes(), both);

    K::KroWaresBuySuccessNotifyEvent confirmed;
    confirmed.type = E::EventTypeAppstoreRechargeFinish;
    // The command names the order to drop. Without it the handler cannot know which one was
    // confirmed, hence both orders stayed above.
    confirmed.payload =
        new K::KroGameServerAppstoreRechargeFinishCommand(tw::String("receipt-a"), tw::String("a"));
    Deliver(confirmed);
    EXPECT_EQ(orders.getPendingOrders().size(), 1u);
    EXPECT_EQ(orders.getPendingOrders().count("b"), 1u);
    bool ok = false;
    // The expected file is packed separately from the code that writes it: little-endian, a 32-bit
    // number, two 16-bit ones, the key "b", then the 16-bit length 9 and the nine letters of the
    // receipt, which makes 20 bytes. A leftover of the longer two-order file would fail the
    // comparison.
    kro_test::ByteList expected = kro_test::PythonBytes(
        "struct.pack('<IHH', 0x00789ED0, 1, 1) + b'b' + struct.pack('<H', 9) + b'receipt-b'", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(fileBytes(), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(codes_, (Calls{"135(event)", "135(event)"}));
    EXPECT_EQ(app_.calls, Calls{});

    // A bought ware goes to the statistics service and out, without touching the waiting layer.
    Clear();
    K::KroWaresBuySuccessNotifyEvent ware;
    ware.orderId = "W-1";
    ware.amountA = 600;
    ware.amountB = 60;
    Deliver(ware);
    // Just the one code: the two 135 lines were cleared, and a ware sends nothing besides its own
    // event.
    EXPECT_EQ(codes_, (Calls{"138(event)"}));
    EXPECT_EQ(app_.calls, Calls{});
}

}  // namespace
