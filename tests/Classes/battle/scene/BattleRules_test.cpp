// Battle rules on the sample world, played through the headless battle runner and the battle
// scene: every card that hits hurts, whatever its effects.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <set>
#include <sstream>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PkFormationData.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/BattleRandom.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/protocol/KroBattleRecords.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPvpReplays.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"
#include "tools/gameserver/BegunBattles.h"

namespace battlescenetest {
namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The movements of the sample fighter armature whose frame events carry a "hit" entry.
std::set<std::string> movementsThatHit(const rapidjson::Document& armature) {
    std::set<std::string> out;
    for (const auto& a : armature["armatures"].GetArray())
        for (const auto& m : a["movements"].GetArray()) {
            if (!m.HasMember("events")) continue;
            for (const auto& e : m["events"].GetArray()) {
                std::string name = e["name"].GetString();
                if (name.find("\"hit\"") != std::string::npos) out.insert(m["name"].GetString());
            }
        }
    return out;
}

class BattleRules : public BattleSceneTest {
  protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        std::string error;
        armatureJson = fileText(std::string(KRO_SAMPLE_PACKAGE) + "/armatures/battle_fighter.csb.json");
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance()->addArmatureFileInfoFromString(
            "battle_fighter.csb", armatureJson, &error))
            << error;
    }
    void TearDown() override {
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo("battle_fighter.csb");
        BattleSceneTest::TearDown();
    }
    tw::Ref<CCharacterData> sampleFighter(int heroId, int side) {
        tw::Ref<CCharacterData> f = CCharacterData::createRoleById(heroId);
        f->m_level = 10;
        f->m_side = side;
        f->m_maxHp = f->getHp(CCharacterData::RGN_BATTLE);
        return f;
    }
    std::string armatureJson;
};

TEST_F(BattleRules, EverySampleCardWhoseMovementHitsHurtsInAPlayedBattle) {
    rapidjson::Document armature;
    armature.Parse(armatureJson.c_str());
    ASSERT_FALSE(armature.HasParseError());
    const std::set<std::string> hitting = movementsThatHit(armature);
    ASSERT_FALSE(hitting.empty());
    rapidjson::Document skills;
    std::string table = fileText(std::string(KRO_SAMPLE_PACKAGE) + "/../skill.json");
    skills.Parse(table.c_str());
    ASSERT_FALSE(skills.HasParseError());
    int played = 0, nonDamage = 0;
    for (const auto& row : skills["rows"].GetArray()) {
        if (!row.HasMember("action") || !hitting.count(row["action"].GetString())) continue;
        if (row["kind"].GetInt() != SkillActive) continue;
        const int id = row["id"].GetInt();
        const CSkill* skill = BattleTables::get().getSkill(id);
        ASSERT_NE(skill, nullptr) << id;
        SCOPED_TRACE(id);
        bool damages = false, plain = false;
        for (const auto& e : skill->m_effects) {
            damages = damages || e->m_type == EffectDamage || e->m_type == EffectDamageLeg ||
                      e->m_type == EffectDamagePlain || e->m_type == EffectDamageStun;
            plain = plain || e->m_type == EffectDamagePlain;
        }
        if (!damages) ++nonDamage;
        // Damage of the plain kind has no attribute base: the rule gives it none.
        if (plain) continue;
        FightSetup setup;
        setup.teams[0].push_back(sampleFighter(1, 0));
        setup.teams[1].push_back(sampleFighter(3, 1));
        setup.deck.assign(30, id);
        setup.seed = 4700 + id;
        HeadlessBattleRunner::Options options;
        options.clock = HeadlessBattleRunner::Clock::Jump;
        options.armature = "battle_fighter";
        BattleOutcome o = HeadlessBattleRunner::run(setup, BattleScript(), options);
        EXPECT_TRUE(o.finished);
        // The player's fighter dealt damage with the card: its targets lost hit points by it.
        EXPECT_GT(setup.teams[0][0]->m_totalDamage, 0);
        ++played;
    }
    EXPECT_GT(played, 20);
    EXPECT_GT(nonDamage, 0) << "the table holds hitting cards without a damage effect";
}

