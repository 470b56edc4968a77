// A tour battle's end report against the in-repo game server on 127.0.0.1, read back by the
// protocol client: a won fight passes the stage and keeps its survivors' hp, the new state pushed
// ahead of the end answer; a lost fight, or a win reported while no fight stage is current, moves
// nothing; and a tour battle leaves the arena ladder alone. Its begin answer sets the stage
// opponent's fighters still standing against the line-up with the hp the tour left it.
#include <gtest/gtest.h>

#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroTour.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

// Stage 1 is a fight, stage 2 a box.
const char* const kTourWorld = R"({
  "servers": [{"id": 7, "name": "alpha", "status": 1}],
  "notice": "", "serverListText": "", "firstSequence": 500,
  "tour": {"stages": [1, 1, 3, 1], "current": 1, "resets": 1,
           "tourHeroes": [{"id": 1, "hp": 800, "maxHp": 1000}, {"id": 2, "hp": 200, "maxHp": 1000}],
           "enemy": {"id": 40001, "name": "rival", "team": [{"id": 1, "hp": 600, "maxHp": 1000},
                                                           {"id": 2, "hp": 0, "maxHp": 1000}]}},
  "accounts": [{"name": "demo", "password": "demo-pass"}],
  "player": {"id": 42, "name": "Tester", "level": 30, "gold": 100, "diamond": 9, "coins": [0, 0, 0, 0, 0, 0, 0, 0],
             "energy": 30, "energyMax": 60, "itemListVersion": 1, "charListVersion": 1},
  "heroes": [{"id": 1, "level": 3, "grade": 1, "star": 1, "skills": [1]}],
  "items": []
})";

constexpr uint32_t kTourBattle = 1;  // the end report's fight mode of a tour battle
constexpr uint8_t kWon = 0, kLost = 1;

class TourBattleServerTest : public testing::Test {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadText(kTourWorld, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(server_->Address().c_str());
        recorder_.onEvent = [this](KroNetworkServiceEvent& e) {
            if (e.type == E::EventTypeTourInfoNotify) tour_ = static_cast<KroGetTourInfoNotifyEvent&>(e).info;
        };
        ASSERT_TRUE(service_.Login(0, "demo", "demo-pass"));
        ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeLogin) == 1; }));
        ASSERT_EQ(0, recorder_.Last(E::EventTypeLogin)->result);
    }
    void TearDown() override {
        service_.disconnect();
        tw::HostRunLoop::GetMainLoop()->RunPending();
        server_->Stop();
    }
    bool PumpUntil(const std::function<bool()>& done) { return clock_.PumpUntil(done, 20000); }
    void Send(KroGameServerCommand* command) { service_.SendCommand(tw::Ref<KroGameServerCommand>(command)); }
    bool Got(int type, int count) {
        return PumpUntil([&] { return recorder_.Count(type) >= count; });
    }
    // Ends a tour battle with the survivors given; the end answer's place among the events.
    size_t End(uint8_t result, std::vector<KroTourCharacter> survivors, int ends) {
        auto* end = new KroGameServerPveEndBattleCommand();
        end->fightMode = kTourBattle;
        end->result = result;
        end->survivors = std::move(survivors);
        Send(end);
        EXPECT_TRUE(Got(E::EventTypePveEndBattle, ends));
        for (size_t i = recorder_.events.size(); i-- > 0;)
            if (recorder_.events[i].type == E::EventTypePveEndBattle) return i;
        return 0;
    }
    // The index of the last tour state pushed before `before`, or -1.
    int StateBefore(size_t before) const {
        int found = -1;
        for (size_t i = 0; i < before; ++i)
            if (recorder_.events[i].type == E::EventTypeTourInfoNotify) found = static_cast<int>(i);
        return found;
    }
    uint32_t HpOf(uint32_t hero) const {
        for (const auto& h : tour_->ownHeroes)
            if (h && h->characterId == hero) return h->hp;
        return 0xFFFFFFFF;
    }

    tw::test::TestClock clock_;
    std::unique_ptr<gs::WorldServer> server_;
    Recorder recorder_;
    KroNetworkService service_;
    tw::Ref<KroTourInfo> tour_;
};

