// The social requests against the in-repo server serving the sample world, read by the client's own
// protocol service: what the screens get when the program plays them.
#include <string>
#include <vector>

#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroMailReplies.h"
#include "Classes/protocol/KroRechargeReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace {

using namespace tw::Kro;
using kro_test::E;

// Plays mail, friend, chat and feedback requests through service_ against a gs::WorldServer and
// checks the events and player data that come back. SetUp gives each test its own server, built
// from a freshly loaded world.json, and logs in. The ids, names and counts expected here come from
// that file, so the two change together. Ask sends a request and waits for its event; the outcome
// is then read from recorder_, from the service's lists, or from an onEvent hook where a typed
// event's own fields are needed.
template <class C, class... A>
tw::Ref<KroGameServerCommand> Make(A... a) {
    return tw::Ref<KroGameServerCommand>(new C(a...));
}

class SocialServerTest : public kro_test::ServiceTest {
  protected:
    // The server runs before its address goes to the service, and the recorder is attached before
    // LogIn so that login events reach it too. A fatal assertion here makes gtest skip the test
    // body.
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SOURCE_DIR "/../server/world.json", &error)) << error;
        // Checked apart from the load, so a world without its social part stops here and not as
        // odd counts in the tests.
        ASSERT_TRUE(world.social.present);
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(server_->Address().c_str());
        LogIn();
    }
    // Sends and waits for the n-th event of the type.
    bool Ask(const tw::Ref<KroGameServerCommand>& command, int type) {
        // Counted before sending, so an earlier event of the same type cannot satisfy the wait.
        // True means only that an answer came: a refused request also returns true, and its result
        // is checked separately.
        const int before = recorder_.Count(type);
        service_.SendCommand(command);
        return PumpUntil([&] { return recorder_.Count(type) > before; });
    }
};

TEST_F(SocialServerTest, MailsAreListedReadAndCollectedOnce) {
    ASSERT_TRUE(Ask(Make<KroGameServerGetMailListCommand>(), E::EventTypeGetMailList));
    const auto& mails = service_.GetPlayerInfo()->mails;
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_STREQ(mails[0]->title.c_str(), "新年礼包");
    tw::Ref<KroMailDetail> detail;
    // The hook stays set to the end of the test, so the read of 9999 below runs it too and assigns
    // detail again. Check the mail's contents before that request.
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeReadMail) detail = static_cast<KroReadMailEvent&>(e).mail;
    };
    ASSERT_TRUE(Ask(Make<KroGameServerReadMailCommand>(3001u), E::EventTypeReadMail));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->amount1, 1000u);
    EXPECT_EQ(detail->amount2, 50u);
    ASSERT_EQ(detail->attachments.size(), 1u);
    EXPECT_EQ(detail->attachments[0].id, 201u);
    EXPECT_EQ(detail->state, 0u);

    ASSERT_TRUE(Ask(Make<KroGameServerMailActionCommand>(3001u, KroGameServerMailActionCommand::Action1),
                    E::EventTypeMailAction1));
    EXPECT_EQ(recorder_.Last(E::EventTypeMailAction1)->result, 0);
    // The same request again still gets its event, so Ask succeeds and only the result, 0 the
    // first time and -16 now, tells the two apart.
    ASSERT_TRUE(Ask(Make<KroGameServerMailActionCommand>(3001u, KroGameServerMailActionCommand::Action1),
                    E::EventTypeMailAction1));
    EXPECT_EQ(recorder_.Last(E::EventTypeMailAction1)->result, -16) << "collected once only";
    // The list is asked for again to see the state the server kept: 0 when the mail was read, 3
    // once collected.
    ASSERT_TRUE(Ask(Make<KroGameServerGetMailListCommand>(), E::EventTypeGetMailList));
    EXPECT_EQ(service_.GetPlayerInfo()->mails[0]->state, 3u);
    ASSERT_TRUE(Ask(Make<KroGameServerReadMailCommand>(9999u), E::EventTypeReadMail));
    EXPECT_EQ(recorder_.Last(E::EventTypeReadMail)->result, -1);
}

