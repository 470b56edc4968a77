// The guild requests against the in-repo server serving the sample world, read by the client's own
// protocol service: the list, joining, founding, the own guild's information, tributes and the
// hire tasks as the screens get them.
#include <string>
#include <vector>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace {

using namespace tw::Kro;
using kro_test::E;

// Builds a command and puts it straight into a Ref. The arguments go on with exactly the types
// written at the call, which is why calls spell out 0u, uint16_t(1) or tw::String.
template <class C, class... A>
tw::Ref<KroGameServerCommand> Make(A... a) {
    return tw::Ref<KroGameServerCommand>(new C(a...));
}

// Each test gets a freshly loaded world, its own server and a logged-in client, so a guild founded
// in one test is unknown in the next. Answers come in through the recorder, whose hook copies the
// latest lists and records into the fields below. A field keeps its old content until another
// answer of its type arrives, so a test has to ask again after changing something.
class GuildServerTest : public kro_test::ServiceTest {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SOURCE_DIR "/../server/world.json", &error)) << error;
        ASSERT_TRUE(world.guild.present);
        server_.reset(new gs::WorldServer(world));
        // The server has to run before its address is read, and the client needs its handler, its
        // settings and that address before LogIn.
        ASSERT_TRUE(server_->Start());
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(server_->Address().c_str());
        LogIn();
        // Installed after LogIn, so events that arrive during the login don't pass through it.
        // Names and states are cleared and filled together, so the same index in both means the
        // same guild.
        recorder_.onEvent = [this](KroNetworkServiceEvent& e) {
            if (e.type == E::EventTypeGuildList) {
                names_.clear();
                states_.clear();
                for (const auto& g : static_cast<KroGuildListEvent&>(e).guilds) {
                    names_.push_back(g->name.c_str());
                    states_.push_back(g->joinState);
                }
            }
            if (e.type == E::EventTypeGuildInfo) detail_ = static_cast<KroGuildInfoEvent&>(e).detail;
            if (e.type == E::EventTypeGuildTribute) tribute_ = static_cast<KroGuildTributeEvent&>(e).rewards;
            if (e.type == E::EventTypeGuildTaskList) tasks_ = static_cast<KroGuildTaskListEvent&>(e).tasks;
        };
    }
    // The count is taken before sending, so an earlier answer of the same type can't end the wait.
    // True means that an answer came, not that the request was granted; Result tells that.
    bool Ask(const tw::Ref<KroGameServerCommand>& command, int type) {
        const int before = recorder_.Count(type);
        service_.SendCommand(command);
        return PumpUntil([&] { return recorder_.Count(type) > before; });
    }
    // Reads the last recorded event of the type, so an Ask for that type must have succeeded
    // first.
    int Result(int type) const { return recorder_.Last(type)->result; }
    // The guild id comes from the client's player record, not from the answer to a request. Tests
    // therefore pump until it changes where the record may follow later.
    uint32_t GuildId() { return service_.GetPlayerInfo()->guildId; }

    std::vector<std::string> names_;
    std::vector<uint8_t> states_;
    tw::Ref<KroGuildDetail> detail_;
    std::vector<KroMailAttachment> tribute_;
    std::vector<tw::Ref<KroGuildTask>> tasks_;
};

