// The request queue and the reply dispatch against the in-repo server.
#include <string>

#include "Classes/protocol/KroResultCodes.h"
#include "framework/core/Log.h"
#include "platform/host/HostPlatform.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

namespace code = gs::code;
using Service = KroNetworkService;
using tw::Kro::KroGameServerUseItemCommand;

// Builds the request the tests here tell apart by item id: the id goes out in the payload and
// ItemIdOf reads it back at the server. Passed straight to SendCommand, the returned Ref dies with
// the statement, so afterwards the command lives on the service's own references.
tw::Ref<KroGameServerCommand> UseItem(uint32_t id, bool showWaiting = false) {
    tw::Ref<KroGameServerCommand> c(new KroGameServerUseItemCommand(KroGameServerUseItemCommand::UsageUse, 3,
                                                                    tw::Kro::KroPlayerItemTypeItem, id, 1));
    c->SetShowWaiting(showWaiting);
    return c;
}

// The item id of a received USE_ITEM_REQ.
uint32_t ItemIdOf(const gs::Message& m) {
    // The reader is sequential, so the U8, U32 and U8 in front have to be consumed although their
    // values are dropped; the id is payload bytes 6 to 9.
    gs::BodyReader r(m.payload);
    r.U8();
    r.U32();
    r.U8();
    return r.U32();
}

// A single nonzero result byte with nothing after it. The parser raises this as a UseItem event
// with result -7.
gs::Bytes UseItemRefused() { return gs::BodyWriter().U8(1).Take(); }

TEST_F(ServiceTest, SendCommandOutsideTheGameIsRefused) {
    // Held in a local so the count at the end means something: 1 is this Ref alone, so the refused
    // command was not kept by the service.
    tw::Ref<KroGameServerCommand> c = UseItem(1);
    service_.SendCommand(c);
    ASSERT_EQ(1, recorder_.Count(E::EventTypeConnection));
    EXPECT_EQ(tw::Kro::KroResultNotLoggedIn, recorder_.Last(E::EventTypeConnection)->result);
    EXPECT_FALSE(service_.isHasCommand());
    EXPECT_EQ(1, c->GetRefCount());
}

TEST_F(ServiceTest, SequenceNumbersWrapAndKeepSequenceIsSentUnchanged) {
    LogIn();
    // Starts at the last 16-bit value. The first command takes 65535, the second wraps to 0, the
    // kept one goes out as 777 without using up a number, the fourth takes 1, and the counter is
    // left at 2.
    service_.SetSequenceCounter(65535);
    service_.SendCommand(UseItem(1));
    service_.SendCommand(UseItem(2));
    tw::Ref<KroGameServerCommand> kept = UseItem(3);
    kept->SetSequence(777);
    kept->SetKeepSequence(true);
    service_.SendCommand(kept);
    service_.SendCommand(UseItem(4));
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kUseItemReq) == 4; }));
    std::vector<gs::Message> sent = ReceivedOf(code::kUseItemReq);
    EXPECT_EQ(65535, sent[0].sequence);
    EXPECT_EQ(0, sent[1].sequence);
    EXPECT_EQ(777, sent[2].sequence);
    EXPECT_EQ(1, sent[3].sequence);
    EXPECT_EQ(2, service_.GetSequenceCounter());
    // No reply has been taken, so all four still wait, the one with the kept sequence number
    // included.
    EXPECT_EQ(4, service_.GetInFlightCount());
}

TEST_F(ServiceTest, TwoInFlightWithTheSameResponseCodeAreAnsweredOldestFirst) {
    LogIn();
    tw::Ref<KroGameServerCommand> first = UseItem(1), second = UseItem(2);
    service_.SendCommand(first);
    service_.SendCommand(second);
    // Both requests must have reached the server before it answers, otherwise the reply could
    // arrive with only one command in flight and the order would not be tested.
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kUseItemReq) == 2; }));
    // A sequence number that matches neither: still matched by code alone.
    server_->Push(code::kUseItemRes, UseItemRefused(), 9999);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUseItem) == 1; }));
    EXPECT_EQ(first.Get(), recorder_.Last(E::EventTypeUseItem)->payload);
    EXPECT_EQ(-7, recorder_.Last(E::EventTypeUseItem)->result);
    // The first reply removed just the older command, so the newer one is now the head and takes
    // the next reply.
    EXPECT_EQ(second.Get(), service_.GetInFlightHead());
    server_->Push(code::kUseItemRes, UseItemRefused());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUseItem) == 2; }));
    EXPECT_EQ(second.Get(), recorder_.Last(E::EventTypeUseItem)->payload);
    EXPECT_TRUE(service_.isACKCommandEmpty());
    // The recorder still lists the event whose payload was this command, yet the count is 1:
    // neither the service nor the recorded entry holds a reference any more.
    EXPECT_EQ(1, first->GetRefCount());
}

