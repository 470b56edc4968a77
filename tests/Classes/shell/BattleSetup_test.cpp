// The battle set-up on the sample world's tables: the shared sequence against the JDK, the teams
// and decks each kind of battle starts from, built from the handler's stored records, the
// player's line-ups and the roster.
#include "Classes/shell/BattleSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PkFormationData.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/ActionCardDeck.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/protocol/KroPvpRecords.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/Classes/app/AppTestShell.h"
#include "tests/Classes/data/DataFixture.h"
#include "tests/support/JavaNumbers.h"
#include "tests/support/SampleFighterArmature.h"

namespace {

namespace K = tw::Kro;
using Team = CCharacterData::Team;

// Runs the same 300 draws in Java and here, and takes them alternately through GameApp and the
// battle model. A separate sequence or counter behind either one would break the comparison at
// once.
TEST(SharedSequence, GameAppDrawsJavaUtilRandomFromTheBattleModelsSequence) {
    const int rounds = 300;
    // The arguments match the loop below: 300 draws, bound 10000 and seed 0.
    std::vector<std::vector<int64_t>> java = kro_test::RunJavaNumbers(
        KRO_JAVAC, KRO_JAVA, std::string(KRO_TEST_SOURCE_DIR) + "/Classes/battle/model/java/BattleDraws.java",
        "BattleDraws", std::to_string(rounds) + " 10000 0");
    ASSERT_EQ(java.size(), 1u) << "javac/java at " << KRO_JAVAC << " did not answer";
    ASSERT_EQ(java[0].size(), static_cast<size_t>(rounds) + 1);  // the seed, then the draws
    GameApp::setSeed(0);
    EXPECT_EQ(GameApp::getRandCount(), 0);
    BattleRandom& model = BattleRandom::shared();
    for (int i = 0; i < rounds; ++i) {
        // Every other draw through the battle model: one sequence, one counter.
        const int v = i % 2 ? model.getRand(10000) : GameApp::getRand(10000);
        // Index 0 of the Java row is the seed, so draw 0 is compared with element 1 and draw 299
        // with element 300.
        ASSERT_EQ(v, java[0][static_cast<size_t>(i) + 1]) << "draw " << i;
        ASSERT_EQ(GameApp::getRandCount(), i + 1);
        ASSERT_EQ(model.getRandCount(), i + 1);
    }
    // Small bounds count one draw each; a power of two gives only 0 or 1.
    GameApp::setSeed(12345);
    EXPECT_EQ(GameApp::getRand(1), 0);
    // The cast turns a negative result into a huge number, so this one check covers both ends of
    // the range.
    for (int i = 0; i < 50; ++i) EXPECT_LE(static_cast<unsigned>(GameApp::getRand(4)), 1u);
    // One draw with bound 1 and fifty with bound 4 make 51, and both classes must report it.
    EXPECT_EQ(GameApp::getRandCount(), 51);
    EXPECT_EQ(model.getRandCount(), 51);
}

// Sample world heroes 1, 3, 5 and 7 are playable; enemies 10001 and up.
class BattleSetupTest : public datatest::DataTest {
  protected:
    // The sample world has to be installed before the tables load from it, and the battle tables
    // are told of the change before a test builds fighters. The roster then gets heroes 1, 3, 5
    // and 7 at levels 11, 13, 15 and 17, each with two stars, so a level in a result tells which
    // hero's record it came from.
    void SetUp() override {
        DataTest::SetUp();
        installSampleWorld();
        GameSourceDatas::loadSourceDatas();
        BattleTables::tablesChanged();
        handler.reset(new KroNetworkHandler());
        player = new PlayerDatas();
        player->m_level = 20;
        roster = Characters::create();
        for (uint32_t id : {1u, 3u, 5u, 7u}) own(id, 10 + id);
    }
    // Undoes SetUp before the base fixture goes: the roster, the player, the handler, then the
    // loaded tables.
    void TearDown() override {
        Characters::destroy();
        delete player;
        handler.reset();
        GameSourceDatas::resetState();
        DataTest::TearDown();
    }
    void own(uint32_t id, uint32_t level) {
        tw::Ref<K::KroPlayerCharacter> r(new K::KroPlayerCharacter());
        r->characterId = id;
        r->level = level;
        r->star = 2;
        roster->updateCharacter(r);
    }
    // Overwrites a whole row. Exactly seats 0 to 3 are read, so the vector must hold at least four
    // ids; 0 marks an empty seat.
    void lineUp(int row, std::vector<uint32_t> seats) {
        for (int s = 0; s < 4; ++s) player->m_lineUps[row][s] = seats[static_cast<size_t>(s)];
    }
    // Attribute 0 is the maximum hit points and attribute 13 the hit points left. Attributes 1 to
    // 12 hold their own index, so a shifted copy shows up as a wrong number. The 8 in value1 comes
    // back as the fighter's level.
    static tw::Ref<K::KroBattleEnemy> enemy(uint32_t heroId, uint32_t hp, uint32_t left) {
        tw::Ref<K::KroBattleEnemy> e(new K::KroBattleEnemy());
        e->id = heroId;
        e->value1 = 8;
        e->value2 = 1;
        e->value3 = 2;
        e->attributes[0] = hp;
        for (int a = 1; a < 13; ++a) e->attributes[a] = static_cast<uint32_t>(a);
        e->attributes[13] = left;
        return e;
    }
    // Gives distinct cards with consecutive ids: cards(3) holds 3000, 3001 and 3002, whose last
    // values are 1, 2 and 3.
    static tw::Ref<K::KroBattleCardGroup> cards(uint32_t n) {
        tw::Ref<K::KroBattleCardGroup> g(new K::KroBattleCardGroup());
        for (uint32_t i = 0; i < n; ++i)
            g->cards.push_back(K::KroBattleCard{3000 + i, {0, 99, uint16_t(i + 1)}});
        return g;
    }
    // A story section detail of one wave.
    tw::Ref<K::KroStorySectionDetail> story(std::vector<tw::Ref<K::KroBattleEnemy>> enemies,
                                            tw::Ref<K::KroBattleCardGroup> group, uint32_t dealt) {
        // The handler and the caller share this object, so a test may still change it after the
        // call and before the set-up reads it. The world boss test sets value that way, and
        // twoWaveStage() appends a wave.
        tw::Ref<K::KroStorySectionDetail> d(new K::KroStorySectionDetail());
        d->seed = 987654321;
        tw::Ref<K::KroBattle> wave(new K::KroBattle());
        wave->group = group;
        wave->value = dealt;
        wave->enemies = std::move(enemies);
        d->battles.push_back(wave);
        handler->setStorySectionDetail(d);
        return d;
    }
    static std::vector<uint32_t> heroes(const Team& team) {
        std::vector<uint32_t> ids;
        for (const auto& f : team) ids.push_back(f->m_heroId);
        return ids;
    }
    // Reads the seat stored in each fighter, not its position in the team, so gaps left by skipped
    // records remain visible.
    static std::vector<int> seats(const Team& team) {
        std::vector<int> s;
        for (const auto& f : team) s.push_back(f->m_seat);
        return s;
    }
    // Flag 1 holds 1 and flag 2 holds 2 so that a test can tell a flag that is set from one that
    // is merely not zero.
    static tw::Ref<K::KroPvpDefCharacter> recorded(uint32_t heroId, uint32_t hp, uint32_t maxHp,
                                                   uint8_t side = 0) {
        tw::Ref<K::KroPvpDefCharacter> d(new K::KroPvpDefCharacter());
        d->heroId = heroId;
        d->level = 9;
        d->star = 1;
        d->hp = hp;
        d->maxHp = maxHp;
        d->side = side;
        d->flags[1] = 1;
        d->flags[2] = 2;
        return d;
    }
    // The 77 in the header is a marker that tests read back as formation bonus 0.
    static tw::Ref<K::KroPlayerPkData> formation() {
        tw::Ref<K::KroPlayerPkData> pk(new K::KroPlayerPkData());
        pk->header[0] = 77;
        pk->formation.push_back(K::KroPkFormationChar{0, 5, {1, 3, 0}});
        return pk;
    }