// The player's own heroes fight with the player's field: its flat attribute bonus and the
// relationships of the heroes standing in it; enemies do not. The other end of a live match,
// building the same hero from the player's field record, computes it the same.
TEST_F(BattleRules, TheOwnHeroesFightWithTheFieldsBonusAndTheirRelationships) {
    tw::Kro::KroPlayerInfo* record = handler->getKroPlayerInfo();
    ASSERT_NE(record, nullptr);
    own(4, 12);
    player->m_lineUps[0][2] = 4;  // hero 4: its first relationship is active while it stands in the field
    const uint32_t field[] = {1, 3, 4};
    for (size_t i = 0; i < 3; ++i) record->fieldSlots[i] = field[i];
    record->fieldAttributeLevels[0] = 300;  // hit points
    record->fieldAttributeLevels[1] = 45;   // fist attack
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_EQ(c->team(0).m_roles.size(), 3u);
    CCharacterData* hero = c->team(0).m_roles[2];
    ASSERT_EQ(hero->m_heroId, 4u);
    EXPECT_NE(hero->m_playerData, nullptr);
    EXPECT_TRUE(hero->isOpenRelationShip(0));
    // Without the field: the same hero's attack and hit points are lower by the flat bonuses.
    tw::Ref<CCharacterData> bare = CCharacterData::create();
    bare->clonePro(hero);
    bare->m_playerData = nullptr;
    EXPECT_FALSE(bare->isOpenRelationShip(0));
    EXPECT_EQ(hero->getPhyAttack(CCharacterData::RGN_BATTLE),
              bare->getPhyAttack(CCharacterData::RGN_BATTLE) + 45);
    EXPECT_EQ(hero->m_maxHp, bare->getHp(CCharacterData::RGN_BATTLE) + 300);
    // The enemy of the stage is no part of the player's field, even as hero 4.
    EXPECT_EQ(c->team(1).m_roles.at(0)->m_playerData, nullptr);
    EXPECT_FALSE(c->team(1).m_roles.at(0)->isOpenRelationShip(0));

    // The other end of a live match builds hero 4 from the player's field record.
    tw::Ref<tw::Kro::KroPlayerPkData> pk(new tw::Kro::KroPlayerPkData());
    for (int a = 0; a < 5; ++a) pk->header[a] = record->fieldAttributeLevels[a];
    for (uint32_t id : field) {
        tw::Kro::KroPkFormationChar e;
        e.characterId = id;
        e.values[1] = static_cast<uint32_t>(roster->getCharacter(id)->m_star);
        pk->formation.push_back(e);
    }
    tw::Ref<tw::Kro::KroPvpDefCharacter> def(new tw::Kro::KroPvpDefCharacter());
    def->heroId = 4;
    def->level = hero->m_level;
    def->grade = hero->m_grade;
    def->star = static_cast<uint32_t>(hero->m_star);
    tw::Ref<CCharacterData> there(KroNetworkUitls::createByDefCharacter(def.Get()).Get());
    ASSERT_NE(there.Get(), nullptr);
    there->m_playerData = nullptr;
    there->m_opponentData = PkFormationData::create(pk);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(there->isOpenRelationShip(slot), hero->isOpenRelationShip(slot)) << slot;
    EXPECT_EQ(there->getPhyAttack(CCharacterData::RGN_BATTLE),
              hero->getPhyAttack(CCharacterData::RGN_BATTLE));
    EXPECT_EQ(there->getHp(CCharacterData::RGN_BATTLE), hero->m_maxHp);
}

