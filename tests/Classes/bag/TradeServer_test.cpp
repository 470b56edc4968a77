// The in-repo server's bag trade and recruitment against the sample world, through the protocol
// client on 127.0.0.1: sales and experience feeds change the bag and the hero as the replies say,
// refusals change nothing, and the roulettes draw, charge and refuse by their own rules.
#include <gtest/gtest.h>

#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "tests/Classes/protocol/ServiceFixture.h"
#include "tools/gameserver/GsRecruitCodes.h"

namespace {

using kro_test::E;
using kro_test::KroGameServerCommand;
using kro_test::KroNetworkServiceEvent;
using tw::Kro::KroPlayerItem;
using tw::Kro::KroPlayerItemType;
constexpr KroPlayerItemType kItem = tw::Kro::KroPlayerItemTypeItem;

class TradeServerTest : public kro_test::ServiceTest {
  protected:
    void SetUp() override {
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error)) << error;
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(server_->Address().c_str());
        LogIn();
        recorder_.onEvent = [this](KroNetworkServiceEvent& e) {
            if (e.type == E::EventTypeRoulette && e.result == 0)
                lastDraw_ = static_cast<tw::Kro::KroRouletteEvent&>(e);
            if (e.type == E::EventTypeGetRouletteList && e.result == 0)
                roulettes_ = static_cast<tw::Kro::KroGetRouletteListEvent&>(e).roulettes;
        };
    }
    const kro_test::Seen* Send(KroGameServerCommand* command, int type) {
        tw::Ref<KroGameServerCommand> kept(command);
        const int before = recorder_.Count(type);
        service_.SendCommand(kept);
        if (!PumpUntil([&] { return recorder_.Count(type) == before + 1; })) return nullptr;
        return recorder_.Last(type);
    }
    const kro_test::Seen* Sell(uint32_t kind, uint32_t id, uint32_t count) {
        return Send(new tw::Kro::KroGameServerUseItemCommand(tw::Kro::KroGameServerUseItemCommand::UsageSell,
                                                             Info().itemListVersion, KroPlayerItemType(kind),
                                                             id, count),
                    E::EventTypeUseItem);
    }
    const kro_test::Seen* Feed(uint32_t hero, std::vector<KroPlayerItem> materials) {
        auto* c = new tw::Kro::KroGameServerCharacterAddExpCommand();
        c->heroId = hero;
        c->materials = std::move(materials);
        return Send(c, E::EventTypeCharacterAddExp);
    }
    const kro_test::Seen* Draw(uint32_t roulette, uint16_t count, bool free) {
        return Send(new tw::Kro::KroGameServerRouletteCommand(roulette, count, free), E::EventTypeRoulette);
    }
    tw::Kro::KroPlayerInfo& Info() { return *service_.GetPlayerInfo(); }
    uint32_t Held(uint32_t id) { return Info().GetItemCount(kItem, id); }

    tw::Kro::KroRouletteEvent lastDraw_;
    std::vector<tw::Kro::KroRouletteData> roulettes_;
};

TEST_F(TradeServerTest, ASaleTakesThePiecesAndPaysTheWorldsPriceAndARefusalKeepsTheBag) {
    ASSERT_EQ(Held(201), 12u);
    const kro_test::Seen* sold = Sell(0, 201, 2);
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(sold->result, 0);
    EXPECT_EQ(Held(201), 10u);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(E::EventTypeItemUpdate) >= 1; }));

    struct Case {
        uint32_t kind, id, count;
        const char* message;
    } refused[] = {
        {0, 201, 11, "物品数量不足"},   // more than held
        {0, 201, 0, "物品数量不足"},    // nothing
        {0, 203, 1, "物品数量不足"},    // priced but not held
        {1, 103, 1, "该物品不能出售"},  // held but without a price
    };
    for (const Case& c : refused) {
        const kro_test::Seen* seen = Sell(c.kind, c.id, c.count);
        ASSERT_NE(seen, nullptr) << c.id;
        EXPECT_NE(seen->result, 0) << c.id << " x" << c.count;
        EXPECT_EQ(seen->message, c.message) << c.id << " x" << c.count;
    }
    EXPECT_EQ(Held(201), 10u);
    EXPECT_EQ(Info().GetItemCount(tw::Kro::KroPlayerItemTypeEquipment, 103), 2u);
}

TEST_F(TradeServerTest, AFeedRaisesTheHerosLevelByWholeLevelsAndTakesEveryMaterial) {
    // Hero 2 holds 50 of 700; 2 small (100 each) and 1 middle (500) pill give 700: one level, 50 left.
    const kro_test::Seen* fed = Feed(2, {KroPlayerItem(0, 201, 2, 0), KroPlayerItem(0, 202, 1, 0)});
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(fed->result, 0);
    tw::Ref<tw::Kro::KroPlayerCharacter> hero = Info().GetCharacter(2);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->level, 11u);
    EXPECT_EQ(hero->exp, 50u);
    EXPECT_EQ(Held(201), 10u);
    EXPECT_EQ(Held(202), 2u);

    // One material short, not an experience item, or an unknown hero: refused as a whole.
    const std::vector<std::pair<uint32_t, std::vector<KroPlayerItem>>> refused = {
        {2, {KroPlayerItem(0, 201, 1, 0), KroPlayerItem(0, 202, 3, 0)}},
        {2, {KroPlayerItem(0, 205, 1, 0)}},
        {77, {KroPlayerItem(0, 201, 1, 0)}},
        {2, {}},
    };
    for (const auto& c : refused) {
        const kro_test::Seen* seen = Feed(c.first, c.second);
        ASSERT_NE(seen, nullptr);
        EXPECT_NE(seen->result, 0);
        EXPECT_EQ(seen->message, "经验道具不足");
    }
    EXPECT_EQ(Held(201), 10u);
    EXPECT_EQ(Held(202), 2u);
    EXPECT_EQ(Info().GetCharacter(2)->level, 11u);
}