    apptest::RecordingShell shell;
    SystemUpdateDispatcher bus;
    std::unique_ptr<KroNetworkHandler> handler;
    PlayerDatas* player = nullptr;
    Characters* roster = nullptr;
    BattleSetup setup;
    std::vector<bool> autoCalls;
};

// Covers the line-up row, the boss's hit points and the deck for instance kind 253. The deck is
// checked by dealing it a second time from the same seed and group.
TEST_F(BattleSetupTest, WorldBossUsesRowSevenAndTheSectionsBossHitPoints) {
    // Row 0 is filled with other heroes so that reading the wrong row would change the team.
    lineUp(0, {1, 3, 5, 7});
    lineUp(7, {0, 5, 99, 3});  // an empty seat and a hero the roster lacks: seats stay dense
    handler->setCurrentInstanceKind(253);
    // Starts from another kind to show that initPve() sets it back to 0.
    handler->m_battleKind = 3;
    tw::Ref<K::KroStorySectionDetail> d = story({enemy(9, 50000, 1), enemy(11, 10, 10)}, cards(3), 30);
    // The section's value has to win over the 1 that the enemy record says is left.
    d->value = 31234;
    setup.initPve();
    EXPECT_EQ(handler->m_battleKind, 0u);
    EXPECT_EQ(setup.m_waveCount, 1);
    EXPECT_EQ(BattleRandom::shared().getRandCount(), 0);  // the deck's draws do not count
    EXPECT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(seats(setup.m_ownTeam), (std::vector<int>{0, 1}));
    EXPECT_FALSE(setup.m_ownTeam[0]->m_bAssist);
    EXPECT_TRUE(setup.m_ownTeam[1]->m_bAssist);  // line-up seat 3
    // Hero 5 was added to the roster at level 10 + 5.
    EXPECT_EQ(setup.m_ownTeam[0]->m_level, 15u);
    for (const auto& f : setup.m_ownTeam) {
        EXPECT_GT(f->m_maxHp, 0);
        EXPECT_EQ(f->getCurHp(), f->m_maxHp);
        EXPECT_EQ(f->m_side, 0);
        EXPECT_EQ(f->m_team, &setup.m_ownTeam);
    }
    // Only the first enemy, at seat 1.
    ASSERT_EQ(heroes(setup.m_enemyTeam), (std::vector<uint32_t>{9}));
    const CCharacterData& boss = *setup.m_enemyTeam[0];
    EXPECT_EQ(boss.m_seat, 1);
    EXPECT_EQ(boss.m_side, 1);
    EXPECT_EQ(boss.m_maxHp, 50000);
    EXPECT_EQ(boss.getCurHp(), 31234);
    EXPECT_EQ(boss.m_level, 8u);
    ASSERT_NE(boss.m_enemyRow, nullptr);
    // Attribute 0 of the row is 0 although the record held 50000 there: that number became the
    // boss's maximum instead. Attributes such as 12 are carried over unchanged.
    EXPECT_EQ(boss.m_enemyRow->m_attrs[0], 0);
    EXPECT_EQ(boss.m_enemyRow->m_attrs[12], 12);
    // The deck: 30 cards dealt from the wave's group with the section's seed.
    std::vector<int> expected;
    // The shared sequence has moved on during the set-up, so it is seeded again with the section's
    // seed before the expected deck is dealt.
    BattleRandom::shared().setSeed(987654321, false);
    std::vector<ServerCardEntry> group;
    // Each entry packs two 16-bit values into one number, the first in the low half. For 0 and 99
    // that is 99 * 65536 = 6488064.
    for (const K::KroBattleCard& c : d->battles[0]->group->cards)
        group.push_back(
            ServerCardEntry{c.cardId, uint32_t(c.values[0]) | uint32_t(c.values[1]) << 16, c.values[2]});
    // Both decks must come from the same seed, group and count, since a difference in any of them
    // changes the draws.
    ASSERT_EQ(ActionCardDeck::initActionCardByGroup(expected, group, 30), 30);
    EXPECT_EQ(setup.m_deckSize, 30);
    EXPECT_EQ(setup.m_deck, expected);
}

// Instance kind 2 carries hit points over from earlier fights: an enemy with none left is not
// built, and one with too many is held to its maximum.
TEST_F(BattleSetupTest, GuildChapterSkipsBeatenEnemiesAndClampsTheOthers) {
    lineUp(0, {1, 0, 0, 0});
    // Row 8 is the one used here; hero 1 in row 0 must not appear.
    lineUp(8, {7, 0, 0, 0});
    handler->setCurrentInstanceKind(2);
    // Enemy 0 is left at 0, enemy 1 at more than any maximum, enemy 2 at 5.
    story({enemy(9, 100, 0), enemy(11, 100, 999999999), enemy(13, 100, 5)}, nullptr, 0);
    setup.initPve();
    EXPECT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{7}));
    ASSERT_EQ(heroes(setup.m_enemyTeam), (std::vector<uint32_t>{11, 13}));
    // The seat is the index in the record, so leaving out enemy 0 leaves seat 0 empty and does not
    // move the others down.
    EXPECT_EQ(seats(setup.m_enemyTeam), (std::vector<int>{1, 2}));
    const CCharacterData& clamped = *setup.m_enemyTeam[0];
    EXPECT_GT(clamped.m_maxHp, 100);  // the hero's own hit points and the base's 100
    EXPECT_EQ(clamped.getCurHp(), clamped.m_maxHp);
    EXPECT_EQ(setup.m_enemyTeam[1]->getCurHp(), 5);
    EXPECT_EQ(setup.m_enemyTeam[1]->m_grade, 1u);
}