// The in-repo server's check builds the player's side of a begun battle from its world: the same
// heroes (progress, worn pieces, skill levels), the same field (its bonuses, its slots, the owned
// roster) give each fighter the attributes and relationships the client's battle fights with.
TEST_F(BattleRules, TheServersCheckBuildsEachOwnHeroAsTheClientsBattleFightsIt) {
    tw::Kro::KroPlayerInfo* record = handler->getKroPlayerInfo();
    ASSERT_NE(record, nullptr);
    tw::Ref<tw::Kro::KroPlayerCharacter> geared(new tw::Kro::KroPlayerCharacter());
    geared->characterId = 4;
    geared->level = 14;
    geared->grade = 1;
    geared->star = 2;
    geared->equipment[0].equipId = 101;
    geared->equipment[0].equipParam = 101;  // the piece worn
    geared->equipment[0].enchantGrade = 3;
    geared->equipment[1].equipId = 102;  // the piece the slot takes, not worn
    const uint32_t skills[4] = {3, 2, 1, 1};
    for (int k = 0; k < 4; ++k) geared->skillLevels[k] = skills[k];
    roster->updateCharacter(geared);
    player->m_lineUps[0][2] = 4;
    const uint32_t field[] = {1, 3, 4};
    for (size_t i = 0; i < 3; ++i) record->fieldSlots[i] = field[i];
    record->fieldAttributeLevels[0] = 300;
    record->fieldAttributeLevels[1] = 45;
    record->fieldAttributeLevels[3] = 20;
    campaignStage(2, {4}, 40);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    const std::vector<CCharacterData*>& client = battle->controller()->team(0).m_roles;
    ASSERT_EQ(client.size(), 3u);

    // The server's world of the same player, and the battle it began for this stage and line-up.
    gs::World world;
    for (uint32_t id : {1u, 3u, 5u}) {
        gs::WorldHero h;
        h.id = id;
        h.level = 12;
        h.star = 2;
        world.heroes.push_back(h);
    }
    gs::WorldHero h4;
    h4.id = 4;
    h4.level = 14;
    h4.grade = 1;
    h4.star = 2;
    h4.equipment = {{101, 101, 0, 3, 0}, {102, 0, 0, 0, 0}};
    h4.skills.assign(skills, skills + 4);
    world.heroes.push_back(h4);
    for (size_t i = 0; i < 3; ++i) world.field.slots[i] = field[i];
    world.field.attributes = {300, 45, 0, 20, 0};
    const CChapterSection* section = ChapterData::getSection(2);
    ASSERT_NE(section, nullptr);
    gs::BegunBattle begun;
    begun.lineUp.heroes = {1, 3, 4};
    begun.chapter = section->m_chapterId;
    begun.stage = section->m_index;
    begun.seed = 20261227;
    WaveEnemyRecord enemy;
    enemy.id = 4;
    enemy.level = 1;
    enemy.attributes[0] = enemy.attributes[13] = 40;
    begun.waves = {{enemy}};
    FightSetup server;
    ASSERT_TRUE(gs::BuildFightSetup(world, begun, server));
    ASSERT_EQ(server.teams[0].size(), client.size());
    // The stage's stars come from the same conditions.
    const FightSetup& fought = app->getFightSetup();
    EXPECT_FALSE(server.passConditions.empty());
    EXPECT_EQ(fought.passConditions, server.passConditions);
    EXPECT_EQ(fought.waveCount, server.waveCount);

    using Getter = int (CCharacterData::*)(int);
    const struct {
        const char* name;
        Getter get;
    } attributes[] = {{"hit points", &CCharacterData::getHp},
                      {"fist attack", &CCharacterData::getPhyAttack},
                      {"leg attack", &CCharacterData::getMagAttack},
                      {"fist defence", &CCharacterData::getPhyDef},
                      {"leg defence", &CCharacterData::getMagDef},
                      {"recovery", &CCharacterData::getHpRe},
                      {"critical", &CCharacterData::getCri},
                      {"critical damage", &CCharacterData::getCriDam},
                      {"block", &CCharacterData::getBlock},
                      {"action power", &CCharacterData::getActionSt},
                      {"action maximum", &CCharacterData::getActionMax}};
    for (size_t i = 0; i < client.size(); ++i) {
        CCharacterData& there = *server.teams[0][i];
        CCharacterData& here = *client[i];
        SCOPED_TRACE(here.m_heroId);
        ASSERT_EQ(there.m_heroId, here.m_heroId);
        for (const auto& a : attributes)
            EXPECT_EQ((there.*a.get)(CCharacterData::RGN_BATTLE), (here.*a.get)(CCharacterData::RGN_BATTLE))
                << a.name;
        EXPECT_EQ(there.m_maxHp, here.m_maxHp);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(there.isOpenRelationShip(slot), here.isOpenRelationShip(slot))
                << "relationship " << slot;
    }
    // What the field, the pieces and the skills give shows in the hero that wears them.
    CCharacterData& hero = *server.teams[0][2];
    EXPECT_TRUE(hero.isOpenRelationShip(0));
    tw::Ref<CCharacterData> bare = CCharacterData::create();
    bare->clonePro(&hero);
    bare->m_playerData = nullptr;
    EXPECT_EQ(hero.getPhyAttack(CCharacterData::RGN_BATTLE),
              bare->getPhyAttack(CCharacterData::RGN_BATTLE) + 45);
    EXPECT_GT(bare->getPhyAttack(CCharacterData::RGN_SELF), 0);
    // The stage's enemy is no part of the player's field on either end.
    ASSERT_EQ(server.teams[1].size(), 1u);
    EXPECT_EQ(server.teams[1][0]->m_playerData, nullptr);
    EXPECT_EQ(server.teams[1][0]->getHp(CCharacterData::RGN_BATTLE),
              battle->controller()->team(1).m_roles.at(0)->getHp(CCharacterData::RGN_BATTLE));
}