TEST_F(ServiceTest, ReplyWithoutParserConsumesItsCommandSilently) {
    LogIn();
    // The feedback request's own reply has no parser: the customer-service view waits for the push.
    tw::Ref<KroGameServerCommand> feedback(new tw::Kro::KroGameServerFeedbackCommand(
        tw::Kro::KroGameServerFeedbackCommand::FeedbackType(1), "hi", 0));
    service_.SendCommand(feedback);
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(tw::Kro::ADD_FEEDBACK_REQ) == 1; }));
    // Logging in may have recorded events already, so the test compares against this number
    // instead of expecting an empty list.
    const size_t before = recorder_.events.size();
    server_->Push(tw::Kro::ADD_FEEDBACK_RES, gs::BodyWriter().U8(0).U32(5).U32(6).Take());
    // With no event to wait for, the emptied in-flight list is the sign that the reply was
    // handled.
    ASSERT_TRUE(PumpUntil([&] { return service_.isACKCommandEmpty(); }));
    EXPECT_EQ(before, recorder_.events.size());
    EXPECT_EQ(1, feedback->GetRefCount());
}

TEST_F(ServiceTest, AcknowledgementGoesAfterTheReceiverHandledThePush) {
    LogIn();
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // Sending from inside the push's event makes the order visible on the wire: had the
        // acknowledgement gone out before the receiver ran, it would stand in front of this
        // request.
        if (e.type == E::EventTypeMissionListUpdate) service_.SendCommand(UseItem(5));
    };
    server_->Push(code::kMissionListUpdateNotify, gs::Bytes());
    ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kMissionListUpdateAck) == 1; }));
    std::vector<uint16_t> codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    // The server's list also holds what the login sent, so just the last two codes are compared.
    EXPECT_EQ(code::kUseItemReq, codes[codes.size() - 2]);
    EXPECT_EQ(code::kMissionListUpdateAck, codes.back());
    EXPECT_EQ(1, recorder_.Count(E::EventTypeMissionListUpdate));
    EXPECT_EQ(1, service_.GetInFlightCount());  // the acknowledgement is never kept in flight
}

// Retry while logged in: the pending command first, then the re-queued in-flight ones, oldest
// first, each once with a fresh sequence number after the reconnect login; then the event.
TEST_F(ServiceTest, RetryWithCommandsInFlightAndPending) {
    LogIn();
    // The two handlers are used up in order: the first request is swallowed, the second drops the
    // connection. Neither gets a reply, so a and b are both still in flight when the link is lost.
    server_->Expect(code::kUseItemReq, [](gs::Session&, const gs::Message&) {});
    server_->Expect(code::kUseItemReq, [](gs::Session& s, const gs::Message&) { s.Drop(); });
    tw::Ref<KroGameServerCommand> a = UseItem(1), b = UseItem(2, true), c = UseItem(3);
    service_.SendCommand(a);
    service_.SendCommand(b);
    ASSERT_TRUE(PumpUntil([&] { return service_.GetGameLink() == Service::GameLinkLost; }));
    EXPECT_EQ(2, service_.GetInFlightCount());

    // C starts a reconnect that the server turns away: C stays pending.
    server_->SetRefuse(true);
    service_.SendCommand(c);
    ASSERT_TRUE(PumpUntil([&] { return service_.GetGameLink() == Service::GameLinkLost; }));
    EXPECT_EQ(1, service_.GetPendingCount());
    EXPECT_EQ(2, service_.GetInFlightCount());
    server_->SetRefuse(false);
    // Messages from this index on belong to the retry; a and b were already received once before
    // it.
    const size_t before = server_->Received().size();

    EXPECT_TRUE(service_.Retry());  // b had the show-waiting flag
    // The waiting c plus the re-queued a and b make 3, with c still at the head.
    EXPECT_EQ(3, service_.GetPendingCount());
    EXPECT_EQ(c.Get(), service_.GetPendingHead());
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeReconnected) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return server_->Received().size() >= before + 4; }));
    // Gives a command sent twice the time to arrive. Without this wait the exact count of 4 (one
    // login, three requests) could pass too early.
    PumpFor(20);
    std::vector<gs::Message> all = server_->Received();
    std::vector<gs::Message> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_EQ(4u, after.size());
    EXPECT_EQ(code::kLoginGameReq, after[0].code);
    std::vector<uint32_t> ids;
    for (size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(code::kUseItemReq, after[i].code);
        ids.push_back(ItemIdOf(after[i]));
        // Index 1 follows the login, whose number is not compared, so the check starts with the
        // second request. The cast is needed because the sum is an int: after 65535 the next
        // number must compare as 0, not 65536.
        if (i > 1) {
            EXPECT_EQ(static_cast<uint16_t>(after[i - 1].sequence + 1), after[i].sequence);
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 2}), ids);
    EXPECT_EQ(0, service_.GetPendingCount());
    // Sending moved the three from the pending list to the in-flight list, where they wait for
    // replies again.
    EXPECT_EQ(3, service_.GetInFlightCount());
    EXPECT_EQ(Service::GameLinkReady, service_.GetGameLink());
}