// Covers instance kind 0, where the deck and the cast can come from the tables, and shows which of
// those rules also hold for kind 2.
TEST_F(BattleSetupTest, CampaignStagesDealFromTheTableAndPlayTheirCast) {
    lineUp(0, {1, 3, 0, 0});
    handler->setCurrentInstanceKind(0);
    handler->setCurrentSection(ChapterData::getSection(2));  // no cast
    // With no card group in the wave and nothing to deal, the deck has to come from the stage's
    // own group. The enemy has 0 left, which would drop it in a guild chapter.
    story({enemy(9, 10, 0)}, nullptr, 0);
    setup.initPve();
    EXPECT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(setup.m_deckSize, 20);  // the first battle's card count of the stage's group
    EXPECT_EQ(setup.m_deck.size(), 20u);
    // A normal stage's enemies start at full hit points whatever the record says is left.
    ASSERT_EQ(setup.m_enemyTeam.size(), 1u);
    EXPECT_EQ(setup.m_enemyTeam[0]->getCurHp(), setup.m_enemyTeam[0]->m_maxHp);

    // Section 1 plays with its own cast of heroes 1, 13 and 7.
    handler->setCurrentSection(ChapterData::getSection(1));
    // The cast replaces the line-up completely. Hero 13 is not even in the roster, and row 0 still
    // holds only heroes 1 and 3.
    setup.initPve();
    EXPECT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{1, 13, 7}));
    EXPECT_EQ(seats(setup.m_ownTeam), (std::vector<int>{0, 1, 2}));
    // The cast has its own values: the roster has hero 7 at level 17 with two stars, while the
    // cast gives level 12 with three.
    EXPECT_EQ(setup.m_ownTeam[2]->m_level, 12u);
    EXPECT_EQ(setup.m_ownTeam[2]->m_grade, 3u);
    EXPECT_EQ(setup.m_ownTeam[2]->m_star, 3);
    // An elite stage too; a guild chapter never.
    handler->setCurrentInstanceKind(2);
    // Section 1 is still selected, so an empty team shows that its cast was passed over for this
    // kind.
    setup.initPve();
    EXPECT_TRUE(setup.m_ownTeam.empty());  // row 8 is empty
}