// What a battle ends with, for comparing a battle with its replay.
struct BattleEnd {
    int winner = -1;
    std::vector<int> hp[2];
    int draws = 0;
    bool operator==(const BattleEnd& o) const {
        return winner == o.winner && hp[0] == o.hp[0] && hp[1] == o.hp[1] && draws == o.draws;
    }
};

BattleEnd endOf(FightController& c) {
    BattleEnd e;
    e.winner = c.winner();
    for (int s = 0; s < 2; ++s)
        for (CCharacterData* f : c.team(s).m_roles) e.hp[s].push_back(f->getCurHp());
    e.draws = BattleRandom::shared().getRandCount();
    return e;
}

// At every time-out the player still holds the strip mid-swipe: the swipe is let go, the card the
// strip comes to rest on is the one played, recorded and charged, and the battle's own replay
// ends the same.
TEST_F(BattleRules, ATurnTimingOutOnAHeldSwipePlaysTheCardItRecords) {
    campaignStage(2, {4}, 300);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    int held = 0, releasedOnTimeOut = 0;
    bool holding = false;
    ASSERT_TRUE(runUntil(
        [&] {
            const int state = c->mainState();
            // The player affords more than the free card: the swipe rests on the next one.
            if (state == StateActionStart && c->currentSide() == 0) c->team(0).m_actionPower = 3000;
            if (state == StatePlayerTurn && !holding && c->timer() < 19.0f) {
                engine->touchDown(eng::Vec2(110, 120));
                engine->touchMove(eng::Vec2(90, 120));
                engine->touchMove(eng::Vec2(60, 121));
                holding = true;
                ++held;
            }
            if (state == StateCardReleased) ++releasedOnTimeOut;
            if (holding && state != StatePlayerTurn && state != StateCardReleased) {
                // The finger comes up long after the turn ran out: nothing is held any more.
                engine->touchUp(eng::Vec2(60, 121));
                holding = false;
            }
            return c->hasEndReport();
        },
        60 * 60 * 5))
        << "state " << c->mainState();
    EXPECT_GT(held, 0);
    EXPECT_GT(releasedOnTimeOut, 0) << "the time-out let the held strip go and waited for it to settle";
    // Each of the player's actions played the card the swipe came to rest on, past the free card.
    int swiped = 0;
    for (const FightData& d : c->record()) swiped += d.side == 0 && d.cardOffset == 1 ? 1 : 0;
    EXPECT_GT(swiped, 0);
    const BattleEnd fought = endOf(*c);
    const std::vector<FightData> record = c->record();

    // The battle's own replay, from a fresh set-up of the same stage.
    app->initPve();
    app->gotoFight(FightModeReplaySelf);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    FightController* r = FightScene::getInstance()->controller();
    ASSERT_NE(r, c);
    ASSERT_TRUE(runUntil(
        [&] {
            if (r->mainState() == StateActionStart && r->currentSide() == 0) r->team(0).m_actionPower = 3000;
            return r->mainState() == StateOver;
        },
        60 * 60 * 5))
        << "state " << r->mainState();
    EXPECT_EQ(r->waveRecord(0), record);
    EXPECT_TRUE(endOf(*r) == fought);
    EXPECT_EQ(endOf(*r).hp[1], fought.hp[1]);
    EXPECT_EQ(endOf(*r).draws, fought.draws);
}