TEST_F(ServiceTest, CleanGameCommandReleasesEverything) {
    LogIn();
    server_->SetDefault(nullptr);
    tw::Ref<KroGameServerCommand> a = UseItem(1), b = UseItem(2), c = UseItem(3);
    service_.AddPendingCommand(a.Get());
    service_.AddPendingCommand(b.Get());
    service_.SendCommandImmediately(c.Get());
    // The temporary Ref is gone after this statement, so the pending list must hold its own
    // reference. With a and b that makes 3 pending, while c went directly in flight.
    service_.InsertPendingCommand(UseItem(9).Get());
    EXPECT_EQ(3, service_.GetPendingCount());
    EXPECT_EQ(1, service_.GetInFlightCount());
    EXPECT_TRUE(service_.isHasCommand());
    service_.cleanGameCommand();
    EXPECT_FALSE(service_.isHasCommand());
    // a was pending and c in flight, so the two counts cover the release from both lists.
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_EQ(1, c->GetRefCount());
}

// A receiver that empties the lists or closes the link while a reply is delivered: the matched
// command lives on until the dispatcher is done (AddressSanitizer watches).
TEST_F(ServiceTest, ReceiverCleansOrClosesDuringDelivery) {
    // Mode 0 only empties the lists inside the event; mode 1 also closes the link there. Mode 1
    // sets the service up again before its own login.
    for (int mode = 0; mode < 2; ++mode) {
        recorder_.events.clear();
        if (mode == 1) {
            service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
            service_.SetLoginServer(server_->Address().c_str());
        }
        LogIn();
        service_.SendCommand(UseItem(1));  // only the lists hold them
        service_.SendCommand(UseItem(2));
        // The server's count runs on over both rounds: 2 requests after the first, 4 after the
        // second.
        ASSERT_TRUE(PumpUntil([&] { return server_->Count(code::kUseItemReq) >= 2 * (mode + 1); }));
        recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
            if (e.type != E::EventTypeUseItem) return;
            service_.cleanGameCommand();
            if (mode == 1) service_.disconnect();
            // Once the first delivery has emptied the lists, a later reply finds no command to
            // match, so the payload can be null.
            if (e.payload) {
                EXPECT_GE(e.payload->GetRefCount(), 2);  // still held by the dispatcher and the event
            }
        };
        gs::BodyWriter w;
        w.U8(0).U32(4).U8(0).U32(201).U32(0).U32(7).U32(0).U8(0);
        server_->Push(code::kUseItemRes, w.Take());
        server_->Push(code::kUseItemRes, w.bytes());
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUseItem) >= 1; }));
        PumpFor(30);
        // The lambda refers to the loop variable, so it must be removed before the loop ends and
        // later events could call it.
        recorder_.onEvent = nullptr;
        EXPECT_FALSE(service_.isHasCommand());
        // Cleaning drops the commands, not the player data: the count 7 from the reply stays in
        // the cache.
        EXPECT_EQ(7u, service_.GetItemCount(tw::Kro::KroPlayerItemTypeItem, 201));
    }
}

// What a maintainer reads of a round trip at the default level: the request as it goes out and the
// reply as it comes in. Each frame's own event and the in-flight list show only at debug.
TEST_F(ServiceTest, ARoundTripLogsItsRequestAndReplyAndItsFramesOnlyAtDebug) {
    LogIn();
    struct Case {
        int threshold;
        bool frames;
    };
    const Case cases[] = {{tw::LogPriorityInfo, false}, {tw::LogPriorityDebug, true}};
    for (const Case& c : cases) {
        // Registered anew in each round, since one handler serves one request.
        server_->Expect(code::kUseItemReq, [](gs::Session& s, const gs::Message&) {
            s.Reply(code::kUseItemRes, UseItemRefused());
        });
        const int before = recorder_.Count(E::EventTypeUseItem);
        const int previous = tw::SetLogThreshold(c.threshold);
        std::string log;
        {
            tw::platform::host::LogCapture capture(false);
            service_.SendCommand(UseItem(1));
            const bool answered =
                PumpUntil([&] { return recorder_.Count(E::EventTypeUseItem) == before + 1; });
            // Restored before the assertion, because a failing ASSERT returns from the test at
            // once and would leave the changed threshold to the tests after it.
            tw::SetLogThreshold(previous);
            ASSERT_TRUE(answered) << c.threshold;
            // The text is copied out while the capture still exists; the checks below run after
            // its scope has closed.
            log = capture.GetText().c_str();
        }
        for (const char* line :
             {"----- KroNetworkService::SendCommandImmediately send cmd: USE_ITEM_REQ [46] -----",
              "===== KroNetworkService::OnGameServerNotify res cmd: USE_ITEM_RES [47] ====="})
            EXPECT_NE(std::string::npos, log.find(line)) << line << " at " << c.threshold << ":\n" << log;
        // Comparing with the flag checks both directions: each line must be present at debug and
        // absent at info.
        for (const char* line :
             {"SendCommand cmd: USE_ITEM_REQ [46]", "HW EVENT EventPacketSent", "HW EVENT EventPacketData",
              "count ==== 1", "m_qACKCommands [USE_ITEM_RES] cmd=47", "count == end == 0"})
            EXPECT_EQ(c.frames, log.find(line) != std::string::npos) << line << " at " << c.threshold << ":\n"
                                                                     << log;
    }
}

}  // namespace
}  // namespace kro_test