// Sets up twice on the same object. The second time the detail is gone, so what belongs to it must
// stay as the first run left it, while the own team follows the new line-up.
TEST_F(BattleSetupTest, WithoutAStorySectionDetailOnlyTheOwnTeamIsBuilt) {
    lineUp(0, {7, 0, 0, 0});
    handler->setCurrentInstanceKind(0);
    story({enemy(9, 10, 10)}, cards(2), 5);
    setup.initPve();
    // A copy is needed because the next initPve() works on the same m_deck.
    const std::vector<int> deck = setup.m_deck;
    ASSERT_EQ(setup.m_deckSize, 5);
    handler->setStorySectionDetail(nullptr);
    lineUp(0, {3, 1, 0, 0});
    // Starts the sequence afresh so that a counted draw made by the next set-up would show in the
    // count below.
    BattleRandom::shared().setSeed(1, false);
    setup.initPve();
    EXPECT_EQ(setup.m_deck, deck);
    EXPECT_EQ(setup.m_deckSize, 5);
    EXPECT_EQ(setup.m_waveCount, 1);
    EXPECT_EQ(BattleRandom::shared().getRandCount(), 0);  // nothing seeded, nothing drawn
    EXPECT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{3, 1}));
}

// A wave can list more enemies than there are bases, and a round number can lie past the last
// wave. The first is cut to four fighters, the second gives an empty team.
TEST_F(BattleSetupTest, AWaveOfMoreThanFourEnemiesFillsTheFourBasesOnly) {
    handler->setCurrentInstanceKind(0);
    std::vector<tw::Ref<K::KroBattleEnemy>> many;
    // The ids are the odd numbers 1 to 13, so the four that are kept must be 1, 3, 5 and 7.
    for (uint32_t i = 0; i < 7; ++i) many.push_back(enemy(1 + 2 * i, 10, 10));
    story(many, nullptr, 0);
    // The argument is the index of the wave, counted from 0. The round is built directly, without
    // initPve().
    setup.resetBattleRound(0);
    EXPECT_EQ(heroes(setup.m_enemyTeam), (std::vector<uint32_t>{1, 3, 5, 7}));
    // The fourth enemy is an assist, just like a hero in line-up seat 3.
    EXPECT_TRUE(setup.m_enemyTeam[3]->m_bAssist);
    setup.resetBattleRound(1);  // past the record: no wave
    EXPECT_TRUE(setup.m_enemyTeam.empty());
}