TEST_F(GuildServerTest, ListSearchApplyAndJoinAtOnce) {
    ASSERT_TRUE(Ask(Make<KroGameServerGuildListCommand>(0u, 20u, tw::String("")), E::EventTypeGuildList));
    EXPECT_EQ(names_, (std::vector<std::string>{"夜巡者", "晨曦", "铁壁"}));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildListCommand>(0u, 20u, tw::String("晨")), E::EventTypeGuildList));
    // The search takes a part of the name: the first character alone finds the guild.
    EXPECT_EQ(names_, std::vector<std::string>{"晨曦"});
    ASSERT_TRUE(Ask(Make<KroGameServerGuildInfoCommand>(0u), E::EventTypeGuildInfo));
    EXPECT_NE(Result(E::EventTypeGuildInfo), 0) << "no guild yet";

    // Applying to a guild where everyone applies leaves the player outside, marked as applied.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildJoinCommand>(77u), E::EventTypeGuildJoin));
    // Result 0 covers both an application and an immediate entry. What tells them apart is the
    // guild id, still 0 here.
    EXPECT_EQ(Result(E::EventTypeGuildJoin), 0);
    EXPECT_EQ(GuildId(), 0u);
    ASSERT_TRUE(Ask(Make<KroGameServerGuildJoinCommand>(79u), E::EventTypeGuildJoin));
    EXPECT_EQ(Result(E::EventTypeGuildJoin), -1) << "a full guild";
    ASSERT_TRUE(Ask(Make<KroGameServerGuildJoinCommand>(5u), E::EventTypeGuildJoin));
    EXPECT_EQ(Result(E::EventTypeGuildJoin), -1) << "no such guild";

    // From its join level on a player joins at once.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildJoinCommand>(78u), E::EventTypeGuildJoin));
    EXPECT_EQ(Result(E::EventTypeGuildJoin), 0);
    ASSERT_TRUE(PumpUntil([&] { return GuildId() == 78u; }));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildListCommand>(0u, 20u, tw::String("")), E::EventTypeGuildList));
    // In list order: the application to guild 77 is still marked 1 although the player has since
    // joined 78, which shows 2. The refused request to guild 79 left no mark.
    EXPECT_EQ(states_, (std::vector<uint8_t>{1, 2, 0}));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildInfoCommand>(78u), E::EventTypeGuildInfo));
    ASSERT_TRUE(detail_);
    // Post 4 is the plain member's; the founder in the next test gets post 1.
    EXPECT_EQ(detail_->myRole, 4u);
    EXPECT_EQ(detail_->memberCount, 9u);
    EXPECT_STREQ(detail_->name.c_str(), "晨曦");

    // Leaving: the player record shows no guild any more.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildLeaveCommand>(78u), E::EventTypeGuildLeave));
    EXPECT_EQ(Result(E::EventTypeGuildLeave), 0);
    ASSERT_TRUE(PumpUntil([&] { return GuildId() == 0u; }));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildLeaveCommand>(78u), E::EventTypeGuildLeave));
    EXPECT_EQ(Result(E::EventTypeGuildLeave), -1) << "nothing to leave";
}