TEST_F(SocialServerTest, FriendsSearchRequestsAndBonuses) {
    uint8_t fights = 0;
    std::vector<std::string> found;
    std::vector<KroMailAttachment> bonus;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeGetFriendList) fights = static_cast<KroGetFriendListEvent&>(e).listFlag;
        if (e.type == E::EventTypeSearchFriends) {
            // Each answer replaces the last. Without this the second search would be compared with
            // five names, the four found first and its own one.
            found.clear();
            for (const auto& r : static_cast<KroSearchFriendsEvent&>(e).results)
                found.push_back(r->name.c_str());
        }
        if (e.type == E::EventTypeFriendAcceptBonus)
            bonus = static_cast<KroFriendAcceptBonusEvent&>(e).rewards;
    };
    ASSERT_TRUE(Ask(Make<KroGameServerGetFriendListCommand>(0u, 0u), E::EventTypeGetFriendList));
    EXPECT_EQ(fights, 3u);
    ASSERT_EQ(service_.GetFriendList().size(), 3u);
    EXPECT_EQ(service_.GetFriendList()[1]->vsFlag, true);

    // The name matches at any place: 小林 has the character last and is still found.
    ASSERT_TRUE(
        Ask(Make<KroGameServerSearchFriendsCommand>(tw::String("林"), 0u), E::EventTypeSearchFriends));
    EXPECT_EQ(found, (std::vector<std::string>{"林小雨", "林中鹿", "小林", "林海"}));
    ASSERT_TRUE(Ask(Make<KroGameServerSearchFriendsCommand>(tw::String(""), 5u), E::EventTypeSearchFriends));
    EXPECT_EQ(found, std::vector<std::string>{"林海"}) << "the second batch of everyone";
    // Result 0 means the request was taken, not that a friendship began: 80031 is absent from the
    // list compared at the end.
    ASSERT_TRUE(Ask(Make<KroGameServerAddFriendCommand>(80031u), E::EventTypeAddFriend));
    EXPECT_EQ(recorder_.Last(E::EventTypeAddFriend)->result, 0);
    ASSERT_TRUE(Ask(Make<KroGameServerAddFriendCommand>(80021u), E::EventTypeAddFriend));
    EXPECT_EQ(recorder_.Last(E::EventTypeAddFriend)->result, -1) << "a friend already";

    ASSERT_TRUE(Ask(Make<KroGameServerAcceptFriendBonusCommand>(80021u), E::EventTypeFriendAcceptBonus));
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].count, 200u);
    ASSERT_TRUE(Ask(Make<KroGameServerAcceptFriendBonusCommand>(80021u), E::EventTypeFriendAcceptBonus));
    EXPECT_NE(recorder_.Last(E::EventTypeFriendAcceptBonus)->result, 0) << "a box opens once";

    // Accepting is not followed through an event here, so the test pumps until the service holds
    // no command before it sends the deletion.
    service_.SendCommand(Make<KroGameServerAcceptFriendCommand>(80041u));
    ASSERT_TRUE(PumpUntil([&] { return server_->Received().size() > 0 && !service_.isHasCommand(); }));
    ASSERT_TRUE(Ask(Make<KroGameServerDeleteFriendCommand>(80022u), E::EventTypeDeleteFriend));
    EXPECT_EQ(recorder_.Last(E::EventTypeDeleteFriend)->result, 0);
    ASSERT_TRUE(Ask(Make<KroGameServerGetFriendListCommand>(0u, 0u), E::EventTypeGetFriendList));
    // The list has three friends before and after, as one came in and one went out, so its size
    // would prove nothing. The ids are compared in order, with the accepted 80041 at the front.
    std::vector<uint32_t> ids;
    for (const auto& f : service_.GetFriendList()) ids.push_back(f->playerId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{80041, 80021, 80023}))
        << "the accepted one in, the deleted one out";
}

TEST_F(SocialServerTest, KeptChatLinesAndFeedback) {
    std::vector<std::string> lines;
    std::vector<size_t> feedbackCounts;
    // Starts at -1 so that the 0 expected below can only have come from a feedback event.
    int feedbackByte = -1;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeRecvChat) lines.push_back(e.message.c_str());
        if (e.type == E::EventTypeGetFeedbackList)
            feedbackCounts.push_back(static_cast<KroGetFeedbackList&>(e).messages.size());
        if (e.type == E::EventTypeFeedback) feedbackByte = static_cast<KroFeedbackEvent&>(e).resultByte;
    };
    service_.SendCommand(Make<KroGameServerChatListCommand>());
    // One command brings an event for each kept line, so Ask, which stops at the first event,
    // would return too early.
    ASSERT_TRUE(PumpUntil([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines[0], "大家好，[\\cFFD700今晚八点\\]世界首领见！");

    ASSERT_TRUE(Ask(Make<KroGameServerGetFeedbackListCommand>(uint16_t(0), uint16_t(20)),
                    E::EventTypeGetFeedbackList));
    ASSERT_TRUE(Ask(Make<KroGameServerFeedbackCommand>(KroGameServerFeedbackCommand::FeedbackType(4),
                                                       tw::String("加一个好友上限"), 100010028u),
                    E::EventTypeFeedback));
    EXPECT_EQ(feedbackByte, 0);
    ASSERT_TRUE(Ask(Make<KroGameServerGetFeedbackListCommand>(uint16_t(0), uint16_t(20)),
                    E::EventTypeGetFeedbackList));
    // One entry for each list answer: one message before the feedback was sent, two after it.
    EXPECT_EQ(feedbackCounts, (std::vector<size_t>{1, 2}));
}

}  // namespace