// Runs one record through battle kinds 0 and 3. Kind 0 takes the recorded hit points as they are;
// kind 3 doubles the maximum of the own heroes and the current hit points of the enemies.
TEST_F(BattleSetupTest, RecordedTeamBattlesAndTheArenasDoubledHitPoints) {
    lineUp(3, {1, 3, 0, 0});
    struct Case {
        uint32_t battleKind;
        int factor;
    } cases[] = {{0, 1}, {3, 2}};
    // Filled by the first case and read by the second, so the undoubled case must stay first.
    int plainMax = 0;  // hero 3's computed maximum, without a record of its hit points
    for (const Case& c : cases) {
        handler->m_battleKind = c.battleKind;
        // A new record is made for each case, so nothing the first set-up may have changed in it
        // reaches the second.
        tw::Ref<K::KroPveBeginBattleInfo> info(new K::KroPveBeginBattleInfo());
        info->randSeed = 4242;
        info->cardGroup = cards(2);
        info->deckSize = 12;
        info->chanceCard = 1;
        info->chanceCardParam = 500;
        info->beginValueA = 2;
        info->beginValueB = 300;
        info->ownHeroes.push_back(K::KroTourCharacter(1, 40, 90));
        info->opponentPkData = formation();
        // The middle record is left out of the team, and the last one has side 1 but still joins
        // the enemies.
        info->enemies = {recorded(5, 70, 80), recorded(99, 1, 1), recorded(9, 20, 30, 1)};
        setup.initPveGeneric(info.Get(), 3);
        EXPECT_EQ(setup.m_waveCount, 1);
        EXPECT_EQ(setup.m_deckSize, 12);
        EXPECT_EQ(BattleRandom::shared().getRandCount(), 0);
        ASSERT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{1, 3}));
        const CCharacterData& first = *setup.m_ownTeam[0];
        const CCharacterData& second = *setup.m_ownTeam[1];
        ASSERT_NE(first.m_chanceBuff, nullptr);
        // The 500 is the record's chanceCardParam.
        EXPECT_EQ(first.m_chanceBuff->m_percent, 500);
        if (c.factor == 1) {
            EXPECT_EQ(first.getCurHp(), 40);  // the record's hit points for the first fighter
            EXPECT_EQ(first.m_maxHp, 90);
            plainMax = second.m_maxHp;
            EXPECT_GT(plainMax, 0);
        } else {
            // The arena doubles the computed maximum; the record's hit points do not count.
            EXPECT_NE(first.m_maxHp, 180);
            EXPECT_EQ(first.getCurHp(), first.m_maxHp);
            EXPECT_EQ(second.m_maxHp, 2 * plainMax);
        }
        EXPECT_EQ(second.getCurHp(), second.m_maxHp);
        ASSERT_EQ(heroes(setup.m_enemyTeam), (std::vector<uint32_t>{5, 9}));  // 99 has no definition
        // Seats are counted over the fighters actually built: hero 9 is at index 2 of the record
        // but gets seat 1. Guild chapters and replays keep the record's index instead.
        EXPECT_EQ(seats(setup.m_enemyTeam), (std::vector<int>{0, 1}));
        const CCharacterData& e = *setup.m_enemyTeam[0];
        EXPECT_EQ(e.getCurHp(), 70 * c.factor);
        // For kind 0 the enemy has 70 of 80. For kind 3 both numbers are 70 * 2 = 140, so the
        // recorded 80 has no effect.
        EXPECT_EQ(e.m_maxHp, c.factor == 1 ? 80 : 140);  // the record's maximum, or the doubled current
        EXPECT_EQ(e.m_side, 1);
        EXPECT_EQ(e.m_playerData, nullptr);
        ASSERT_NE(e.m_opponentData, nullptr);
        EXPECT_EQ(e.m_opponentData->getFormationBonus(0), 77);
        // The enemies share one opponent object; it is not built once for each fighter.
        EXPECT_EQ(e.m_opponentData, setup.m_enemyTeam[1]->m_opponentData);
        // Only flag 1, which holds 1, becomes true. The 2 in flag 2 does not count as set.
        EXPECT_EQ(std::vector<bool>(e.m_relationFlags, e.m_relationFlags + 4),
                  (std::vector<bool>{false, true, false, false}));
        ASSERT_NE(e.m_chanceBuff, nullptr);
        // The enemies' buff kind equals beginValueA of the record, while the own side's comes with
        // the chance card.
        EXPECT_EQ(e.m_chanceBuff->m_kind, 2);
        EXPECT_TRUE(setup.m_enemyTeam[1]->m_bAssist);
    }
}

