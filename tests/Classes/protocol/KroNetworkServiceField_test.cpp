// The magnetic-field upgrades, the auto-fight and seat purchases, the tip push and the live-battle
// heartbeat against the in-repo game server over loopback.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Forwards its arguments to the constructor of C and returns the new object as a reference to the
// base command. The arguments are deduced by value and passed on with the types they have at the
// call, which is why callers spell out uint8_t or uint16_t.
template <class C, class... A>
tw::Ref<KroGameServerCommand> Make(A... a) {
    return tw::Ref<KroGameServerCommand>(new C(a...));
}

// Results and messages of one event type, in arrival order.
std::vector<std::pair<int, std::string>> Outcomes(const Recorder& r, int type) {
    // Picks the events of one type out of the recorder without reordering them. Comparing the
    // returned vector with a literal list checks the number of replies, their order and their
    // contents in a single expectation.
    std::vector<std::pair<int, std::string>> out;
    for (const Seen& s : r.events)
        if (s.type == type) out.emplace_back(s.result, s.message);
    return out;
}

using Outcome = std::vector<std::pair<int, std::string>>;

// A copy by value of the field record, taken while the event is being delivered, so that the
// comparisons after the pump don't depend on the event or its record still existing.
struct FieldSeen {
    uint32_t values[3];
    uint16_t points, formation;
};

FieldSeen Of(const KroFieldInfo& f) { return {{f.value1, f.value2, f.value3}, f.byteValueA, f.byteValueB}; }

// The resources run out in a fixed order, so the sequence of commands must stay as it is. The
// formation upgrade uses the one point, then two attribute upgrades paid with diamonds take 9 to 5
// and 5 to 1. What follows is refused for want of a point, for want of diamonds, or for a bad
// index.
TEST_F(ServiceTest, FieldUpgradesSpendPointsThenDiamondsAndReportTheNewState) {
    LogIn();
    std::vector<FieldSeen> infos;
    std::vector<std::array<uint32_t, 3>> upgrades;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        // Refusals leave before the casts, so a record is read only from a successful reply. They
        // are checked separately through Outcomes.
        if (e.result != 0) return;
        if (e.type == E::EventTypeFieldUpgradeInfo) {
            // The cast relies on the event type naming the class of the event. Both branches
            // append to the same vector, which therefore holds the field states in order of
            // arrival.
            infos.push_back(Of(*static_cast<KroFieldUpgradeInfoEvent&>(e).info));
        } else if (e.type == E::EventTypeFieldUpgradeAttribute) {
            auto& a = static_cast<KroFieldUpgradeAttributeEvent&>(e);
            upgrades.push_back({a.resultA, a.resultB, a.resultValue});
            infos.push_back(Of(*a.info));
        }
    };
    service_.SendCommand(Make<KroGameServerFieldUpgradeInfoCommand>());
    service_.SendCommand(Make<KroGameServerFieldUpgradeFormationCommand>());  // the only point
    service_.SendCommand(
        Make<KroGameServerFieldUpgradeAttributeCommand>(uint8_t(0), uint8_t(0)));  // no point left
    service_.SendCommand(
        Make<KroGameServerFieldUpgradeAttributeCommand>(uint8_t(1), uint8_t(1)));  // 4 of 9 diamonds
    service_.SendCommand(Make<KroGameServerFieldUpgradeAttributeCommand>(uint8_t(1), uint8_t(1)));  // 4 of 5
    service_.SendCommand(
        Make<KroGameServerFieldUpgradeAttributeCommand>(uint8_t(1), uint8_t(1)));  // 1 left: short
    service_.SendCommand(Make<KroGameServerFieldUpgradeAttributeCommand>(uint8_t(7), uint8_t(0)));
    service_.SendCommand(Make<KroGameServerFieldUpgradeFormationCommand>());
    service_.SendCommand(Make<KroGameServerFieldUpgradeInfoCommand>());
    // The info command is sent first and last. Its second reply marks the end of the whole series,
    // given that the server answers in the order of sending.
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeFieldUpgradeInfo) == 2; }));

    EXPECT_EQ((Outcome{{0, ""}, {-11, ""}}), Outcomes(recorder_, E::EventTypeFieldUpgradeFormation));
    // In order: no point left, two purchases, too few diamonds (-10), and index 7, which is
    // refused with a text. A missing point has a different code from missing diamonds.
    EXPECT_EQ((Outcome{{-11, ""}, {0, ""}, {0, ""}, {-10, ""}, {-1, "请求无效"}}),
              Outcomes(recorder_, E::EventTypeFieldUpgradeAttribute));
    // Each answer carries the points its activation gained; the record pushed with it the new level.
    ASSERT_EQ(2u, upgrades.size());
    EXPECT_EQ((std::array<uint32_t, 3>{1, 1, 1}), upgrades[0]);
    EXPECT_EQ((std::array<uint32_t, 3>{1, 1, 1}), upgrades[1]);
    // The refused request for index 0 changed nothing, while the two purchases on index 1 add up
    // to level 2.
    EXPECT_EQ(0u, service_.GetPlayerInfo()->fieldAttributeLevels[0]);
    EXPECT_EQ(2u, service_.GetPlayerInfo()->fieldAttributeLevels[1]);
    ASSERT_EQ(4u, infos.size());
    // Four states: the first info, the two purchases and the last info. A formation reply isn't
    // recorded by the callback, so its effect shows in the second row, where points go from 1 to 0
    // and formation from 2 to 3. The second value climbs from 1 to 3 with the purchases, and the
    // last row equals the third because the later requests were refused.
    const FieldSeen want[] = {{{3, 1, 0}, 1, 2}, {{3, 2, 0}, 0, 3}, {{3, 3, 0}, 0, 3}, {{3, 3, 0}, 0, 3}};
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(want[i].values[0], infos[i].values[0]) << i;
        EXPECT_EQ(want[i].values[1], infos[i].values[1]) << i;
        EXPECT_EQ(want[i].values[2], infos[i].values[2]) << i;
        EXPECT_EQ(want[i].points, infos[i].points) << i;
        EXPECT_EQ(want[i].formation, infos[i].formation) << i;
    }
    // The attribute request carries index then mode.
    auto sent = ReceivedOf(0x419);
    // All five attribute requests reached the server, so the refusals are its answers and not
    // checks made by the client.
    ASSERT_EQ(5u, sent.size());
    // The request with 7 and 0 is the one to look at, since its two bytes differ and would show a
    // swapped order.
    EXPECT_EQ((gs::Bytes{7, 0}), sent[4].payload);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