TEST_F(TourBattleServerTest, AWonFightPassesItsStageAndALostOneMovesNothing) {
    Send(new KroGameServerGetTourInfoCommand());
    ASSERT_TRUE(Got(E::EventTypeTourInfoNotify, 1));
    ASSERT_EQ(tour_->currentSection, 1u);
    const struct {
        const char* what;
        uint8_t result;
        uint32_t current;  // the stage to play afterwards
        uint32_t hpOfOne;  // hero 1's tour hp afterwards
    } cases[] = {
        {"a lost fight", kLost, 1, 800},
        // Over its maximum a survivor's hp is cut to it.
        {"a won fight", kWon, 2, 1000},
        {"a win while a box is current", kWon, 2, 1000},
    };
    int ends = 0;
    for (const auto& c : cases) {
        const size_t answer = End(c.result, {KroTourCharacter(1, 1500), KroTourCharacter(2, 0)}, ++ends);
        const int state = StateBefore(answer);
        ASSERT_GE(state, 0) << c.what << ": the state goes ahead of the answer";
        EXPECT_EQ(recorder_.Count(E::EventTypeTourInfoNotify), ends + 1) << c.what;
        EXPECT_EQ(recorder_.Last(E::EventTypePveEndBattle)->result, 0) << c.what;
        EXPECT_EQ(tour_->currentSection, c.current) << c.what;
        EXPECT_EQ(HpOf(1), c.hpOfOne) << c.what;
    }
    EXPECT_EQ(HpOf(2), 0u) << "a hero that fell in the won fight";
    // The ladder is the arena's: a tour battle does not move it.
    EXPECT_EQ(recorder_.Count(E::EventTypePvpRankingChanged), 0);
}

TEST_F(TourBattleServerTest, TheBeginAnswerSetsTheStandingOpponentsAgainstTheLineUpsTourHp) {
    tw::Ref<KroPveBeginBattleInfo> begin;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypePveBeginBattle) begin = static_cast<KroPveBeginBattleEvent&>(e).info;
    };
    auto* fight = new KroGameServerPveBeginBattleCommand(kTourBattle, 700001);
    const uint32_t seats[4] = {2, 1, 0, 0};
    fight->SetSeats(seats);
    Send(fight);
    ASSERT_TRUE(Got(E::EventTypePveBeginBattle, 1));
    ASSERT_TRUE(begin);
    EXPECT_EQ(recorder_.Last(E::EventTypePveBeginBattle)->result, 0);
    // The rival's beaten fighter stays out: a side of none would end the battle before it starts.
    ASSERT_EQ(begin->enemies.size(), 1u);
    EXPECT_EQ(begin->enemies[0]->heroId, 1u);
    EXPECT_EQ(begin->enemies[0]->hp, 600u);
    EXPECT_EQ(begin->enemies[0]->maxHp, 1000u);
    EXPECT_EQ(begin->enemies[0]->side, 0u) << "on the main list, not the fourth seat";
    // The line-up's own hp, in its order.
    ASSERT_EQ(begin->ownHeroes.size(), 2u);
    EXPECT_EQ(begin->ownHeroes[0].characterId, 2u);
    EXPECT_EQ(begin->ownHeroes[0].hp, 200u);
    EXPECT_EQ(begin->ownHeroes[1].characterId, 1u);
    EXPECT_EQ(begin->ownHeroes[1].hp, 800u);
    EXPECT_GT(begin->deckSize, 0u);
    ASSERT_TRUE(begin->cardGroup);
    EXPECT_FALSE(begin->cardGroup->cards.empty());
}

}  // namespace
}  // namespace kro_test