// A live battle is built from the opponent's team and the own line-up, then the synchronised
// states are laid over the fighters by hero id. Fighters without a state keep full hit points.
TEST_F(BattleSetupTest, LiveBattleAndItsResynchronisation) {
    lineUp(1, {3, 0, 1, 0});
    tw::Ref<K::KroPvpSynInfo> info(new K::KroPvpSynInfo());
    info->randSeed = 77;
    for (uint32_t i = 0; i < 2000; ++i) info->deck.push_back(4000 + i);  // longer than a deck holds
    info->team = {recorded(5, 1, 1), recorded(7, 1, 1)};
    info->opponentPkData = formation();
    auto state = [](uint32_t id, uint32_t hp, bool acted) {
        tw::Ref<K::KroPvpSynChar> c(new K::KroPvpSynChar());
        c->characterId = id;
        c->hp = hp;
        c->acted = acted;
        return c;
    };
    // Hero 3 appears twice with 11 and 12 hit points; the fighter must end with 12 and marked as
    // acted.
    info->teams[0].characters = {state(3, 11, false), state(3, 12, true)};  // the last one counts
    // The buff's four numbers are all different, so a swap between type, value kind, value and
    // rounds would be noticed.
    tw::Ref<K::KroPvpSynChar> withBuff = state(7, 13, false);
    tw::Ref<K::KroPvpSynBuff> buff(new K::KroPvpSynBuff());
    buff->effectType = 21;
    buff->valueKind = 1;
    buff->value = 300;
    buff->param = 2;
    withBuff->buffs.push_back(buff);
    // Hero 3 is not among the enemies 5 and 7, so this state must match no one. The own hero 3 has
    // to keep 12 and not take this 1.
    info->teams[1].characters = {withBuff, state(3, 1, true)};
    // Leaves the draw count above zero, so the 0 expected afterwards has to come from the set-up.
    BattleRandom::shared().getRand(10);
    // The callback must be called exactly once, with false, which turns automatic play off.
    setup.initPvpSynInfo(info.Get(), [this](bool on) { autoCalls.push_back(on); });
    EXPECT_EQ(autoCalls, (std::vector<bool>{false}));
    EXPECT_EQ(BattleRandom::shared().getRandCount(), 0);
    EXPECT_EQ(setup.m_deckSize, BattleSetup::kMaxDeck);
    ASSERT_EQ(setup.m_deck.size(), static_cast<size_t>(BattleSetup::kMaxDeck));
    // The cards are numbered upwards from 4000, so this last value shows that the deck was cut at
    // the end and the front kept.
    EXPECT_EQ(setup.m_deck.back(), 4000 + BattleSetup::kMaxDeck - 1);
    ASSERT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(setup.m_ownTeam[0]->getCurHp(), 12);
    EXPECT_TRUE(setup.m_ownTeam[0]->m_bActed);
    // Hero 1 has no state in the record and therefore starts full.
    EXPECT_EQ(setup.m_ownTeam[1]->getCurHp(), setup.m_ownTeam[1]->m_maxHp);
    ASSERT_EQ(heroes(setup.m_enemyTeam), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(setup.m_enemyTeam[0]->getCurHp(),
              setup.m_enemyTeam[0]->m_maxHp);  // full: no copy of the record's
    EXPECT_GT(setup.m_enemyTeam[0]->m_maxHp, 1);
    EXPECT_EQ(setup.m_enemyTeam[1]->getCurHp(), 13);
    ASSERT_EQ(setup.m_enemyTeam[1]->getBuffs().size(), 1u);
    const CSkillEffect& live = *setup.m_enemyTeam[1]->getBuffs()[0];
    EXPECT_EQ(live.m_type, 21u);
    EXPECT_EQ(live.m_valueKind, 1u);
    EXPECT_EQ(live.m_value, 300);
    EXPECT_EQ(live.m_rounds, 2);
    EXPECT_EQ(setup.m_enemyTeam[0]->m_chanceBuff, nullptr);
}

// A replay takes both teams from the recorded players and nothing from the line-ups. With a single
// player recorded, only the own team is filled.
TEST_F(BattleSetupTest, ReplayTeamsFromTheRecordedSides) {
    tw::Ref<K::KroPvpReplayData> data(new K::KroPvpReplayData());
    data->randSeed = 5;
    data->deck = {1, 2, 3};
    tw::Ref<K::KroPvpReplayInfo> left(new K::KroPvpReplayInfo());
    // Hero 99 cannot be built, and the third entry has side 1. That entry still joins the own
    // team, because the team follows the player it is listed under.
    left->team = {recorded(99, 1, 1), recorded(3, 1, 1), recorded(1, 1, 1, 1)};
    left->pkData = formation();
    data->players.push_back(left);
    int plainMax = 0;
    // The plain run comes first because it supplies the maximum that the doubled run is compared
    // with.
    for (bool doubled : {false, true}) {
        setup.initPvpReplay(data.Get(), doubled);
        EXPECT_EQ(setup.m_deck, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(setup.m_deckSize, 3);
        ASSERT_EQ(heroes(setup.m_ownTeam), (std::vector<uint32_t>{3, 1}));
        EXPECT_EQ(seats(setup.m_ownTeam), (std::vector<int>{1, 2}));  // the record's index
        EXPECT_TRUE(setup.m_enemyTeam.empty());                       // no second side recorded
        const CCharacterData& f = *setup.m_ownTeam[0];
        EXPECT_EQ(f.m_side, 0);
        EXPECT_EQ(f.m_playerData, nullptr);
        // Even the own side is described by the recorded formation here, so m_playerData is null
        // and m_opponentData is set.
        ASSERT_NE(f.m_opponentData, nullptr);
        EXPECT_EQ(f.getCurHp(), f.m_maxHp);
        if (!doubled) plainMax = f.m_maxHp;
        EXPECT_GT(plainMax, 0);
        EXPECT_EQ(f.m_maxHp, doubled ? 2 * plainMax : plainMax);
    }
}

TEST_F(BattleSetupTest, LeavingABattleBroadcastsTheRefreshCodesInOrder) {
    // The codes are listed in ascending order, which is not the order expected below; the match
    // therefore depends on when each one was sent.
    apptest::BusRecorder rec(bus, {10004, 10012, 10015, 10018, 10019, 10026, 10050});
    GameApp::doEnd();
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"10015", "10004", "10018", "10019", "10026", "10050", "10012"}));
}