// The exit button's pause menu holds the battle exactly where it stands until its continue
// button tells the bus (10017); a bought automatic play (168) switches it on.
TEST_F(BattleRules, ThePauseMenuHoldsTheBattleUntilItClosesAndBoughtAutoPlayStarts) {
    campaignStage(2, {4}, 300);
    FightScene* battle = openBattle();
    ASSERT_NE(battle, nullptr);
    FightController* c = battle->controller();
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StatePlayerTurn; }, 60 * 10));
    engine->step(30);
    const float left = c->timer();
    EXPECT_TRUE(tap("pve/Button_exit"));
    ASSERT_EQ(opened, std::vector<std::string>{"pause"});
    EXPECT_TRUE(c->isPaused());
    engine->step(600);
    EXPECT_EQ(c->mainState(), StatePlayerTurn);
    EXPECT_FLOAT_EQ(c->timer(), left) << "no timer runs while the menu stands";
    SystemUpdateDispatcher::getInstance()->dispatchListener(kUpdateBattleContinue);
    EXPECT_FALSE(c->isPaused());
    engine->step(30);
    EXPECT_LT(c->timer(), left);
    // The auto-fight purchase answered: automatic play takes the turn with time left.
    EXPECT_FALSE(FightController::isAuto());
    tw::Kro::KroNetworkServiceEvent bought(tw::Kro::KroNetworkServiceEvent::EventTypeBuyAutoFight);
    bought.result = 0;
    UpdateTypeNetworkEventHandValue value(bought.type, &bought);
    SystemUpdateDispatcher::getInstance()->dispatchListener(value);
    EXPECT_TRUE(FightController::isAuto());
    EXPECT_EQ(c->mainState(), StateAutoChoice);
}

// An arena replay ends in the match's record (the replay summary), not in a victory or defeat.
TEST_F(BattleRules, AnArenaReplayEndsInTheMatchsRecord) {
    BattlePopups::installed().replaySummary = [this](FightController&) -> PopBox* {
        opened.push_back("replay summary");
        shelltest::ProbeBox* box = shelltest::ProbeBox::create(-1, 0);
        probes.emplace_back(box);
        return box;
    };
    tw::Ref<tw::Kro::KroPvpReplayData> data(new tw::Kro::KroPvpReplayData());
    data->randSeed = 47;
    data->deck.assign(20, 3001);
    for (uint32_t side = 0; side < 2; ++side) {
        tw::Ref<tw::Kro::KroPvpReplayInfo> p(new tw::Kro::KroPvpReplayInfo());
        tw::Ref<tw::Kro::KroPvpDefCharacter> hero(new tw::Kro::KroPvpDefCharacter());
        hero->heroId = side ? 4 : 1;
        hero->level = 5;
        p->team.push_back(hero);
        data->players.push_back(p);
    }
    for (int i = 0; i < 4; ++i) {
        tw::Ref<tw::Kro::KroPvpReplayTurnData> t(new tw::Kro::KroPvpReplayTurnData());
        t->turnByteA = static_cast<uint8_t>(i % 2);
        t->turnWord = i == 3 ? 1 : 0;
        data->turns.push_back(t);
    }
    app->initPvpReplay(data.Get(), false);
    app->gotoFight(FightModeReplay);
    ASSERT_TRUE(
        runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); }, 300));
    FightController* c = FightScene::getInstance()->controller();
    ASSERT_TRUE(runUntil([&] { return c->mainState() == StateOver; }, 60 * 120))
        << "state " << c->mainState();
    engine->step(2);
    EXPECT_EQ(opened, std::vector<std::string>{"replay summary"});
}

}  // namespace
}  // namespace battlescenetest