// The purchases share one balance: 9 less 5 leaves 4, less 3 leaves 1, which is too little for
// place 5. The repeated purchases must cost nothing, or the totals would not come out this way.
TEST_F(ServiceTest, AutoFightAndSeatPurchasesSpendDiamondsOnce) {
    LogIn();
    // The player record brings the auto-fight terms along.
    EXPECT_EQ(10u, service_.GetPlayerInfo()->autoFightLevel);
    EXPECT_EQ(5u, service_.GetPlayerInfo()->autoFightPrice);
    // The low four bits are set, which fits place 4 being the first one bought below.
    EXPECT_EQ(0x0Fu, service_.GetPlayerInfo()->seatMask);
    service_.SendCommand(Make<KroGameServerBuyAutoFightCommand>());             // 5 of 9 diamonds
    service_.SendCommand(Make<KroGameServerBuyAutoFightCommand>());             // already open
    service_.SendCommand(Make<KroGameServerBuyCharPlaceCommand>(uint16_t(4)));  // 3 of 4
    service_.SendCommand(Make<KroGameServerBuyCharPlaceCommand>(uint16_t(4)));  // already open
    service_.SendCommand(Make<KroGameServerBuyCharPlaceCommand>(uint16_t(5)));  // 1 left: short
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeBuyCharPlace) == 3; }));
    EXPECT_EQ((Outcome{{0, ""}, {-1, "自动战斗已开启"}}), Outcomes(recorder_, E::EventTypeBuyAutoFight));
    // Too few diamonds is -11 here, although the field upgrade reports the same shortage as -10.
    EXPECT_EQ((Outcome{{0, ""}, {-1, "该位置无法购买"}, {-11, ""}}),
              Outcomes(recorder_, E::EventTypeBuyCharPlace));
    auto seats = ReceivedOf(0x40E);
    ASSERT_EQ(3u, seats.size());
    // The 16-bit place number goes out with its high byte first, so 5 becomes 0, 5.
    EXPECT_EQ((gs::Bytes{0, 5}), seats[2].payload);
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

TEST_F(ServiceTest, TipsArriveAsOnePushAndTheHeartbeatIsAnswered) {
    LogIn();
    // Filled inside the callback with plain numbers, so nothing of the event is needed once it has
    // been delivered.
    std::vector<std::pair<uint32_t, uint32_t>> tips;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeTipShow && e.result == 0)
            for (auto& t : static_cast<KroTipShowNotifyEvent&>(e).tips) tips.emplace_back(t->tipId, t->state);
    };
    server_->PushTips();
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeTipShow) == 1; }));
    // Two tips, but one event: the wait above ended at a count of 1 and both entries are already
    // there, in the order sent.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{7, 1}, {9, 0}}), tips);

    // The base command is enough here. It is built from just the request code and the code of the
    // reply that answers it.
    service_.SendCommand(
        tw::Ref<KroGameServerCommand>(new KroGameServerCommand(PVP_HEARTBEAT_REQ, PVP_HEARTBEAT_RES)));
    service_.SendCommand(
        tw::Ref<KroGameServerCommand>(new KroGameServerCommand(PVP_HEARTBEAT_REQ, PVP_HEARTBEAT_RES)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypePvpHeartbeat) == 2; }));
    EXPECT_EQ((Outcome{{0, ""}, {0, ""}}), Outcomes(recorder_, E::EventTypePvpHeartbeat));
    EXPECT_EQ(2, server_->Count(0x121));
    // Counted again after the heartbeats, to show that their replies raised no further tip event.
    EXPECT_EQ(1, recorder_.Count(E::EventTypeTipShow));
    // Neither a tip nor a heartbeat is acknowledged.
    EXPECT_EQ(0, server_->Count(0x409));
    EXPECT_EQ(0, server_->Count(0x123));
    EXPECT_TRUE(service_.isACKCommandEmpty());
}

}  // namespace
}  // namespace kro_test