TEST_F(TradeServerTest, TheRouletteListCarriesEachFieldInItsPlace) {
    ASSERT_NE(Send(new tw::Kro::KroGameServerGetRouletteListCommand(), E::EventTypeGetRouletteList), nullptr);
    ASSERT_EQ(roulettes_.size(), 4u);
    const tw::Kro::KroRouletteData& gold = roulettes_[0];
    EXPECT_EQ(gold.rouletteType, 1u);
    EXPECT_EQ(gold.freeCount, 5u);
    EXPECT_EQ(gold.shortB, 5u);  // free draws a day
    EXPECT_EQ(gold.countdown, 36000u);
    EXPECT_EQ(gold.wordA, 10000u);  // one draw
    EXPECT_EQ(gold.price, 90000u);  // ten draws
    EXPECT_EQ(gold.shortD, 0u);     // never drawn
    EXPECT_EQ(gold.ids, (std::vector<uint32_t>{3, 4, 6, 9}));
    EXPECT_EQ(roulettes_[3].byteA, 1u);  // a locked map
    EXPECT_EQ(roulettes_[2].byteA, 0u);
}

TEST_F(TradeServerTest, DrawsTakeAFreeDrawThenChargeAndAShortBalanceIsRefusedByItsCurrency) {
    const kro_test::Seen* free = Draw(1, 1, true);
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(free->result, 0);
    EXPECT_EQ(lastDraw_.playShort, 4u);   // free draws left
    EXPECT_EQ(lastDraw_.playWord, 600u);  // the next free draw's wait
    EXPECT_EQ(lastDraw_.playTail, 1u);    // drawn
    ASSERT_EQ(lastDraw_.rewards.size(), 1u);
    EXPECT_EQ(lastDraw_.rewards[0].id, 202u);
    ASSERT_TRUE(PumpUntil([&] { return Held(202) == 5u; }));

    // 52000 gold pay no ten draws (90000); a single one (10000) goes on where the last left off:
    // hero 4, new to the player, and owned from then on.
    ASSERT_EQ(Draw(1, 10, false)->result, -11);
    ASSERT_EQ(Draw(1, 1, true)->result, 0)
        << "the next free draw is not due: a free flag is not honoured twice";
    ASSERT_EQ(lastDraw_.rewards.size(), 1u);
    EXPECT_EQ(lastDraw_.rewards[0].kind, 4u);
    EXPECT_EQ(lastDraw_.rewards[0].id, 4u);
    EXPECT_TRUE(lastDraw_.newFlags[0]);
    ASSERT_TRUE(PumpUntil([&] { return bool(Info().GetCharacter(4)); }));

    // The diamond roulette: 380 pay one 280 draw; the next is short of diamonds.
    ASSERT_EQ(Draw(2, 1, true)->result, 0) << "no free draw left: charged";
    EXPECT_EQ(lastDraw_.rewards[0].kind, 4u);
    EXPECT_FALSE(lastDraw_.newFlags[0]) << "hero 1 was owned";
    EXPECT_EQ(Draw(2, 1, false)->result, -10);
    // A locked map, an unknown roulette and more than ten draws are refused with a text.
    for (auto c : {std::make_pair(4u, 1), std::make_pair(99u, 1), std::make_pair(3u, 11)}) {
        const kro_test::Seen* seen = Draw(c.first, static_cast<uint16_t>(c.second), false);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->result, -1) << c.first;
        EXPECT_EQ(seen->message, "无法招募");
    }
}

TEST_F(TradeServerTest, EveryMapDrawRaisesTheMapRecruitmentCount) {
    ASSERT_EQ(
        Send(new tw::Kro::KroGameServerGetMapRouletteCountCommand(), E::EventTypeGetMapRouletteCount)->result,
        0);
    EXPECT_EQ(server_->Count(gs::code::kGetMapRouletteCountReq), 1);
    ASSERT_EQ(Draw(3, 1, false)->result, 0);
    int counted = -1;
    recorder_.onEvent = [&](KroNetworkServiceEvent& e) {
        if (e.type == E::EventTypeGetMapRouletteCount)
            counted = static_cast<int>(static_cast<tw::Kro::KroGetMapRouletteCountEvent&>(e).mapCount);
    };
    ASSERT_NE(Send(new tw::Kro::KroGameServerGetMapRouletteCountCommand(), E::EventTypeGetMapRouletteCount),
              nullptr);
    EXPECT_EQ(counted, 13);
}

}  // namespace
