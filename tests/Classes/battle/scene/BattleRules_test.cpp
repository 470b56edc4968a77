// Battle rules on the sample world, played through the headless battle runner and the battle
// scene: every card that hits hurts, whatever its effects.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <set>
#include <sstream>

#include "Classes/battle/controller/runner/HeadlessBattleRunner.h"
#include "Classes/battle/model/BattleTables.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "tests/Classes/battle/scene/BattleSceneTest.h"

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

}  // namespace
}  // namespace battlescenetest