// What GameApp holds after a set-up is all the battle controller needs: a campaign stage of two
// waves set up through the shell plays to its end report in the headless runner, and its replay
// (mode 1) from the record the shell keeps ends the same.
class FightSetupTest : public BattleSetupTest {
  protected:
    // The runner needs a fighter armature, which is registered once the base fixture is up. On
    // failure the text in error tells why.
    void SetUp() override {
        BattleSetupTest::SetUp();
        std::string error;
        ASSERT_TRUE(samplepaths::registerSampleFighterArmature(&error)) << error;
    }
    void TearDown() override {
        // Removed by its file name, while play() asks for it without the extension.
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        BattleSetupTest::TearDown();
    }
    // Stage 2 of the sample world (no cast, three star conditions), two waves with their dialogs.
    void twoWaveStage() {
        // Seat 3 stays empty, so the team is heroes 1, 3 and 5.
        lineUp(0, {1, 3, 5, 0});
        handler->setCurrentInstanceKind(0);
        handler->setCurrentSection(ChapterData::getSection(2));
        // A deck long enough for both waves, from the sample world's cards.
        tw::Ref<K::KroBattleCardGroup> group(new K::KroBattleCardGroup());
        for (uint32_t i = 0; i < 3; ++i) group->cards.push_back(K::KroBattleCard{3001 + i, {0, 99, 10}});
        // The enemies are recorded with 0 left, which does not matter for a campaign stage: they
        // start full.
        tw::Ref<K::KroStorySectionDetail> d = story({enemy(9, 10, 0), enemy(11, 10, 0)}, group, 100);
        tw::Ref<K::KroBattle> second(new K::KroBattle());
        // The second wave has no card group of its own, as the deck dealt from the first wave
        // serves the whole battle.
        second->enemies = {enemy(13, 10, 0)};
        second->dialog = "second";
        d->battles[0]->dialog = "first";
        d->battles.push_back(second);
    }
    // Plays a set-up without input and with the jumping clock. Only the mode differs between
    // calls, so a fight and its replay can be compared directly.
    static BattleOutcome play(FightSetup& s, FightSceneMode mode) {
        BattleScript script;
        script.automatic = true;
        HeadlessBattleRunner::Options options;
        options.mode = mode;
        options.clock = HeadlessBattleRunner::Clock::Jump;
        options.armature = "battle_fighter";
        return HeadlessBattleRunner::run(s, script, options);
    }
};