TEST_F(GuildServerTest, FoundingPaysTributesAndRunsHireTasks) {
    ASSERT_TRUE(Ask(Make<KroGameServerGuildCreateCommand>(tw::String("夜巡者")), E::EventTypeGuildCreate));
    EXPECT_EQ(Result(E::EventTypeGuildCreate), -1) << "a name in use";
    // Read just before the founding that succeeds, so the difference is the price alone. The new
    // gold is awaited further down, since the record may change after the answer.
    const uint64_t gold = service_.GetPlayerInfo()->gold;
    ASSERT_TRUE(Ask(Make<KroGameServerGuildCreateCommand>(tw::String("新月")), E::EventTypeGuildCreate));
    ASSERT_EQ(Result(E::EventTypeGuildCreate), 0);
    // The guilds used from the sample world are 77 to 79, and the new one gets 80. The requests
    // that follow write this id out, so a further guild in the world file could break them.
    EXPECT_EQ(GuildId(), 80u);
    ASSERT_TRUE(PumpUntil([&] { return service_.GetPlayerInfo()->gold == gold - 1000; }));

    ASSERT_TRUE(Ask(Make<KroGameServerGuildInfoCommand>(80u), E::EventTypeGuildInfo));
    ASSERT_TRUE(detail_);
    EXPECT_EQ(detail_->myRole, 1u) << "the founder presides";
    EXPECT_EQ(detail_->memberCount, 1u);
    EXPECT_EQ(detail_->tributeTotal, 3u);
    ASSERT_EQ(detail_->tributes.size(), 3u);
    // The list counts from 0 while the requests below number the options from 1, so this is option
    // 2.
    EXPECT_EQ(detail_->tributes[1]->price, 30u);
    EXPECT_EQ(detail_->tributes[1]->points, 40u);
    EXPECT_EQ(static_cast<int64_t>(detail_->countdownMs), 5400000);

    // Three tributes a day; the third option's diamonds run out first.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTributeCommand>(80u, uint16_t(1)), E::EventTypeGuildTribute));
    ASSERT_EQ(Result(E::EventTypeGuildTribute), 0);
    ASSERT_EQ(tribute_.size(), 1u);
    EXPECT_EQ(tribute_[0].count, 100u);
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTributeCommand>(80u, uint16_t(3)), E::EventTypeGuildTribute));
    EXPECT_EQ(Result(E::EventTypeGuildTribute), 0);
    // A payment refused for lack of diamonds doesn't use up one of the day's three. Options 1 and
    // 3 have gone through, this one fails with -10, option 2 still counts as the third, and the
    // one after it gets -1.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTributeCommand>(80u, uint16_t(3)), E::EventTypeGuildTribute));
    EXPECT_EQ(Result(E::EventTypeGuildTribute), -10) << "not enough diamonds";
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTributeCommand>(80u, uint16_t(2)), E::EventTypeGuildTribute));
    EXPECT_EQ(Result(E::EventTypeGuildTribute), 0);
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTributeCommand>(80u, uint16_t(1)), E::EventTypeGuildTribute));
    EXPECT_EQ(Result(E::EventTypeGuildTribute), -1) << "none left today";

    ASSERT_TRUE(Ask(Make<KroGameServerGuildTaskListCommand>(), E::EventTypeGuildTaskList));
    EXPECT_EQ(service_.GetPlayerInfo()->guildTaskCharacters, (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(tasks_.size(), 5u);
    EXPECT_EQ(tasks_[0]->state, 1u);
    // The low 32 bits hold the minutes and the high 32 bits the unlock figure, the same split the
    // rules test builds by hand.
    EXPECT_EQ(tasks_[0]->duration & 0xFFFFFFFFu, 60u) << "the base duration";
    EXPECT_EQ(tasks_[4]->duration >> 32, 14u) << "the unlock figure";
    EXPECT_EQ(tasks_[0]->bonusHeroIds, std::vector<uint32_t>{2});
    EXPECT_EQ(tasks_[1]->boxRewards2.size(), 1u) << "the first box";

    auto* take = new KroGameServerGuildTaskActionCommand(KroGameServerGuildTaskActionCommand::TaskStart, 601);
    // Four entries, with hero 2 named twice. The refusal must leave task 601 untouched, because
    // the next request starts it with a single hero.
    take->heroes = {2, 3, 1, 2};
    ASSERT_TRUE(Ask(tw::Ref<KroGameServerCommand>(take), E::EventTypeGuildTaskAction));
    EXPECT_EQ(Result(E::EventTypeGuildTaskAction), -1) << "more heroes than the task takes";
    auto* take2 =
        new KroGameServerGuildTaskActionCommand(KroGameServerGuildTaskActionCommand::TaskStart, 601);
    take2->heroes = {2};
    ASSERT_TRUE(Ask(tw::Ref<KroGameServerCommand>(take2), E::EventTypeGuildTaskAction));
    EXPECT_EQ(Result(E::EventTypeGuildTaskAction), 0);
    ASSERT_TRUE(
        Ask(Make<KroGameServerGuildTaskActionCommand>(KroGameServerGuildTaskActionCommand::TaskClose, 603u),
            E::EventTypeGuildTaskAction));
    EXPECT_EQ(Result(E::EventTypeGuildTaskAction), 0);
    // The states in tasks_ are still those from before the two actions, so the list is fetched
    // again. Task 601 stands at index 0 and 603 at index 2.
    ASSERT_TRUE(Ask(Make<KroGameServerGuildTaskListCommand>(), E::EventTypeGuildTaskList));
    EXPECT_EQ(tasks_[0]->state, 2u) << "running";
    // The 60 base minutes in milliseconds: 60 * 60 * 1000.
    EXPECT_EQ(tasks_[0]->totalTimeMs, 3600000u);
    EXPECT_EQ(tasks_[2]->state, 5u) << "cooling down after settling";
}

TEST_F(GuildServerTest, TheFounderAcceptsAJoinRequestAndSetsTheGuildUp) {
    std::vector<uint32_t> requests, members, posts;
    // The fixture's hook is kept and called first by the new one. Without that, detail_ would stay
    // empty and the guild information checked at the end would be missing.
    auto previous = recorder_.onEvent;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        previous(e);
        if (e.type == E::EventTypeGuildRequestsList) {
            requests.clear();
            for (const auto& r : static_cast<KroGuildRequestsListEvent&>(e).requests)
                requests.push_back(r->playerId);
        }
        if (e.type == E::EventTypeGuildMemberList) {
            members.clear();
            posts.clear();
            // Players and posts are filled side by side, so the two comparisons below belong
            // together by index.
            for (const auto& m : static_cast<KroGuildMemberListEvent&>(e).members) {
                members.push_back(m->playerId);
                posts.push_back(m->role);
            }
        }
    };
    ASSERT_TRUE(Ask(Make<KroGameServerGuildCreateCommand>(tw::String("新月")), E::EventTypeGuildCreate));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildRequestsListCommand>(uint16_t(0), uint16_t(50), 80u),
                    E::EventTypeGuildRequestsList));
    EXPECT_EQ(requests, (std::vector<uint32_t>{80041, 80042}));
    // Builds a request about one player in guild 80, which exists once the founding above has
    // succeeded. The player list isn't a constructor argument and has to be filled in before the
    // command is sent.
    auto option = [](KroGameServerGuildMemberOptionCommand::OptionType o, uint32_t player) {
        auto* c = new KroGameServerGuildMemberOptionCommand(o, 80u);
        c->players = {player};
        return tw::Ref<KroGameServerCommand>(c);
    };
    ASSERT_TRUE(Ask(option(KroGameServerGuildMemberOptionCommand::OptionAccept, 80041),
                    E::EventTypeGuildMemberOption));
    EXPECT_EQ(Result(E::EventTypeGuildMemberOption), 0);
    // Accepting comes first, since the promotion is for someone already in the guild. The member
    // list then shows the founder with post 1 and the new vice president with post 2.
    ASSERT_TRUE(Ask(option(KroGameServerGuildMemberOptionCommand::OptionVicePresident, 80041),
                    E::EventTypeGuildMemberOption));
    ASSERT_TRUE(Ask(Make<KroGameServerGuildMemberListCommand>(80u), E::EventTypeGuildMemberList));
    EXPECT_EQ(members, (std::vector<uint32_t>{70001, 80041}));
    EXPECT_EQ(posts, (std::vector<uint32_t>{1, 2}));
    ASSERT_TRUE(Ask(option(KroGameServerGuildMemberOptionCommand::OptionAccept, 80041),
                    E::EventTypeGuildMemberOption));
    // The first acceptance used up the request of player 80041, so there is nothing left to
    // accept, and the member count at the end is 2, not 3.
    EXPECT_EQ(Result(E::EventTypeGuildMemberOption), -1) << "asked once, accepted once";

    ASSERT_TRUE(Ask(Make<KroGameServerGuildSettingCommand>(80u, 4u, 15u, tw::String("招新")),
                    E::EventTypeGuildSetting));
    EXPECT_EQ(Result(E::EventTypeGuildSetting), 0);
    ASSERT_TRUE(Ask(Make<KroGameServerGuildInfoCommand>(80u), E::EventTypeGuildInfo));
    ASSERT_TRUE(detail_);
    // The join level sent as 15 comes back in the field named extra.
    EXPECT_EQ(detail_->extra, 15u) << "the join level";
    EXPECT_EQ(detail_->iconId, 4u);
    EXPECT_STREQ(detail_->notice.c_str(), "招新");
    EXPECT_EQ(detail_->memberCount, 2u);
}

}  // namespace
