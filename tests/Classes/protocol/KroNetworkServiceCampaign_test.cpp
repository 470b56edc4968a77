// The campaign's sweeps, star boxes and tries, and the guide's saves against the in-repo game
// server over loopback: what the client's readers make of each answer.
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace kro_test {
namespace {

using namespace tw::Kro;

tw::Ref<KroGameServerCommand> Sweep(uint32_t type, uint32_t chapter, uint32_t stage, uint8_t count) {
    tw::Ref<KroGameServerPveMopUpCommand> c(new KroGameServerPveMopUpCommand());
    c->type = type;
    c->chapter = chapter;
    c->section = stage;
    c->count = count;
    return tw::Ref<KroGameServerCommand>(c.Get());
}

TEST_F(ServiceTest, SweepsBoxesTriesAndGuideSavesAreAnswered) {
    LogIn();
    std::vector<size_t> rounds;
    std::vector<uint32_t> gold;
    std::vector<std::vector<KroMailAttachment>> boxRewards;
    std::vector<std::pair<int, uint32_t>> bought;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.result != 0) return;
        if (e.type == E::EventTypePVEMopUp) {
            auto& reply = static_cast<KroPVEMopUpEvent&>(e);
            rounds.push_back(reply.rounds.size());
            for (const KroPveMopUpItem& r : reply.rounds) gold.push_back(r.gold);
        } else if (e.type == E::EventTypePVEAcceptTrophy) {
            boxRewards.push_back(static_cast<KroPVEAcceptTrophyEvent&>(e).rewards);
        } else if (e.type == E::EventTypeBuyPveCount) {
            auto& reply = static_cast<KroBuyPveCountEvent&>(e);
            bought.emplace_back(reply.tries, reply.buyCount);
        }
    };
    service_.SendCommand(Sweep(0, 0, 1, 3));
    service_.SendCommand(Sweep(0, 0, 0, 11));  // more than ten: refused
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerPveAcceptTrophyCommand(0, 0, 2)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerPveAcceptTrophyCommand(0, 0, 2)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerBuyBattileCount(1, 0, 0)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerBuyBattileCount(1, 0, 0)));
    service_.SendCommand(tw::Ref<KroGameServerCommand>(new KroGameServerUpdateNewhandGuide(33)));
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeUpdateNewhandGuide) == 1; }));

    EXPECT_EQ(rounds, std::vector<size_t>{3});
    EXPECT_EQ(gold, (std::vector<uint32_t>{300, 300, 300}));
    EXPECT_EQ(recorder_.Count(E::EventTypePVEMopUp), 2);
    ASSERT_EQ(boxRewards.size(), 1u) << "a box is claimed once";
    ASSERT_EQ(boxRewards[0].size(), 2u);
    EXPECT_EQ(boxRewards[0][0].kind, KroPlayerItemTypeGold);
    EXPECT_EQ(boxRewards[0][1].id, 202u);
    EXPECT_EQ(recorder_.Count(E::EventTypePVEAcceptTrophy), 2);
    EXPECT_EQ(bought, (std::vector<std::pair<int, uint32_t>>{{3, 40}, {3, 60}}));
    for (const Seen& s : recorder_.events) {
        if (s.type == E::EventTypeUpdateNewhandGuide) {
            EXPECT_EQ(s.result, 0);
        }
    }
    // The sweep request carries type (u8), chapter and stage (u32, big-endian) and count (u8).
    auto sent = ReceivedOf(0x066);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, (gs::Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 3}));
}

}  // namespace
}  // namespace kro_test