// Checks first what the set-up hands to the controller, then fights it to the end, and finally
// replays it. Equal winners, hit points and draw counts show that the replay took the same course
// as the fight.
TEST_F(FightSetupTest, ACampaignStageSetUpByTheShellPlaysToItsEndReport) {
    twoWaveStage();
    setup.initPve();
    FightSetup& fight = setup.fightSetup();
    EXPECT_EQ(fight.seed, 987654321);
    EXPECT_EQ(fight.pveMode, PveCampaign);
    EXPECT_EQ(fight.waveCount, 2);
    EXPECT_EQ(fight.deck, setup.m_deck);
    EXPECT_EQ(heroes(fight.teams[0]), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(heroes(fight.teams[1]), (std::vector<uint32_t>{9, 11}));
    EXPECT_EQ(fight.waveDialogs, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(fight.stageCleared);
    EXPECT_FALSE(fight.worldBoss);
    ASSERT_EQ(fight.passConditions.size(), 3u);
    EXPECT_EQ(fight.passConditions[1]->m_id, 4u);
    ASSERT_NE(fight.ownRecord, nullptr);

    BattleOutcome first = play(fight, FightModeNormal);
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.report.pveMode, PveCampaign);
    EXPECT_EQ(first.report.winner, first.winner);
    EXPECT_EQ(first.waves, 2) << "the second wave came from the shell's next-wave call";
    ASSERT_EQ(first.report.enemyLine.size(), 1u);
    // The report's enemy line is that of the last wave: hero 13 alone, not 9 and 11 from the
    // first.
    EXPECT_EQ(first.report.enemyLine[0].heroId, 13u);
    EXPECT_EQ(first.report.waveOffsets.size(), 2u);
    EXPECT_FALSE(fight.ownRecord->empty());

    // The same stage set up again and replayed from the kept record.
    const std::vector<FightData> record = *fight.ownRecord;
    // The fight has used up the fighters' hit points, so both teams and the deck are built again
    // before the replay starts.
    setup.initPve();
    BattleOutcome replay = play(setup.fightSetup(), FightModeReplaySelf);
    ASSERT_TRUE(replay.finished);
    EXPECT_EQ(replay.winner, first.winner);
    EXPECT_EQ(replay.waves, 2);
    EXPECT_EQ(replay.hp[0], first.hp[0]);
    EXPECT_EQ(replay.hp[1], first.hp[1]);
    // An extra or missing random draw would show here even if the winner and the hit points
    // happened to agree.
    EXPECT_EQ(replay.drawCount, first.drawCount);
    EXPECT_EQ(*setup.fightSetup().ownRecord, record) << "a replay does not add to the record";
}

// Goes through the kinds of battle on one set-up object, so values left over from the kind before
// would also be caught.
TEST_F(FightSetupTest, EachKindOfBattleFillsWhatTheControllerReadsOfIt) {
    // A stage cleared before shows no dialog; the world boss never does and counts no stars.
    twoWaveStage();
    // Two stars on this stage are what marks it as cleared for the next set-up.
    handler->getKroPlayerInfo()
        ->sectionStars[0][ChapterData::getSection(2)->m_chapterId][ChapterData::getSection(2)->m_index] = 2;
    setup.initPve();
    EXPECT_TRUE(setup.fightSetup().stageCleared);
    EXPECT_EQ(setup.fightSetup().unlockedCard, 0u) << "the stage unlocks no card";
    // The third stage of the first chapter unlocks card 3004 on its first clear; the elite never.
    handler->setCurrentSection(ChapterData::getSection(3));
    setup.initPve();
    EXPECT_EQ(setup.fightSetup().unlockedCard, 3004u);
    // The section stays the same and only the kind changes, so the card must depend on both.
    handler->setCurrentInstanceKind(1);
    setup.initPve();
    EXPECT_EQ(setup.fightSetup().unlockedCard, 0u);
    handler->setCurrentInstanceKind(253);
    lineUp(7, {1, 0, 0, 0});
    setup.initPve();
    EXPECT_TRUE(setup.fightSetup().worldBoss);
    EXPECT_TRUE(setup.fightSetup().waveDialogs.empty());

    // A tour battle: the record's opening side, and its chance card taken from the record itself.
    lineUp(3, {1, 3, 0, 0});
    handler->m_battleKind = PveTour;
    tw::Ref<K::KroPveBeginBattleInfo> info(new K::KroPveBeginBattleInfo());
    info->randSeed = 31;
    // Comes back as firstSide 1, the side that opens the battle.
    info->beginFlag = 1;
    info->chanceCard = 2;
    info->cardGroup = cards(2);
    info->deckSize = 8;
    info->enemies = {recorded(5, 70, 80)};
    setup.initPveGeneric(info.Get(), 3);
    FightSetup& tour = setup.fightSetup();
    EXPECT_EQ(tour.pveMode, PveTour);
    EXPECT_EQ(tour.firstSide, 1);
    EXPECT_EQ(tour.seed, 31);
    EXPECT_EQ(tour.deck.size(), 8u);
    EXPECT_FALSE(tour.nextWave) << "one wave only";
    // This points at the chanceCard field of info itself, not at a copy: writing 0 through it also
    // clears the record. The record must therefore live as long as the pointer is used.
    ASSERT_NE(tour.chanceCardRecord, nullptr);
    EXPECT_EQ(*tour.chanceCardRecord, 2);
    *tour.chanceCardRecord = 0;
    EXPECT_EQ(info->chanceCard, 0u);
    // Built again for its replay, the line still holds the card the battle took.
    ASSERT_TRUE(setup.rebuildLocalBattle());
    ASSERT_FALSE(setup.fightSetup().teams[0].empty());
    for (const tw::Ref<CCharacterData>& f : setup.fightSetup().teams[0]) {
        // The record's card is already 0 at this point, so the rebuild has to remember that the
        // battle took card 2.
        ASSERT_NE(f->m_chanceBuff, nullptr);
        EXPECT_EQ(f->m_chanceBuff->m_kind, 2);
    }
    EXPECT_EQ(info->chanceCard, 0u) << "the rebuild leaves the taken card taken";

    // A server replay: its turns as side, card offset and last-turn mark.
    tw::Ref<K::KroPvpReplayData> data(new K::KroPvpReplayData());
    data->randSeed = 6;
    for (int i = 0; i < 3; ++i) {
        tw::Ref<K::KroPvpReplayTurnData> t(new K::KroPvpReplayTurnData());
        // The three turns get sides 0, 1, 0 and offsets 0, 255, 2. The 255 has to come through
        // unchanged, not as a negative number.
        t->turnByteA = static_cast<uint8_t>(i % 2);
        t->turnByteB = i == 1 ? 255 : static_cast<uint8_t>(i);
        // Only the third turn has the word set, which must come back as the last-turn mark.
        t->turnWord = i == 2 ? 1 : 0;
        data->turns.push_back(t);
    }
    setup.initPvpReplay(data.Get(), false);
    const std::vector<ReplayTurn>& turns = setup.fightSetup().serverTurns;
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[1].side, 1);
    EXPECT_EQ(turns[1].cardOffset, 255);
    EXPECT_EQ(turns[2].cardOffset, 2);
    EXPECT_EQ(std::vector<bool>({turns[0].last, turns[1].last, turns[2].last}),
              (std::vector<bool>{false, false, true}));
    // The tour battle before had such a pointer, so null shows that it was dropped.
    EXPECT_EQ(setup.fightSetup().chanceCardRecord, nullptr);
}

}  // namespace
